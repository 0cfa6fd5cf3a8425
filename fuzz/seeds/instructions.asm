*T+
              ORG  #4000
LOOP          LD   A,(IX+5)
              LD   (IY-128),#7F
              LD   IXh,B
              SL1  C
              RES  3,(IX+1),A
              EX   (SP),HL
              JR   NZ,LOOP
              DJNZ LOOP
              JP   (HL)
              IN   A,(#FE)
              OUT  (C),A
              IM   2
              RST  #38
              LD   HL,(LOOP+1)
              CALL PE,LOOP
              RET  NC
              RET
              NOP
              LD   B,RLC(IX+1)
              LD   A,SL1(IY-2)
              LD   C,RES0(IX+3)
              LD   L,SET7(IY+4)
              BIT  7,(IX-1)
              SET  0,(IY+127)
