              OPT  EXTENDED           ; this source is read in the extended language
*H The extended language's words and forms, every one where the grammars meet it
SCREEN        EQU  0x4000
ATTRS         EQU  SCREEN+32*24*8     ; 0X5800
ROW           EQU  5
COLUMN        EQU  %00001010
MASK          EQU  ~%111&#FF
              ORG  #8000
MAIN          LD   HL,SCREEN+ROW*32+COLUMN
              LD   DE,FONT
              LD   B,8
.LOOP         LD   A,(DE)
              XOR  MASK^#0F|(1<<3)
              LD   (HL),A
              INC  DE
              INC  H
              DJNZ .LOOP
              LD   A,'A'
              CP   ';'                ; a semicolon in quotes
              JR   NZ,MAIN.LOOP
              LD   A,""""-' '
              LD   BC,(ATTRS>>8)/2
              LD   A,(IX+.OFFSET*2-1)
              EX   AF,AF'             ; no string after AF
              CALL CLEAR
              RET
.OFFSET       EQU  3
FONT          INCB "letter_a.bin"
              INCB 'letter_a.bin',2,4
MESSAGE       DEFM "HELLO, WORLD; IT'S ""QUOTED"""
              DEFM 'IT''S'
TABLE         DEFB 1,2,"AB",#FF,'C',-1
              DEFW MAIN,MAIN.LOOP,0,$-TABLE
BUFFER        DEFS 16
              DEFS 4,0xE5
*I routines.asm
