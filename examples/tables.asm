; tables.asm - a jump table and a lookup table.
;
; DISPATCH runs command A (0 to LASTCMD) with the argument C through a
; jump table of DEFW entries. Command 0 shows the low four bits of C as
; a hexadecimal digit on a seven-segment display, looked up in a DEFB
; table; command 1 blanks the display; command 2 lights every segment.

LASTCMD       EQU  NCMDS-1        ; NCMDS is defined further down
NCMDS         EQU  3              ; number of commands
SEGPORT       EQU  #10            ; output port of the display
ALLSEGMENTS   EQU  #FF            ; seven segments and the point

              ORG  #9000

DISPATCH      CP   LASTCMD+1      ; a command that does not exist
              RET  NC             ; is ignored
              ADD  A,A            ; two bytes per table entry
              LD   E,A
              LD   D,0
              LD   HL,JUMPTABLE
              ADD  HL,DE
              LD   E,(HL)         ; DE := the handler's address
              INC  HL
              LD   D,(HL)
              EX   DE,HL
              JP   (HL)           ; the handler returns to our caller

JUMPTABLE     DEFW SHOWDIGIT      ; command 0
              DEFW BLANKDISPLAY   ; command 1
              DEFW LAMPTEST       ; command 2

SHOWDIGIT     LD   A,C
              AND  SEGCOUNT-1     ; 0 to 15: SEGCOUNT is defined below
              LD   E,A
              LD   D,0
              LD   HL,SEGMENTS
              ADD  HL,DE
              LD   A,(HL)
              OUT  (SEGPORT),A
              RET

BLANKDISPLAY  XOR  A
              OUT  (SEGPORT),A
              RET

LAMPTEST      LD   A,ALLSEGMENTS
              OUT  (SEGPORT),A
              RET

; Segment patterns, bit 0 = segment a ... bit 6 = segment g.
SEGMENTS      DEFB #3F            ; 0
              DEFB #06            ; 1
              DEFB #5B            ; 2
              DEFB #4F            ; 3
              DEFB #66            ; 4
              DEFB #6D            ; 5
              DEFB #7D            ; 6
              DEFB #07            ; 7
              DEFB #7F            ; 8
              DEFB #6F            ; 9
              DEFB #77            ; A
              DEFB #7C            ; b
              DEFB #39            ; C
              DEFB #5E            ; d
              DEFB #79            ; E
              DEFB #71            ; F
SEGCOUNT      EQU  $-SEGMENTS     ; 16: the length of the table
