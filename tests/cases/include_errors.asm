; Diagnostics name the file as it was opened and the line in it; under a *I that failed, the
; lines that included its file, innermost first. An overlap warning names the replaced line.
              OPT  EXTENDED
              ORG  #8000
              LD   A,UNDEF1
*I include_errors/a.asm
*I include_errors/missing.asm
              ORG  #8002
              NOP                      ; replaces a.asm's first byte
