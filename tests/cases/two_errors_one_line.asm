; Two errors on one line, in the order they are found.
HL            LD   A,256
              NOP
