#!/usr/bin/env python3
"""Opens a Brismore source (CR LF line ends) in Vim with editors/vim on the runtime path and
checks the file type, the tab stops, the word characters and the syntax group at chosen columns
of each line; then every instruction form that `brismore --instructions` lists, written as a
source line: its mnemonic must be one, and no column may be an error or a label; then the lines
of each CLEAN_SOURCE, which brismore must assemble without an error: no column may be an error.
Usage: check_vim_syntax.py VIM EDITORS_VIM_DIR BRISMORE [CLEAN_SOURCE...]"""
import subprocess
import sys
import tempfile
from pathlib import Path

# A source line and the syntax group expected at some of its columns (1-based, as the
# assembler counts them for a line of blanks; a tab is one column here); "" is no group.
CASES = [
    ("LOOP          DJNZ LOOP               ; count down B",
     [(1, "brismoreLabel"), (14, ""), (15, "brismoreMnemonic"), (20, "brismoreOperandLabel"),
      (39, "brismoreComment")]),
    ("SCREEN        EQU  #4000", [(1, "brismoreLabel"), (15, "brismoreDirective"), (20, "brismoreOperandHex")]),
    ("              LD   A,(IX-128)",
     [(20, "brismoreOperandRegister"), (21, ""), (23, "brismoreOperandRegister"), (26, "brismoreOperandDecimal")]),
    ("              JP   NZ,$+3", [(20, "brismoreOperandCondition"), (23, "brismoreOperandLocation")]),
    ("              EX   AF,AF'", [(23, "brismoreOperandRegister"), (25, "brismoreOperandRegister")]),
    ("              LD   B,SET7(IY-1)", [(22, "brismoreOperandMnemonic"), (27, "brismoreOperandRegister")]),
    ("              LD   DE,A$[\\]^`1", [(23, "brismoreOperandLabel"), (30, "brismoreOperandLabel")]),
    ("              DEFB #ff", [(20, "brismoreOperandError")]),
    ("              DEFB 12A", [(20, "brismoreOperandError")]),
    ("              NOP  ; column 20", [(15, "brismoreMnemonic"), (20, "brismoreComment")]),
    ("FILL\tLD\tA,B", [(1, "brismoreLabel"), (6, "brismoreMnemonic"), (9, "brismoreOperandRegister")]),
    ("NEXT\tDJNZ NEXT", [(6, "brismoreMnemonic"), (11, "brismoreOperandLabel")]),
    ("; a comment line: LD A,B", [(1, "brismoreComment"), (20, "brismoreComment")]),
    ("ALONE ; a label and a comment", [(1, "brismoreLabel"), (7, "brismoreComment")]),
    ("   BAD        NOP", [(4, "brismoreError"), (15, "brismoreMnemonic")]),
    ("               NOP", [(16, "brismoreError")]),
    ("              ld   a,b", [(15, "brismoreError")]),
    ("1ABEL         NOP", [(1, "brismoreError")]),
    ("*A+ ; Amstrad timing", [(1, "brismoreControl"), (3, "brismoreControl"), (5, "brismoreComment")]),
    ("*H Main loop ; all of it is the heading", [(2, "brismoreControl"), (4, "brismoreHeading"), (15, "brismoreHeading")]),
    ("*X", [(1, "brismoreControlError")]),
    ("*HNo blank", [(1, "brismoreControlError")]),
    # The extended language's words and forms, highlighted in every source.
    ("              OPT  EXTENDED           ; opts in",
     [(15, "brismoreDirective"), (20, "brismoreOption"), (27, "brismoreOption"), (39, "brismoreComment")]),
    ("\tOPT\tEXTENDED", [(2, "brismoreDirective"), (6, "brismoreOption")]),
    ("FIRST         OPT  EXTENDED", [(15, "brismoreDirective"), (20, "brismoreOperandLabel")]),
    ("*I inc/routines.asm", [(1, "brismoreControl"), (2, "brismoreControl"), (4, "brismoreFileName"), (19, "brismoreFileName")]),
    ("*I my file.asm ; all of it  ", [(4, "brismoreFileName"), (16, "brismoreFileName"), (26, "brismoreFileName"), (27, "")]),
    ("*I", [(1, "brismoreControlError")]),
    ("*I   ", [(1, "brismoreControlError")]),
    ("*Iname.asm", [(1, "brismoreControlError")]),
    ("BUFFER        DEFS 256,#FF", [(15, "brismoreDirective"), (20, "brismoreOperandDecimal"), (23, ""), (24, "brismoreOperandHex")]),
    ('MESSAGE       DEFM "HELLO, WORLD; BYE" ; a comment',
     [(15, "brismoreDirective"), (20, "brismoreOperandString"), (27, "brismoreOperandString"), (33, "brismoreOperandString"),
      (38, "brismoreOperandString"), (40, "brismoreComment")]),
    ("              DEFM 'IT''S',\"SAY \"\"HI\"\"\"",
     [(20, "brismoreOperandString"), (23, "brismoreStringQuote"), (26, "brismoreOperandString"), (27, ""),
      (28, "brismoreOperandString"), (32, "brismoreOperandString"), (37, "brismoreStringQuote"), (39, "brismoreOperandString")]),
    ("FONT          INCB \"font file.bin\",8,768", [(15, "brismoreDirective"), (25, "brismoreOperandString"), (36, "brismoreOperandDecimal")]),
    ('              DEFM "NO END ; not a comment', [(20, "brismoreOperandError"), (28, "brismoreOperandError")]),
    ("              DEFM 'AB''", [(20, "brismoreOperandError")]),
    ("              LD   A,'A'", [(22, "brismoreOperandCharacter"), (24, "brismoreOperandCharacter")]),
    ("              CP   ';'                ; a semicolon in quotes",
     [(20, "brismoreOperandCharacter"), (21, "brismoreOperandCharacter"), (39, "brismoreComment")]),
    ("              LD   A,''''", [(22, "brismoreOperandCharacter"), (23, "brismoreStringQuote")]),
    ('              LD   A,"A"|#20', [(22, "brismoreOperandCharacter"), (25, "brismoreOperandOperator"), (26, "brismoreOperandHex")]),
    ("              EX   AF,AF'             ; a comment", [(23, "brismoreOperandRegister"), (25, "brismoreOperandRegister"), (39, "brismoreComment")]),
    ("              LD   A,%10100101", [(22, "brismoreOperandBinary"), (30, "brismoreOperandBinary")]),
    ("              LD   A,%102", [(22, "brismoreOperandError")]),
    ("              LD   HL,0x4000+0XffFF",
     [(23, "brismoreOperandHex"), (29, "brismoreOperandOperator"), (30, "brismoreOperandHex"), (35, "brismoreOperandHex")]),
    ("              LD   HL,0x12G4", [(23, "brismoreOperandError")]),
    ("              DEFW #FFFFFFFF>>16+0x00000000FFFF",
     [(20, "brismoreOperandHex"), (29, "brismoreOperandOperator"), (31, "brismoreOperandDecimal"), (34, "brismoreOperandHex")]),
    ("              DEFW #100000000+0x100000000", [(20, "brismoreOperandError"), (31, "brismoreOperandError")]),
    ("              LD   HL,SCREEN+Y*32+X/8",
     [(23, "brismoreOperandLabel"), (29, "brismoreOperandOperator"), (31, "brismoreOperandOperator"), (36, "brismoreOperandOperator")]),
    ("              LD   A,(2+3)*4", [(27, "brismoreOperandOperator"), (28, "brismoreOperandDecimal")]),
    ("              DEFB ~MASK&#FF^FLAGS|1<<7",
     [(20, "brismoreOperandOperator"), (21, "brismoreOperandLabel"), (25, "brismoreOperandOperator"), (26, "brismoreOperandHex"),
      (29, "brismoreOperandOperator"), (30, "brismoreOperandLabel"), (35, "brismoreOperandOperator"),
      (37, "brismoreOperandOperator"), (39, "brismoreOperandDecimal")]),
    ("              DEFW (A)^B,5^3",
     [(21, "brismoreOperandRegister"), (23, "brismoreOperandOperator"), (26, "brismoreOperandDecimal"),
      (27, "brismoreOperandOperator"), (28, "brismoreOperandDecimal")]),
    ("              DEFB A^B", [(20, "brismoreOperandLabel"), (21, "brismoreOperandLabel"), (22, "brismoreOperandLabel")]),
    ("              LD   A,1<2", [(23, "brismoreOperandError")]),
    (".LOOP         DJNZ .LOOP", [(1, "brismoreLocalLabel"), (20, "brismoreOperandLocalLabel"), (24, "brismoreOperandLocalLabel")]),
    (".DONE ; a local label alone", [(1, "brismoreLocalLabel"), (5, "brismoreLocalLabel"), (7, "brismoreComment")]),
    ("              JP   MAIN.LOOP", [(20, "brismoreOperandLabel"), (24, "brismoreOperandLabel"), (25, "brismoreOperandLabel")]),
    ("              LD   A,(IX+.OFFSET)", [(23, "brismoreOperandRegister"), (26, "brismoreOperandLocalLabel")]),
    ("              JP   LOOP.B.C", [(20, "brismoreOperandError"), (26, "brismoreOperandError")]),
    ("              JP   .5", [(20, "brismoreOperandError")]),
    ("              LD   A,A.B", [(22, "brismoreOperandLabel"), (24, "brismoreOperandLabel")]),
    (".5X           NOP", [(1, "brismoreError")]),
    ("A.B           NOP", [(1, "brismoreError")]),
]

DUMP = ('call writefile([&filetype, &fileformat, &vartabstop, &iskeyword] + map(range(1, line("$")), '
        '{_, l -> join(map(range(1, col([l, "$"]) - 1), '
        '{_, c -> synIDattr(synID(l, c, 1), "name")}), "|")}), $DUMP_FILE)')


def instruction_lines(brismore):
    """Each form as a source line, its value positions filled the way a person writes them."""
    listing = subprocess.run([brismore, "--instructions"], check=True, capture_output=True, text=True).stdout
    lines = []
    for form in listing.splitlines():
        mnemonic, operand = form.split("\t")[:2]
        operand = operand.replace("%%", "+5").replace("&&&&", "#1234").replace("&&", "#12").replace("^^", "$+2")
        lines.append(f"{' ' * 14}{mnemonic:<5}{operand}")
    return lines


def instruction_faults(line, groups):
    faults = [] if groups[14] == "brismoreMnemonic" else [f"mnemonic is {groups[14]!r}"]
    faults += sorted({group for group in groups if group.endswith("Error") or group == "brismoreOperandLabel"})
    return [f"{line.strip()!r}: {', '.join(faults)}"] if faults else []


def clean_lines(brismore, sources):
    """The lines of sources that brismore assembles without an error, and a fault for each that
    it does not."""
    lines, faults = [], []
    for source in sources:
        with tempfile.TemporaryDirectory() as output:
            run = subprocess.run([brismore, "-q", "-o", output, source], capture_output=True, text=True)
        if run.returncode != 0:
            faults.append(f"{source}: brismore reports errors: {run.stdout}{run.stderr}")
        lines += [(f"{source}:{number}", line) for number, line in enumerate(Path(source).read_text().splitlines(), 1)]
    return lines, faults


def main(vim, vim_dir, brismore, *clean_sources):
    forms = instruction_lines(brismore)
    clean, faults = clean_lines(brismore, clean_sources)
    with tempfile.TemporaryDirectory() as tmp:
        source = Path(tmp, "prog.asm")
        source.write_bytes(b"".join(line.encode() + b"\r\n" for line in
                                   [text for text, _ in CASES] + forms + [text for _, text in clean]))
        dump = Path(tmp, "dump")
        subprocess.run([vim, "-N", "-u", "NONE", "-i", "NONE", "-n", "-es",
                        "--cmd", f"set runtimepath^={vim_dir}", "-c", "filetype plugin on", "-c", "syntax on",
                        "-c", f"edit {source}", "-c", DUMP, "-c", "qall!"],
                       check=True, stdin=subprocess.DEVNULL, env={"DUMP_FILE": str(dump), "HOME": tmp})
        filetype, fileformat, tabstops, word, *lines = dump.read_text().split("\n")[:-1]
    faults += [f"{name} is {got!r}, not {want!r}" for name, got, want in
               [("file type", filetype, "brismore"), ("file format", fileformat, "dos"),
                ("tab stops", tabstops, "14,5,15,1"), ("word characters", word, "@,48-57,_,36,46,91-94,96")]
               if got != want]
    lines = [groups.split("|") for groups in lines]
    for (text, expected), groups in zip(CASES, lines):
        faults += [f"{text!r} column {col}: {groups[col - 1]!r}, not {want!r}"
                   for col, want in expected if groups[col - 1] != want]
    for line, groups in zip(forms, lines[len(CASES):]):
        faults += instruction_faults(line, groups)
    for (where, text), groups in zip(clean, lines[len(CASES) + len(forms):]):
        faults += [f"{where}: {text!r} column {col}: {group!r}"
                   for col, group in enumerate(groups, 1) if group.endswith("Error")][:1]
    print("\n".join(faults) or f"{len(CASES)} lines, {len(forms)} instruction forms and {len(clean)} lines of "
                               f"{len(clean_sources)} clean sources highlighted as expected")
    return 1 if faults or len(lines) != len(CASES) + len(forms) + len(clean) else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
