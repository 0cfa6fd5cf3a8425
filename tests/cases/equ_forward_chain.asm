; EQUs that refer to later EQUs (and to a later address label) settle through pass-3
; sweeps.
              ORG  #4000
FIRST         EQU  SECOND+1 ; needs SECOND, defined further down
SECOND        EQU  THIRD+1
THIRD         EQU  TARGET-#10
MINUS         EQU  -1 ; stored as #FFFF
              LD   HL,FIRST
              LD   BC,SECOND
              LD   DE,MINUS
TARGET        JP   THIRD
