; Cycle counted blocks: the first value of two-value timings, Amstrad timing inside a
; block, a total that starts again from 0, and *C- without *C+.
              ORG  #8000
*C-
*C+
LOOP          DEC  A ; 4
              DJNZ LOOP ; 13
              DEFW #1234 ; data, not counted
              RET  NZ ; 5
*C-
*A+ ; every count a multiple of 4
*C+
              LD   A,B ; 4 stays 4
              LD   A,I ; 9 becomes 12
              DJNZ LOOP ; 13 becomes 16
*C-
*A-
