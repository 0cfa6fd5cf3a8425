; Overlapping ORG blocks: each block that replaces bytes of an earlier one is warned about
; once; the listing, the object file and the exit status do not change.
              ORG  #8000
FIRST         DEFW #1111
              DEFW #2222
              DEFB #33
              ORG  #8001
SECOND        LD   HL,#4444
              DEFB #55
              ORG  #8000
THIRD         DEFB #66
              ORG  #9000
              NOP  
