; No labels: no pass 2, no label section.
; A program without a single label.
              ORG  #8000
              LD   A,#05
              LD   HL,#1234 ; load a word
              RET
