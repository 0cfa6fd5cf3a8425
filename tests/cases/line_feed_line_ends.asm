; Every line here ends with a line feed alone, as Linux editors write them.
B1            EQU  ZZ+1 ;note
ZZ            EQU  B2
B2            EQU  9
              ORG  #8000
START         LD   A,ZZ
              LD   HL,B1
              JR   START
