" Vim compiler file for the brismore assembler: `:compiler brismore`, then `:make` assembles
" the current file and fills the quickfix list with its errors and warnings, and the fatal error
" of a source line (a carriage return without a line feed).
if exists('current_compiler')
  finish
endif
let current_compiler = 'brismore'

if exists(':CompilerSet') != 2
  command -nargs=* CompilerSet setlocal <args>
endif

CompilerSet makeprg=brismore\ --quiet\ %:S
CompilerSet errorformat=%f:%l:\ fatal\ %trror\ %n:\ %m
CompilerSet errorformat+=%f:%l:\ %trror\ %n:\ %m,%f:%l:\ %tarning:\ %m,%-G%.%#
