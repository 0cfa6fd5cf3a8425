; MSX: one wait state in every opcode fetch (--m1-wait), two for prefixed instructions.
              ORG  #C000
*T+
*H Sixteen bytes to the VDP: 11 + 11 + 18 + 13 = 53 T-states
*C+
              LD   HL,DATA        ; 10 + 1
              LD   BC,#1098       ; 10 + 1: 16 bytes, port #98
LOOP          OUTI                ; 16 + 2
              JR   NZ,LOOP        ; 12 + 1 while looping
*C-
              SET  0,(IX+2)       ; 23 + 2: DD CB d op fetches two opcodes
              LD   A,(IX+0)       ; 19 + 2
              RET  NZ             ; 5 + 1, 11 + 1
              LDIR                ; 21 + 2 per repeat, 16 + 2 last
*A+
*H Amstrad timing rounds after the waits: 8 + 8 + 12 + 8 = 36 T-states
*C+
              EX   DE,HL          ; 4 + 1 rounded to 8
              LD   A,(HL)         ; 7 + 1 stays 8
              PUSH HL             ; 11 + 1 stays 12
              INC  HL             ; 6 + 1 rounded to 8
*C-
DATA          DEFB 1
