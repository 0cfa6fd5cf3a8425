*I nothere.asm
              DEFB 1,300,3
