              OPT  EXTENDED
; A two-file program for the debug map: traces, labels, EQU labels, local labels and keyword
; comments, in the main file and in an included one.
SCREEN        EQU  #4000
              ORG  #8000
START         LD   HL,SCREEN        ; WPMEM #4000,2
.LOOP         DEC  HL
              JR   NZ,.LOOP         ;LOGPOINT [loop] HL=${HL}
*I emit_debug_map/sub.asm
TEXT          DEFM "; ASSERTION no"
              CALL CLEAR
; ASSERTION A==0
              RET
