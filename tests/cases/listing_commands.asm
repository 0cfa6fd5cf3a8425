; Listing texts of control lines: headings, blank lines, comments after commands.
*H Start of the program
              NOP
*E
*H
*T+ ; timing on, with a comment
              NOP
*T-
; a comment line
