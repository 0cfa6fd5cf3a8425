; Errors on several lines: each message above its line, the total at the end, no object
; file.
              ORG  #8000
              LD   A,#05
              LD   A,256 ; 10
              NOP
              JP   NOWHERE ; 6
              DEFW  ; 16, and no zero word
              DEFW
              DEFW 65536
              DEFB #FF
