; The last line ends without a line end: nothing after it.
START         NOP
              JP   START