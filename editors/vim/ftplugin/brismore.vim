" Brismore Z80 sources: the assembler's tab stops (columns 15, 20, 35, then every column),
" markers at the mnemonic and operand columns, comments with a semicolon.
if exists('b:did_ftplugin')
  finish
endif
let b:did_ftplugin = 1

if has('vartabs')
  setlocal vartabstop=14,5,15,1
endif
setlocal colorcolumn=15,20
setlocal commentstring=;%s
setlocal comments=:;
setlocal iskeyword=@,48-57,_,36,91-94,96

let b:undo_ftplugin = 'setlocal vartabstop< colorcolumn< commentstring< comments< iskeyword<'
