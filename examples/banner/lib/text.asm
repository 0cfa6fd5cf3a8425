              OPT  EXTENDED
; text.asm - draws text with the 8x8 font of font.bin.
;
; A screen here is memory whose character cells hold their 8 rows of
; pixels one byte each, LINESTEP bytes apart, the cells of a line
; following one another CELLSTEP bytes apart. The file that includes
; this one defines the two:
;   ZX Spectrum, display file at #4000   LINESTEP #100  CELLSTEP 1
;   Amstrad CPC, mode 2, screen at #C000 LINESTEP #800  CELLSTEP 1
;   MSX, SCREEN 2, its pattern table     LINESTEP 1     CELLSTEP 8
;
; font.bin (make_font.py writes it): byte 0 the number of glyphs, then
; the character each glyph draws, then the glyphs, 8 bytes each, the
; top row first, bit 7 the leftmost pixel.

NGLYPHS       EQU  19             ; as font.bin's byte 0 says

; DRAWLINES: draws the lines of the table at HL, each DEFW CELL,TEXT:
; the first character's cell and a text ended by a 0 byte. DEFW 0 ends
; the table.
DRAWLINES     LD   E,(HL)
              INC  HL
              LD   D,(HL)
              INC  HL
              LD   A,D
              OR   E
              RET  Z              ; the end of the table
              LD   C,(HL)
              INC  HL
              LD   B,(HL)
              INC  HL
              PUSH HL
              LD   H,B
              LD   L,C
              CALL DRAWTEXT
              POP  HL
              JR   DRAWLINES

; DRAWTEXT: draws the text at HL, ended by a 0 byte, from the cell at
; DE on.
DRAWTEXT      LD   A,(HL)
              OR   A
              RET  Z
              PUSH HL
              PUSH DE
              CALL FINDGLYPH      ; HL: the glyph of A
              LD   B,8
.ROW          LD   A,(HL)
              LD   (DE),A
              INC  HL
              LD   A,E            ; DE := DE+LINESTEP, the next row
              ADD  A,LINESTEP&#FF
              LD   E,A
              LD   A,D
              ADC  A,LINESTEP>>8
              LD   D,A
              DJNZ .ROW
              POP  DE
              LD   A,E            ; DE := DE+CELLSTEP, the next cell
              ADD  A,CELLSTEP&#FF
              LD   E,A
              LD   A,D
              ADC  A,CELLSTEP>>8
              LD   D,A
              POP  HL
              INC  HL
              JR   DRAWTEXT

; FINDGLYPH: HL := the glyph of the character in A. A character the
; font does not have gets the first glyph, a blank. Changes BC.
FINDGLYPH     LD   HL,CHARSET
              LD   BC,NGLYPHS
              CPIR                ; found: HL one past it
              JR   Z,.FOUND
              LD   HL,CHARSET+1
.FOUND        LD   BC,(-CHARSET-1)&#FFFF
              ADD  HL,BC          ; the glyph's number
              ADD  HL,HL
              ADD  HL,HL
              ADD  HL,HL          ; 8 bytes a glyph
              LD   BC,GLYPHS
              ADD  HL,BC
              RET

; CLEARAREA: sets the BC bytes from HL on to 0 (BC 2 or more).
CLEARAREA     LD   (HL),0
              LD   D,H
              LD   E,L
              INC  DE
              DEC  BC
              LDIR
              RET

; The font: its characters, then its glyphs.
CHARSET       INCB "font.bin",1,NGLYPHS
GLYPHS        INCB "font.bin",1+NGLYPHS,NGLYPHS*8
