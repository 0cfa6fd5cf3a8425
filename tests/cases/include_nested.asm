; A program in three files: this one, the routines it includes and the constants they include;
; the routines place a binary file that lies beside them.
              OPT  EXTENDED
              ORG  #8000
START         LD   HL,MESSAGE
              CALL PRINT
              RET
*I include_nested/routines.asm
MESSAGE       DEFM "HI"
              DEFB NEWLINE,0
