CLEAR         XOR  A
.N            EQU  5
              RET
