; The label section: ASCII order ($, digits, upper case, [\]^_`, lower case), labels of 13
; characters, and a label alone, which takes the address of the next line.
              ORG  #1000
Aa            NOP
A`            NOP
A_            NOP
A^            NOP
A]            NOP
A\            NOP
A[            NOP
AZ            NOP
A9            NOP
A0            NOP
A$            NOP
Loop          NOP
LOOP          NOP
Mid
THIRTEEN_CHAR NOP
Thirteen_char EQU  #ABCD
z             JP   THIRTEEN_CHAR
