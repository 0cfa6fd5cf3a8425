" Brismore Z80 sources: the assembler's tab stops (columns 15, 20, 35, then every column),
" markers at the mnemonic and operand columns, comments with a semicolon, labels as words.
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
" A word is a label: its characters, and the dot of a local label (.LOOP, MAIN.LOOP).
setlocal iskeyword=@,48-57,_,36,46,91-94,96

let b:undo_ftplugin = 'setlocal vartabstop< colorcolumn< commentstring< comments< iskeyword<'
