; "$" in EQU lines: the address of the EQU line itself, also when the EQU has to wait for
; a later label (pass 3 then finds the line's address in the saved locations).
              ORG  #0100
              NOP
HERE          EQU  $ ; #0101
AHEAD         EQU  $+4 ; #0105
              NOP
LATE          EQU  $+STEP ; #0102 + STEP
STEP          EQU  SIZE
SIZE          EQU  #20
              LD   HL,HERE
              LD   DE,AHEAD
              LD   BC,LATE
