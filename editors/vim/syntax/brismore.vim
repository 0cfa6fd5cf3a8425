" Vim syntax file for Brismore's column-oriented Z80 source language: label from column 1,
" mnemonic or directive in column 15, operand in column 20, comments after a semicolon,
" control lines with a star in column 1. A tab reaches the next of the stops 15, 20 and 35.
if exists('b:current_syntax')
  finish
endif

syn case match
" Label characters: letters, digits and _ $ [ \ ] ^ `
syn iskeyword @,48-57,_,36,91-94,96

" Columns 1-14, or up to the tab that reaches column 15; then columns 15-19 likewise.
let s:to_15 = '^\%([^\t;]\{14}\|[^\t;]\{,13}\t\)'
let s:to_20 = s:to_15 . '\%([^\t]\{4} \|[^\t]\{,4}\t\)'
let s:word_end = '\ze\%([ \t]\|$\)'

" Fields out of their columns; the items defined after these win where they start too.
syn match brismoreError '^[^ \t;*]\S*'
syn match brismoreError '\%(^[ \t]*\)\@<=[^ \t;*]\S*'
exe 'syn match brismoreError "\%(' . s:to_15 . '\)\@14<=[^ \t;]\S*"'

syn match brismoreLabel '^\a\k\{,12}\ze\%([ \t]\|$\)'

exe 'syn match brismoreMnemonic "\%(' . s:to_15 . '\)\@14<=\%(ADC\|ADD\|AND\|BIT\|CALL\|CCF\|CP\|CPD\|CPDR\|CPI\|CPIR\|CPL\|DAA\|DEC\|DI\|DJNZ\|EI\|EX\|EXX\|HALT\|IM\|IN\|INC\|IND\|INDR\|INI\|INIR\|JP\|JR\|LD\|LDD\|LDDR\|LDI\|LDIR\|NEG\|NOP\|OR\|OTDR\|OTIR\|OUT\|OUTD\|OUTI\|POP\|PUSH\|RES\|RET\|RETI\|RETN\|RL\|RLA\|RLC\|RLCA\|RLD\|RR\|RRA\|RRC\|RRCA\|RRD\|RST\|SBC\|SCF\|SET\|SL1\|SLA\|SRA\|SRL\|SUB\|XOR\)' . s:word_end . '"'
exe 'syn match brismoreDirective "\%(' . s:to_15 . '\)\@14<=\%(ORG\|EQU\|DEFB\|DEFW\|BYTE\|WORD\)' . s:word_end . '"'

exe 'syn match brismoreOperand "\%(' . s:to_20 . '\)\@19<=[^ \t;]\S*" transparent contains=@brismoreOperandParts'
syn match brismoreOperandError '[^A-Za-z0-9_$[\\\]^`#+\-(),'']' contained
syn match brismoreOperandLabel '\<\a\k*' contained
syn match brismoreOperandError '\<\d\k*' contained
syn match brismoreOperandDecimal '\<\d\+\>' contained
syn match brismoreOperandError '#[^+\-(),]*' contained
syn match brismoreOperandHex '#[0-9A-F]\{1,5}\>' contained
syn match brismoreOperandRegister '\<\%(IXh\|IXl\|IYh\|IYl\|AF\|BC\|DE\|HL\|SP\|IX\|IY\|[ABCDEHLIR]\)\>' contained
syn match brismoreOperandRegister "\<AF'" contained
syn match brismoreOperandCondition '\<\%(NZ\|NC\|PO\|PE\|Z\|P\|M\)\>' contained
syn match brismoreOperandMnemonic ',\@<=\%(RLC\|RRC\|RL\|RR\|SLA\|SRA\|SL1\|SRL\|RES[0-7]\|SET[0-7]\)(\@=' contained
syn match brismoreOperandLocation '\<\$\>' contained
syn cluster brismoreOperandParts contains=brismoreOperand[A-Z].*

syn match brismoreComment '[ \t]\@<=;.*$'
syn match brismoreComment '^[ \t]*;.*$'

" Control lines.
syn match brismoreControlError '^\*.*$'
syn match brismoreControl '^\*[ACDT][+-]'
syn match brismoreControl '^\*E'
syn match brismoreControl '^\*H\%([ \t]\|$\)\@=' nextgroup=brismoreHeading
syn match brismoreHeading '[ \t].*$' contained

hi def link brismoreError            Error
hi def link brismoreControlError     Error
hi def link brismoreOperandError     Error
hi def link brismoreLabel            Label
hi def link brismoreMnemonic         Statement
hi def link brismoreOperandMnemonic  Statement
hi def link brismoreDirective        PreProc
hi def link brismoreOperandLabel     Identifier
hi def link brismoreOperandDecimal   Number
hi def link brismoreOperandHex       Number
hi def link brismoreOperandRegister  Type
hi def link brismoreOperandCondition Constant
hi def link brismoreOperandLocation  Special
hi def link brismoreComment          Comment
hi def link brismoreControl          PreProc
hi def link brismoreHeading          Title

let b:current_syntax = 'brismore'
