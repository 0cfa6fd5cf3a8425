; The timing column: one- and two-value timings, then Amstrad timing raises both values.
              ORG  #8000
*T+
LOOP          DEC  A
              JR   NZ,LOOP
              DJNZ LOOP
              RET  NZ
              CALL Z,LOOP
              DEFB 1 ; no instruction: no count
*A+
              DEC  A
              LD   A,(IX+1)
              JR   NZ,LOOP
              RET  NZ
*A-
              DEC  A
*T-
              DJNZ LOOP
