              OPT  EXTENDED
; The extended language: expressions, lists, strings, reserved space, local labels.
SCREEN        EQU  #4000
ROWS          EQU  24
              ORG  #8000
START         LD   HL,SCREEN+((8&#18)<<8)+((8&7)<<5)+3
              LD   B,ROWS*8/2
.LOOP         LD   (HL),%10101010|0x0F&~1
              INC  HL
              DJNZ .LOOP
              LD   A,(IX+2*3-1)
              LD   A,(TABLE+1)
              LD   A,(2+3)*4
              EX   AF,AF' ; swap
              JR   START.LOOP
MSG           DEFM "HELLO, ""WORLD""",0
TABLE         DEFB 1,2,"AB",#FF,'x',-1
              DEFW START,END-START,0
BUFFER        DEFS ROWS*2,#E5
              INCB "extended.asm",4,8
END           EQU  $
