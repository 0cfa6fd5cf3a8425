; A lone carriage return as the very last byte ends the last line; no error.
START         NOP
              JP   START