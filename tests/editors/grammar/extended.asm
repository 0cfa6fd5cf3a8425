; SYNTAX TEST "source.brismore" "the extended language's words and forms (highlighted in every source)"
              OPT  EXTENDED           ; opts the source in
;             ^^^ keyword.control.directive.brismore
;                  ^^^^^^^^ constant.language.option.brismore
;                                     ^ comment.line.semicolon.brismore punctuation.definition.comment.brismore
	OPT	EXTENDED
;^^^ keyword.control.directive.brismore
;    ^^^^^^^^ constant.language.option.brismore
; Only the opting-in form marks EXTENDED: with a label, or after another word, it is a name.
FIRST         OPT  EXTENDED
;             ^^^ keyword.control.directive.brismore
;                  ^^^^^^^^ variable.other.label.brismore
              DEFB EXTENDED
;                  ^^^^^^^^ variable.other.label.brismore
; *I and a file's name from column 4 to the end of the line, a semicolon included.
*I inc/routines.asm
; <- meta.control.brismore punctuation.definition.control.brismore
;^ keyword.control.command.brismore
;  ^^^^^^^^^^^^^^^^ string.unquoted.file.brismore
*I my sprites.asm ; all of it is the name  
;  ^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^ string.unquoted.file.brismore
;                                        ^^ - string
*I
; <-- invalid.illegal.control.brismore
*I   
; <----- invalid.illegal.control.brismore
*Iname.asm
; <---------- invalid.illegal.control.brismore
; DEFS, DEFM and INCB in the mnemonic column; strings hold blanks, commas and semicolons.
BUFFER        DEFS 256,#FF
;             ^^^^ keyword.control.directive.brismore
;                  ^^^ constant.numeric.decimal.brismore
;                     ^ punctuation.separator.brismore
;                      ^^^ constant.numeric.hex.brismore
              DEFS
;             ^^^^ keyword.control.directive.brismore
MESSAGE       DEFM "HELLO, WORLD; BYE" ; a comment
;             ^^^^ keyword.control.directive.brismore
;                  ^ meta.operand.brismore string.quoted.double.brismore punctuation.definition.string.begin.brismore
;                   ^^^^^^^^^^^^^^^^^ string.quoted.double.brismore
;                   ^^^^^^^^^^^^^^^^^ - comment
;                                    ^ punctuation.definition.string.end.brismore
;                                      ^ comment.line.semicolon.brismore
              DEFM 'IT''S',"SAY ""HI"""
;                  ^^^^^^^ string.quoted.single.brismore
;                     ^^ constant.character.escape.brismore
;                         ^ punctuation.separator.brismore
;                          ^^^^^^^^^^^^ string.quoted.double.brismore
;                               ^^ constant.character.escape.brismore
;                                   ^^ constant.character.escape.brismore
;                                     ^ punctuation.definition.string.end.brismore
              DEFB 1,"AB",#FF,""
;                    ^^^^ string.quoted.double.brismore
;                              ^^ string.quoted.double.brismore
FONT          INCB "font file.bin",8,768
;             ^^^^ keyword.control.directive.brismore
;                  ^^^^^^^^^^^^^^^ string.quoted.double.brismore
;                                  ^ constant.numeric.decimal.brismore
;                                    ^^^ constant.numeric.decimal.brismore
; A string without its closing quote runs to the end of the line; a doubled quote does not close.
              DEFM "NO END ; not a comment
;                  ^^^^^^^^^^^^^^^^^^^^^^^ invalid.illegal.string.unclosed.brismore
              DEFM 'AB''
;                  ^^^^^ invalid.illegal.string.unclosed.brismore
; Character constants, in either quote.
              LD   A,'A'
;                    ^^^ constant.character.brismore
;                    ^ punctuation.definition.character.begin.brismore
;                      ^ punctuation.definition.character.end.brismore
              CP   ';'                ; a semicolon in quotes
;                  ^^^ constant.character.brismore
;                                     ^ comment.line.semicolon.brismore
              LD   A,' '+1
;                    ^^^ constant.character.brismore
;                       ^ keyword.operator.arithmetic.brismore
              LD   A,''''
;                    ^^^^ constant.character.brismore
;                     ^^ constant.character.escape.brismore
              LD   A,"A"|#20
;                    ^^^ constant.character.brismore
;                       ^ keyword.operator.bitwise.brismore
; A quote opens a string only where a term may begin: AF' is one word.
              EX   AF,AF'             ; a comment
;                     ^^^ variable.language.register.brismore
;                                     ^ comment.line.semicolon.brismore
              LD   A,B'C'
;                     ^ - string
; Binary numbers, hexadecimal numbers after 0x or 0X (digits in either case), and bad digits.
              LD   A,%10100101
;                    ^^^^^^^^^ constant.numeric.binary.brismore
              LD   A,%102
;                    ^^^^ invalid.illegal.numeric.binary.brismore
              LD   A,%
;                    ^ invalid.illegal.numeric.binary.brismore
              LD   HL,0x4000+0XffFF
;                     ^^^^^^ constant.numeric.hex.brismore
;                           ^ keyword.operator.arithmetic.brismore
;                            ^^^^^^ constant.numeric.hex.brismore
              LD   HL,0x12G4
;                     ^^^^^^ invalid.illegal.numeric.hex.brismore
              LD   HL,0x
;                     ^^ invalid.illegal.numeric.hex.brismore
              DEFW #FFFFFFFF>>16+0x00000000FFFF
;                  ^^^^^^^^^ constant.numeric.hex.brismore
;                           ^^ keyword.operator.bitwise.shift.brismore
;                                ^^^^^^^^^^^^^^ constant.numeric.hex.brismore
              DEFW #100000000+0x100000000+%111111111111111111111111111111111
;                  ^^^^^^^^^^ invalid.illegal.numeric.hex.brismore
;                             ^^^^^^^^^^^ invalid.illegal.numeric.hex.brismore
;                                         ^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^ invalid.illegal.numeric.binary.brismore
; The operators * / + - ~ << >> & ^ | and parentheses.
              LD   HL,SCREEN+Y*32+X/8
;                           ^ keyword.operator.arithmetic.brismore
;                             ^ keyword.operator.arithmetic.brismore
;                                  ^ keyword.operator.arithmetic.brismore
              LD   A,(2+3)*4
;                    ^ punctuation.section.parens.brismore
;                        ^ punctuation.section.parens.brismore
;                         ^ keyword.operator.arithmetic.brismore
              DEFB ~MASK&#FF^FLAGS|1<<7
;                  ^ keyword.operator.bitwise.brismore
;                   ^^^^ variable.other.label.brismore
;                       ^ keyword.operator.bitwise.brismore
;                        ^^^ constant.numeric.hex.brismore
;                           ^ keyword.operator.bitwise.brismore
;                            ^^^^^ variable.other.label.brismore
;                                 ^ keyword.operator.bitwise.brismore
;                                   ^^ keyword.operator.bitwise.shift.brismore
              DEFW -X/2>>1,(A)^B,5^3
;                  ^ keyword.operator.arithmetic.brismore
;                     ^ constant.numeric.decimal.brismore
;                      ^^ keyword.operator.bitwise.shift.brismore
;                             ^ keyword.operator.bitwise.brismore
;                               ^ punctuation.separator.brismore
;                                ^ constant.numeric.decimal.brismore
;                                 ^ keyword.operator.bitwise.brismore
;                                  ^ constant.numeric.decimal.brismore
; After a name, ^ continues it, as a strict source reads it.
              DEFB A^B
;                  ^^^ variable.other.label.brismore
              LD   A,1<2
;                     ^ invalid.illegal.character.brismore
; Local labels: in column 1, in operands, and qualified by their owner.
.LOOP         DJNZ .LOOP
; <----- entity.name.label.local.brismore
;                  ^^^^^ variable.other.label.local.brismore
.L23456789012 NOP
; <------------- entity.name.label.local.brismore
.DONE ; a local label alone
; <----- entity.name.label.local.brismore
;     ^ comment.line.semicolon.brismore
              JP   MAIN.LOOP
;                  ^^^^^^^^^ variable.other.label.brismore
              LD   A,(IX+.OFFSET)
;                     ^^ variable.language.register.brismore
;                        ^^^^^^^ variable.other.label.local.brismore
              JP   LOOP.B.C
;                  ^^^^^^^^ invalid.illegal.label.brismore
              JP   .LOOP.X
;                  ^^^^^^^ invalid.illegal.label.brismore
              LD   A,A.B
;                    ^^^ variable.other.label.brismore
              JP   .5
;                  ^^ invalid.illegal.label.brismore
.5X           NOP
; <--- invalid.illegal.misplaced.brismore
A.B           NOP
; <--- invalid.illegal.misplaced.brismore
