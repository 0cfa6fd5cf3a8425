; SYNTAX TEST "source.brismore" "operands: numbers, registers, conditions, labels, $ and operators"
              LD   HL,#FFFF
;                  ^^ variable.language.register.brismore
;                    ^ punctuation.separator.brismore
;                     ^^^^^ constant.numeric.hex.brismore
              LD   A,(IX-128)
;                    ^ punctuation.section.parens.brismore
;                     ^^ variable.language.register.brismore
;                       ^ keyword.operator.arithmetic.brismore
;                        ^^^ constant.numeric.decimal.brismore
;                           ^ punctuation.section.parens.brismore
              JR   $+5
;                  ^ variable.language.location.brismore
;                   ^ keyword.operator.arithmetic.brismore
;                    ^ constant.numeric.decimal.brismore
              DEFW TABLEEND-TABLE
;                  ^^^^^^^^ variable.other.label.brismore
;                          ^ keyword.operator.arithmetic.brismore
;                           ^^^^^ variable.other.label.brismore
              LD   DE,A$[\]^`1
;                     ^^^^^^^^ variable.other.label.brismore
              LD   HL,HLX
;                     ^^^ variable.other.label.brismore
              EX   AF,AF'
;                  ^^ variable.language.register.brismore
;                     ^^^ variable.language.register.brismore
              LD   IXh,IYl
;                  ^^^ variable.language.register.brismore
;                      ^^^ variable.language.register.brismore
              JP   PE,START
;                  ^^ constant.language.condition.brismore
              LD   B,RLC(IX+5)
;                    ^^^ keyword.other.mnemonic.brismore
              LD   L,SET7(IY-1)
;                    ^^^^ keyword.other.mnemonic.brismore
              RST  #38
;                  ^^^ constant.numeric.hex.brismore
              DEFB #ff
;                  ^^^ invalid.illegal.numeric.hex.brismore
; More hexadecimal digits than 32 bits hold (the strict language's limit of five is not marked).
              DEFB #100000000
;                  ^^^^^^^^^^ invalid.illegal.numeric.hex.brismore
              DEFB #0000000FF
;                  ^^^^^^^^^^ constant.numeric.hex.brismore
              DEFB 12A
;                  ^^^ invalid.illegal.numeric.decimal.brismore
              DEFB 5@2
;                   ^ invalid.illegal.character.brismore
