; DEFW and WORD whose first byte is 0.
              DEFW #1200
              DEFW #0100
              DEFW 0
              DEFW #0012
              WORD
              DEFW -256
