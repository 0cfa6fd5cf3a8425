; Local labels belong to the label above them that has no dot (EQU labels too); the label
; section, the symbol file and the memory map show their full names, in ASCII order.
              OPT  EXTENDED
              ORG  #8000
MAIN          LD   B,10
.LOOP         DJNZ .LOOP
              JR   .END
.END          RET
MAIN2         LD   B,.END-.LOOP        ; MAIN2's own
.LOOP         DJNZ .LOOP
.END          JP   MAIN.END
K             EQU  5
.X            DEFB K,.X&255
ABCDEFGHIJKLM NOP
.ABCDEFGHIJKL DEFW MAIN.LOOP,MAIN2.LOOP,ABCDEFGHIJKLM.ABCDEFGHIJKL
MAINA         NOP
MAIN_         RET
