              OPT  EXTENDED
; msx.asm - the banner example as an MSX cartridge: SCREEN 2 and three
; lines of text drawn with the font of lib/font.bin.
;
;   brismore --emit rom msx.asm    then start an MSX with msx.rom in a
;                                  cartridge slot

CHGMOD        EQU  #005F          ; BIOS: screen mode A
LDIRVM        EQU  #005C          ; BIOS: BC bytes from HL to VRAM's DE
PATTERNS      EQU  #0000          ; SCREEN 2's pattern table in VRAM
IMAGE         EQU  #C000          ; the table drawn in RAM, then copied
LINESTEP      EQU  1              ; for lib/text.asm
CELLSTEP      EQU  8

; SCREEN 2 shows the 6144 bytes of patterns in the table's order: the
; cell of row Y, column X is the pattern at Y*256+X*8.
TITLEAT       EQU  IMAGE+8*256+(32-TITLELEN)/2*8
SUBAT         EQU  IMAGE+10*256+(32-SUBLEN)/2*8
MACHINEAT     EQU  IMAGE+12*256+(32-MACHINELEN)/2*8

              ORG  #4000

              DEFM "AB"           ; the cartridge's header
              DEFW INIT,0,0,0     ; INIT, STATEMENT, DEVICE, TEXT
              DEFS 6              ; reserved

INIT          LD   A,2
              CALL CHGMOD
              LD   HL,IMAGE
              LD   BC,6144
              CALL CLEARAREA
              LD   HL,LINES
              CALL DRAWLINES
              LD   HL,IMAGE
              LD   DE,PATTERNS
              LD   BC,6144
              CALL LDIRVM
.STAY         JR   .STAY          ; the cartridge keeps the machine

*I lib/text.asm

LINES         DEFW TITLEAT,TITLE,SUBAT,SUBTITLE,MACHINEAT,MACHINE,0

TITLE         DEFM "BRISMORE"
              DEFB 0
TITLELEN      EQU  $-TITLE-1
SUBTITLE      DEFB "Z80 ASSEMBLER",0
SUBLEN        EQU  $-SUBTITLE-1
MACHINE       DEFB "MSX",0
MACHINELEN    EQU  $-MACHINE-1
