; Decimal addresses: right-justified while no hexadecimal field has been written yet, and
; left-justified afterwards; *D+ twice switches once; the switch applies from the next
; line.
*D+
              NOP
              ORG  12345
              LD   A,1
*D+
              LD   BC,#1234
*D-
              NOP
*D+
              ORG  42
              NOP
              LD   HL,0
