; Assembled alone or included: OPT EXTENDED as an included file's first statement does nothing.
              OPT  EXTENDED
NEWLINE       EQU  13
