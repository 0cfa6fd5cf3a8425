; Erroneous control lines.
*
*X
*A
*A?
*Hx
*E x
*T+x
              NOP
