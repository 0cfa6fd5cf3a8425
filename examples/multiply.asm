; multiply.asm - 16-bit multiplication, HL := BC * DE (low 16 bits).
;
; Shift and add: for each of the 16 bits of DE, from the top one down,
; HL is doubled and, when the bit is 1, BC is added. The loop body
; stands in a cycle counted block, so the listing shows what one round
; costs; the timing column shows each instruction's clock cycles.

*H 16-bit multiply: HL := BC * DE
*T+

              ORG  #8000

TEST          LD   BC,1234
              LD   DE,56
              CALL MULT16         ; HL := 69104 mod 65536 = 3568
              LD   (PRODUCT),HL
              RET

MULT16        LD   HL,0
              LD   A,16           ; 16 bits in DE
*C+
MULTLOOP      ADD  HL,HL          ; HL := HL * 2
              SLA  E              ; next bit of DE into carry
              RL   D
              JR   NC,NOADD
              ADD  HL,BC          ; bit was 1: add the multiplicand
NOADD         DEC  A
              JR   NZ,MULTLOOP
*C-
              RET

PRODUCT       WORD                ; the result, a zero word until run
