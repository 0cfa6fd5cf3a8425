; A carriage return without a line feed: fatal, no output files.
              NOP
              NOP              NOP
