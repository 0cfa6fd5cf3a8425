; PRINT writes the zero-ended text at HL; GLYPHS are its characters.
*I consts.asm
PRINT         LD   A,(HL)
              OR   A
              RET  Z
              RST  #10
              INC  HL
              JR   PRINT
GLYPHS        INCB "glyphs.bin"
