// The words the editor highlights. These lists are kept by hand; a unit test compares them with
// the assembler's own tables (the directives and control commands the parser reads, the
// mnemonics of the instruction set), so keep one word a string and one list a line.
export const MNEMONICS = ['ADC', 'ADD', 'AND', 'BIT', 'CALL', 'CCF', 'CP', 'CPD', 'CPDR', 'CPI', 'CPIR', 'CPL', 'DAA', 'DEC', 'DI', 'DJNZ', 'EI', 'EX', 'EXX', 'HALT', 'IM', 'IN', 'INC', 'IND', 'INDR', 'INI', 'INIR', 'JP', 'JR', 'LD', 'LDD', 'LDDR', 'LDI', 'LDIR', 'NEG', 'NOP', 'OR', 'OTDR', 'OTIR', 'OUT', 'OUTD', 'OUTI', 'POP', 'PUSH', 'RES', 'RET', 'RETI', 'RETN', 'RL', 'RLA', 'RLC', 'RLCA', 'RLD', 'RR', 'RRA', 'RRC', 'RRCA', 'RRD', 'RST', 'SBC', 'SCF', 'SET', 'SL1', 'SLA', 'SRA', 'SRL', 'SUB', 'XOR'];
export const DIRECTIVES = ['BYTE', 'DEFB', 'DEFM', 'DEFS', 'DEFW', 'EQU', 'INCB', 'OPT', 'ORG', 'WORD'];
// Control commands by what follows the letter: a sign (+ or -), nothing, a blank and a heading,
// or (an extended source's *I) a blank and a file name.
export const SIGNED_COMMANDS = ['A', 'C', 'D', 'T'];
export const PLAIN_COMMANDS = ['E'];
export const HEADING_COMMANDS = ['H'];
export const FILE_COMMANDS = ['I'];
