; Lines that place more than four bytes: the first four in the entry, four more on each line
; below it (address, two blanks, the bytes), in hexadecimal or decimal addresses.
              OPT  EXTENDED
              ORG  #8000
FOUR          DEFB 1,2,3,4
FIVE          DEFB 1,2,3,4,5
              DEFM "Hello, world!"     ; 13 bytes
              DEFM 'It''s "quoted"'
              DEFW #1234,#5678,#9ABC
              DEFS 9,#E5
              DEFS 0                   ; no bytes
              DEFS 2
SPRITE        INCB "long_lines/sprite.bin"
              INCB "long_lines/sprite.bin",2,5
              LD   (IX+2*3),'A'
*T+
              LD   HL,#4000+10*32+3
              DEFM "timed?"            ; data has no timing
*T-
*D+
              DEFM "decimal addresses"
*D-
TAIL          DEFB "AB",0
