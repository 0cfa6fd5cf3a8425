              NOP
              LD   A,UNDEF2
*I b.asm
