; fill.asm - clears the screen of a Sinclair 48K and paints its colours.
;
; The display file (6144 bytes at #4000) is cleared with LDIR, which
; copies each zero byte onto the next one. The attribute area (768 bytes
; at #5800) is then filled by two nested DJNZ loops, 3 times 256 bytes.

SCREEN        EQU  #4000          ; display file
SCREENSIZE    EQU  6144
ATTRS         EQU  #5800          ; attribute area
ATTRPAGES     EQU  3              ; 768 bytes = 3 x 256
INK_PAPER     EQU  #38            ; white paper, black ink

              ORG  #8000

CLS           LD   HL,SCREEN      ; source: first byte
              LD   DE,SCREEN+1    ; destination: the next one
              LD   BC,SCREENSIZE-1 ; bytes left to copy
              LD   (HL),0
              LDIR                ; (DE) := (HL), up BC times

              LD   HL,ATTRS
              LD   A,INK_PAPER
              LD   C,ATTRPAGES
PAGE          LD   B,0            ; B = 0: DJNZ runs 256 times
PAGEFILL      LD   (HL),A
              INC  HL
              DJNZ PAGEFILL
              DEC  C
              JR   NZ,PAGE
              RET
