" Brismore Z80 sources: every *.asm file, in place of Vim's own choice of assembler. Vim's asm
" file-type plugin may leave its mark without a way to undo it; the mark is cleared so that
" Brismore's plugin loads (it sets every option that one sets).
autocmd BufRead,BufNewFile *.asm unlet! b:did_ftplugin | set filetype=brismore
