*H A heading
*A+
*C+
              LD   A,B
              DJNZ $
*C-
*A-
*D+
              NOP
*D-
*E
*T+
*T-
*X
*A
*T+junk
*H
*Hx
