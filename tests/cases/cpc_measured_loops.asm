; Typical Amstrad CPC loops counted in NOPs (--cpc-timing measured): 4 T-states per NOP.
              ORG  #4000
*T+
*A+
*H Frame flyback wait: 2 + 4 + 1 + 3 = 10 NOPs, 40 T-states
*C+
FRAME         LD   B,#F5          ; 2: PPI port B
VSYNC         IN   A,(C)          ; 4
              RRA                 ; 1: the flyback bit into carry
              JR   NC,VSYNC       ; 3 while waiting
*C-
*H CRTC register 6 := 25: 3 + 4 + 1 + 2 + 4 = 14 NOPs, 56 T-states
*C+
              LD   BC,#BC06       ; 3: select register 6
              OUT  (C),C          ; 4
              INC  B              ; 1: #BD, the data port
              LD   A,25           ; 2
              OUT  (C),A          ; 4
*C-
*H Eight bytes copied: 3 + 3 + 8 * 5 = 46 NOPs, 184 T-states
*C+
              LD   HL,SPRITE      ; 3
              LD   DE,#C000       ; 3
              LDI                 ; 5
              LDI                 ; 5
              LDI                 ; 5
              LDI                 ; 5
              LDI                 ; 5
              LDI                 ; 5
              LDI                 ; 5
              LDI                 ; 5
*C-
*H Sixteen bytes cleared with the stack: 1 + 6 + 3 + 3 + 8 * 4 + 6 + 1 = 52 NOPs, 208 T-states
*C+
              DI                  ; 1
              LD   (SAVESP),SP    ; 6
              LD   SP,#C010       ; 3
              LD   HL,0           ; 3
              PUSH HL             ; 4
              PUSH HL             ; 4
              PUSH HL             ; 4
              PUSH HL             ; 4
              PUSH HL             ; 4
              PUSH HL             ; 4
              PUSH HL             ; 4
              PUSH HL             ; 4
              LD   SP,(SAVESP)    ; 6
              EI                  ; 1
*C-
*H Two-value costs: a delay loop of 2 + 4 NOPs counted (3 on the last round), LDIR, RET NZ
*C+
              LD   B,10           ; 2
DELAY         DJNZ DELAY          ; 4 while B is not 0
*C-
              LDIR                ; 6 per byte, 5 for the last
              RET  NZ             ; 2 when not taken, 4 when taken
*A-
*H Without Amstrad timing the table's T-states stand
              PUSH HL             ; 11
              OUT  (C),A          ; 12
SAVESP        DEFW 0
SPRITE        DEFB 1
