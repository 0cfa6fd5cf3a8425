A1            EQU  A2+1
A2            EQU  A3+1
A3            EQU  A1+1
              LD   HL,A1
