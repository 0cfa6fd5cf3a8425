
; A blank first line is listed like any other line.
START         LD   A,1
              JR   START
