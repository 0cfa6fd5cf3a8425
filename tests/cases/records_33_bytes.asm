; 33 bytes from address 0: one record of 32 bytes, one of 1.
              LD   HL,#0201
              LD   HL,#0504
              LD   HL,#0807
              LD   HL,#0B0A
              LD   HL,#0E0D
              LD   HL,#1110
              LD   HL,#1413
              LD   HL,#1716
              LD   HL,#1A19
              LD   HL,#1D1C
              LD   HL,#201F
