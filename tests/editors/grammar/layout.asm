; SYNTAX TEST "source.brismore" "the columns: label 1, mnemonic 15, operand 20, comment after a blank"
LOOP          DJNZ LOOP               ; count down B
; <---- entity.name.label.brismore
;             ^^^^ keyword.other.mnemonic.brismore
;                  ^^^^ meta.operand.brismore variable.other.label.brismore
;                                     ^ comment.line.semicolon.brismore punctuation.definition.comment.brismore
;                                      ^^^^^^^^^^^^^ comment.line.semicolon.brismore
SCREEN        EQU  #4000
;             ^^^ keyword.control.directive.brismore
;                  ^^^^^ constant.numeric.hex.brismore
TABLEEND13CHR WORD                    ; a 13-character label
; <------------- entity.name.label.brismore
;             ^^^^ keyword.control.directive.brismore
;                                     ^^^^^^^^^^^^^^^^^^^^^^^^ comment.line.semicolon.brismore
              RET  NZ
;             ^^^ keyword.other.mnemonic.brismore
;                  ^^ constant.language.condition.brismore
              NOP  ;a comment in column 20
;             ^^^ keyword.other.mnemonic.brismore
;                  ^^^^^^^^^^^^^^^^^^^^^^^^ comment.line.semicolon.brismore
ALONE
; <----- entity.name.label.brismore
ALONE2 ; a label and a comment
; <------ entity.name.label.brismore
;      ^^^^^^^^^^^^^^^^^^^^^^ comment.line.semicolon.brismore
; a whole line of comment: LD A,B
; <------------------------------ comment.line.semicolon.brismore
          ; blanks, then a comment
;         ^^^^^^^^^^^^^^^^^^^^^^^^ comment.line.semicolon.brismore
; Tabs stop at columns 15 and 20: a label, a tab, the mnemonic, a tab, the operand.
FILL	LD	A,B
; <---- entity.name.label.brismore
;   ^ - invalid
;    ^^ keyword.other.mnemonic.brismore
;      ^ - invalid
;       ^ meta.operand.brismore variable.language.register.brismore
NEXT	DJNZ NEXT
;    ^^^^ keyword.other.mnemonic.brismore
;         ^^^^ meta.operand.brismore variable.other.label.brismore
	HALT
; <~---- keyword.other.mnemonic.brismore
; Fields out of their columns are marked: label not in column 1, mnemonic in column 16,
; operand in column 19, text after the operand without a semicolon, lower-case mnemonic.
   BAD        NOP
;  ^^^ invalid.illegal.misplaced.brismore
;             ^^^ keyword.other.mnemonic.brismore
               NOP
;              ^^^ invalid.illegal.misplaced.brismore
              LD  A,B
;             ^^ keyword.other.mnemonic.brismore
;                 ^^^ invalid.illegal.misplaced.brismore
              LD   A,B  X
;                  ^^^ meta.operand.brismore
;                       ^ invalid.illegal.misplaced.brismore
              ld   A,B
;             ^^ invalid.illegal.mnemonic.brismore
FOURTEENCHARSX NOP
; <-------------- invalid.illegal.misplaced.brismore
1ABEL         NOP
; <----- invalid.illegal.misplaced.brismore
