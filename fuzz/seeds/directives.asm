; every directive, forward EQUs and $
              ORG  #8000
START         DEFB -1
              DEFB 255
              DEFW #1200
              DEFW LAST-START
              BYTE
              WORD
              DEFB
              DEFW
HERE          EQU  $
AHEAD         EQU  LATER+2
LATER         EQU  LAST-1
NEG           EQU  -#8000
              ORG  $+16
LAST          DEFB #FF ; end
