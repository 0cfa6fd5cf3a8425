; Symbol file and memory map: labels in the listing order, EQUs among them, three
; blocks (one of them ends at #FFFF), and no overlap.
              ORG  #8000
START         LD   HL,MESSAGE
              CALL PRINT
              RET  
PRINT         LD   A,(HL)
              RET  
              ORG  #C000
MESSAGE       DEFB #48
              DEFB #49
              ORG  #FFFE
LAST          DEFW START
PORT          EQU  #FE
ZERO          EQU  0
aLower        EQU  LAST+1
