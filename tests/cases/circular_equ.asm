; EQUs that refer to each other in a circle never settle.
X             EQU  Y+1
Y             EQU  X+1
N             EQU  5
              LD   A,N
