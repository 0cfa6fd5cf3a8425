; The Spectrum's snapshots of a small program: the start address kept in
; the highest word the program leaves free, below its last byte; gaps
; filled with #E5; ED bytes in the code and the data among the runs.
              ORG  #8000
START         LD   HL,TABLE
              LD   DE,COPY
              LD   BC,4
              LDIR
              RET
TABLE         DEFB #ED
              DEFB #ED
              DEFB #ED
              DEFB #42
COPY          WORD
              WORD
              ORG  #FFFF
              DEFB #C9
