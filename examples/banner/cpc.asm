              OPT  EXTENDED
; cpc.asm - the banner example on the Amstrad CPC: the screen in mode 2
; (640 x 200 pixels, 80 characters a line) and three lines of text
; drawn with the font of lib/font.bin; then it waits for a key and
; returns.
;
;   brismore --emit dsk=banner.dsk cpc.asm    then RUN"BANNER

SCR_SET_MODE  EQU  #BC0E          ; firmware: mode A, the screen cleared
KM_WAIT_CHAR  EQU  #BB06          ; firmware: waits for a key
SCREEN        EQU  #C000          ; 16 KiB
COLUMNS       EQU  80
LINESTEP      EQU  #800           ; for lib/text.asm
CELLSTEP      EQU  1

; The cell of row Y, column X begins at SCREEN+Y*COLUMNS+X, and each
; row of its pixels 2 KiB further on.
TITLEAT       EQU  SCREEN+10*COLUMNS+(COLUMNS-TITLELEN)/2
SUBAT         EQU  SCREEN+12*COLUMNS+(COLUMNS-SUBLEN)/2
MACHINEAT     EQU  SCREEN+14*COLUMNS+(COLUMNS-MACHINELEN)/2

              ORG  #4000

START         LD   A,2
              CALL SCR_SET_MODE
              CALL SHOW
              CALL KM_WAIT_CHAR
              RET

; SHOW: draws the lines on the screen that mode 2 has cleared.
SHOW          LD   HL,LINES
              JP   DRAWLINES

*I lib/text.asm

LINES         DEFW TITLEAT,TITLE,SUBAT,SUBTITLE,MACHINEAT,MACHINE,0

TITLE         DEFM "BRISMORE"
              DEFB 0
TITLELEN      EQU  $-TITLE-1
SUBTITLE      DEFB "Z80 ASSEMBLER",0
SUBLEN        EQU  $-SUBTITLE-1
MACHINE       DEFB "AMSTRAD CPC",0
MACHINELEN    EQU  $-MACHINE-1
