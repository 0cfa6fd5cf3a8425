" Vim syntax file for Brismore's column-oriented Z80 source language: label from column 1,
" mnemonic or directive in column 15, operand in column 20, comments after a semicolon,
" control lines with a star in column 1. A tab reaches the next of the stops 15, 20 and 35.
" The extended language's words and forms are highlighted in every source, since only a file's
" first statement says which language it is read in; where both languages read the same text
" validly but differently (a "^" after a name), the strict reading is shown.
if exists('b:current_syntax')
  finish
endif

syn case match
" Label characters: letters, digits and _ $ [ \ ] ^ `
syn iskeyword @,48-57,_,36,91-94,96

" Columns 1-14, or up to the tab that reaches column 15; then columns 15-19 likewise. The
" patterns that look back at these columns ask for the backtracking engine (\%#=1): there it
" finds them some ten times faster than the NFA engine does.
let s:to_15 = '^\%([^\t;]\{14}\|[^\t;]\{,13}\t\)'
let s:to_20 = s:to_15 . '\%([^\t]\{4} \|[^\t]\{,4}\t\)'
let s:word_end = '\ze\%([ \t]\|$\)'
" A quote opens a string or a character constant only where a term may begin: after the blank
" before the operand, a comma, a parenthesis or an operator (so AF' stays a register). A doubled
" quote inside stands for one; a string without its closing quote runs to the end of the line.
let s:term_start_character = '[ \t,(+\-*/~&|^<>]'
let s:term_start = '\%(' . s:term_start_character . '\)\@1<='
let s:string = '\%(["]\%(\%([^"]\|["]["]\)*\)\@>\%(["]\|$\)\|['']\%(\%([^'']\|['']['']\)*\)\@>\%(['']\|$\)\)'
" The extended language's name characters: a number or a name does not end before one.
let s:name = '[A-Za-z0-9_$[\\\]`.]'

" Fields out of their columns; the items defined after these win where they start too.
syn match brismoreError '^[^ \t;*]\S*'
syn match brismoreError '\%(^[ \t]*\)\@<=[^ \t;*]\S*'
exe 'syn match brismoreError "\%#=1\%(' . s:to_15 . '\)\@14<=[^ \t;]\S*"'

syn match brismoreLabel '^\a\k\{,12}\ze\%([ \t]\|$\)'
syn match brismoreLocalLabel '^\.\a[A-Za-z0-9_$[\\\]`]\{,11}\ze\%([ \t]\|$\)'

exe 'syn match brismoreMnemonic "\%#=1\%(' . s:to_15 . '\)\@14<=\%(ADC\|ADD\|AND\|BIT\|CALL\|CCF\|CP\|CPD\|CPDR\|CPI\|CPIR\|CPL\|DAA\|DEC\|DI\|DJNZ\|EI\|EX\|EXX\|HALT\|IM\|IN\|INC\|IND\|INDR\|INI\|INIR\|JP\|JR\|LD\|LDD\|LDDR\|LDI\|LDIR\|NEG\|NOP\|OR\|OTDR\|OTIR\|OUT\|OUTD\|OUTI\|POP\|PUSH\|RES\|RET\|RETI\|RETN\|RL\|RLA\|RLC\|RLCA\|RLD\|RR\|RRA\|RRC\|RRCA\|RRD\|RST\|SBC\|SCF\|SET\|SL1\|SLA\|SRA\|SRL\|SUB\|XOR\)' . s:word_end . '"'
exe 'syn match brismoreDirective "\%#=1\%(' . s:to_15 . '\)\@14<=\%(ORG\|EQU\|DEFB\|DEFW\|BYTE\|WORD\|DEFM\|DEFS\|INCB\|OPT\)' . s:word_end . '"'

" The operand runs to the first blank outside a string.
" (A quote is looked at apart: a string is sought only there.)
exe 'syn match brismoreOperand "\%#=1\%(' . s:to_20 . '\)\@19<=\%([^ \t;"'''']\|' . s:term_start . s:string . '\|[^ \t;]\)\%([^ \t"'''']\|' . s:term_start . s:string . '\|\S\)*" transparent contains=@brismoreOperandParts'
syn match brismoreOperandError '[^A-Za-z0-9_$[\\\]^`#+\-*/~&|(),'']' contained
syn match brismoreOperandError '[A-Za-z.][A-Za-z0-9_$[\\\]^`.]*' contained
" LABEL or OWNER.LOCAL, and .LOCAL; a "^" after a name continues it, as a strict source reads it.
exe 'syn match brismoreOperandLabel "' . s:name . '\@1<!\a\k*\%(\.\a[A-Za-z0-9_$[\\\]`]*\)\=' . s:name . '\@!" contained'
exe 'syn match brismoreOperandLocalLabel "\%(\k\|\.\)\@1<!\.\a[A-Za-z0-9_$[\\\]`]*' . s:name . '\@!" contained'
" Numbers: decimal; # and 0x hexadecimal and % binary up to 32 bits. An operator ends them.
syn match brismoreOperandError '\<\d\k*' contained
exe 'syn match brismoreOperandDecimal "' . s:name . '\@1<!\d\+' . s:name . '\@!" contained'
syn match brismoreOperandError '#[^+\-*/~&|^<>(),]*' contained
exe 'syn match brismoreOperandHex "#0*[0-9A-F]\{1,8}\%(' . s:name . '\|#\)\@!" contained'
exe 'syn match brismoreOperandError "' . s:name . '\@1<!0[xX][^+\-*/~&|^<>(),]*" contained'
exe 'syn match brismoreOperandHex "' . s:name . '\@1<!0[xX]0*\x\{1,8}\%(' . s:name . '\|#\)\@!" contained'
syn match brismoreOperandError '%[^+\-*/~&|^<>(),]*' contained
exe 'syn match brismoreOperandBinary "%0*[01]\{1,32}\%(' . s:name . '\|#\)\@!" contained'
syn match brismoreOperandRegister '\.\@1<!\<\%(IXh\|IXl\|IYh\|IYl\|AF\|BC\|DE\|HL\|SP\|IX\|IY\|[ABCDEHLIR]\)\>\.\@!' contained
syn match brismoreOperandRegister "\<AF'" contained
syn match brismoreOperandCondition '\.\@1<!\<\%(NZ\|NC\|PO\|PE\|Z\|P\|M\)\>\.\@!' contained
syn match brismoreOperandMnemonic ',\@<=\%(RLC\|RRC\|RL\|RR\|SLA\|SRA\|SL1\|SRL\|RES[0-7]\|SET[0-7]\)(\@=' contained
exe 'syn match brismoreOperandLocation "' . s:name . '\@1<!\$' . s:name . '\@!" contained'
syn match brismoreOperandOperator '[+\-*/~&|^]\|<<\|>>' contained
" Strings and character constants; a string without its closing quote is an error.
exe 'syn match brismoreOperandError "' . s:term_start . '\%(["]\%([^"]\|["]["]\)*\|['']\%([^'']\|['']['']\)*\)$" contained'
exe 'syn match brismoreOperandString "' . s:term_start . '["]\%(\%([^"]\|["]["]\)*\)\@>["]" contained contains=brismoreStringQuote'
exe 'syn match brismoreOperandString "' . s:term_start . '['']\%(\%([^'']\|['']['']\)*\)\@>['']" contained contains=brismoreStringQuote'
exe 'syn match brismoreOperandCharacter "' . s:term_start . '["]\%([^"]\|["]["]\)["]["]\@!" contained contains=brismoreStringQuote'
exe 'syn match brismoreOperandCharacter "' . s:term_start . '['']\%([^'']\|['']['']\)['']['']\@!" contained contains=brismoreStringQuote'
" A doubled quote inside a string (not its opening quote and the next).
exe 'syn match brismoreStringQuote "\%(' . s:term_start_character . '["]\%([^"]\|["]["]\)*\)\@<=["]["]" contained'
exe 'syn match brismoreStringQuote "\%(' . s:term_start_character . '['']\%([^'']\|['']['']\)*\)\@<=['']['']" contained'
syn cluster brismoreOperandParts contains=brismoreOperand[A-Z].*

" OPT EXTENDED as written to opt a source into the extended language.
exe 'syn match brismoreOption "\%(^ \{14}OPT  \|^ \{,13}\tOPT \=\t\)\@19<=EXTENDED' . s:word_end . '"'

syn match brismoreComment '[ \t]\@<=;.*$'
syn match brismoreComment '^[ \t]*;.*$'

" Control lines.
syn match brismoreControlError '^\*.*$'
syn match brismoreControl '^\*[ACDT][+-]'
syn match brismoreControl '^\*E'
syn match brismoreControl '^\*H\%([ \t]\|$\)\@=' nextgroup=brismoreHeading
syn match brismoreHeading '[ \t].*$' contained
" *I and a file's name from column 4 to the end of the line, trailing blanks dropped.
syn match brismoreControl '^\*I\ze .*\S' nextgroup=brismoreFileName
syn match brismoreFileName ' .*\S' contained

hi def link brismoreError             Error
hi def link brismoreControlError      Error
hi def link brismoreOperandError      Error
hi def link brismoreLabel             Label
hi def link brismoreLocalLabel        Label
hi def link brismoreMnemonic          Statement
hi def link brismoreOperandMnemonic   Statement
hi def link brismoreDirective         PreProc
hi def link brismoreOption            Constant
hi def link brismoreOperandLabel      Identifier
hi def link brismoreOperandLocalLabel Identifier
hi def link brismoreOperandDecimal    Number
hi def link brismoreOperandHex        Number
hi def link brismoreOperandBinary     Number
hi def link brismoreOperandString     String
hi def link brismoreOperandCharacter  Character
hi def link brismoreStringQuote       SpecialChar
hi def link brismoreOperandOperator   Operator
hi def link brismoreOperandRegister   Type
hi def link brismoreOperandCondition  Constant
hi def link brismoreOperandLocation   Special
hi def link brismoreComment           Comment
hi def link brismoreControl           PreProc
hi def link brismoreHeading           Title
hi def link brismoreFileName          String

let b:current_syntax = 'brismore'
