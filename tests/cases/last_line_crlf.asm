; The last line ends with CR LF: one more (empty) line is listed.
START         NOP
              JP   START
