              OPT  EXTENDED           ; so that the file can be assembled alone too
; Routines the project includes.
CLEAR         LD   HL,#C000
              LD   BC,0X00ff
.FILL         LD   (HL),0
              INC  HL
              DEC  BC
              LD   A,B
              OR   C
              JR   NZ,.FILL
              RET
