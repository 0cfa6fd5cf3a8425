              OPT  EXTENDED
; spectrum.asm - the banner example on the ZX Spectrum: clears the
; screen and draws three lines of text with the font of lib/font.bin,
; a rule under the title.
;
;   brismore --emit tap spectrum.asm    then LOAD "" on a 48K Spectrum

SCREEN        EQU  #4000          ; the display file, 6144 bytes
LINESTEP      EQU  #100           ; for lib/text.asm
CELLSTEP      EQU  1

; The display file holds three thirds of 8 character rows; the cell of
; row Y, column X begins at SCREEN+((Y&#18)<<8)+((Y&7)<<5)+X, and each
; row of its pixels 256 bytes further on.
TITLEROW      EQU  8
TITLECOL      EQU  (32-TITLELEN)/2 ; centred
TITLEAT       EQU  SCREEN+((TITLEROW&#18)<<8)+((TITLEROW&7)<<5)+TITLECOL
SUBROW        EQU  11
SUBAT         EQU  SCREEN+((SUBROW&#18)<<8)+((SUBROW&7)<<5)+(32-SUBLEN)/2
MACHINEROW    EQU  13
MACHINEAT     EQU  SCREEN+((MACHINEROW&#18)<<8)+((MACHINEROW&7)<<5)+(32-MACHINELEN)/2

              ORG  #8000

START         LD   HL,SCREEN
              LD   BC,6144
              CALL CLEARAREA
              LD   HL,LINES
              CALL DRAWLINES
              LD   HL,RULE        ; the rule: the title's bottom row,
              LD   DE,TITLEAT+7*LINESTEP ; which the glyphs leave blank
              LD   BC,TITLELEN
              LDIR
              RET

*I lib/text.asm

LINES         DEFW TITLEAT,TITLE
              DEFW SUBAT,SUBTITLE
              DEFW MACHINEAT,MACHINE
              DEFW 0

TITLE         DEFM "BRISMORE"
              DEFB 0
TITLELEN      EQU  $-TITLE-1
SUBTITLE      DEFB "Z80 ASSEMBLER",0
SUBLEN        EQU  $-SUBTITLE-1
MACHINE       DEFB "ZX SPECTRUM",0
MACHINELEN    EQU  $-MACHINE-1
RULE          DEFS TITLELEN,#FF
