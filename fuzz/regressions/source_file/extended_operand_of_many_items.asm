              OPT  EXTENDED
              LD   HL,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,DATA
