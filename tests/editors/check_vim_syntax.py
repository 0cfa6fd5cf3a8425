#!/usr/bin/env python3
"""Opens a Brismore source (CR LF line ends) in Vim with editors/vim on the runtime path and
checks the file type, the tab stops and the syntax group at chosen columns of each line; then
every instruction form that `brismore --instructions` lists, written as a source line: its
mnemonic must be one, and no column may be an error or a label.
Usage: check_vim_syntax.py VIM EDITORS_VIM_DIR BRISMORE"""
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
]

DUMP = ('call writefile([&filetype, &fileformat, &vartabstop] + map(range(1, line("$")), '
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


def main(vim, vim_dir, brismore):
    forms = instruction_lines(brismore)
    with tempfile.TemporaryDirectory() as tmp:
        source = Path(tmp, "prog.asm")
        source.write_bytes(b"".join(line.encode() + b"\r\n" for line in [text for text, _ in CASES] + forms))
        dump = Path(tmp, "dump")
        subprocess.run([vim, "-N", "-u", "NONE", "-i", "NONE", "-n", "-es",
                        "--cmd", f"set runtimepath^={vim_dir}", "-c", "filetype plugin on", "-c", "syntax on",
                        "-c", f"edit {source}", "-c", DUMP, "-c", "qall!"],
                       check=True, stdin=subprocess.DEVNULL, env={"DUMP_FILE": str(dump), "HOME": tmp})
        filetype, fileformat, tabstops, *lines = dump.read_text().split("\n")[:-1]
    faults = [f"{name} is {got!r}, not {want!r}" for name, got, want in
              [("file type", filetype, "brismore"), ("file format", fileformat, "dos"),
               ("tab stops", tabstops, "14,5,15,1")] if got != want]
    lines = [groups.split("|") for groups in lines]
    for (text, expected), groups in zip(CASES, lines):
        faults += [f"{text!r} column {col}: {groups[col - 1]!r}, not {want!r}"
                   for col, want in expected if groups[col - 1] != want]
    for line, groups in zip(forms, lines[len(CASES):]):
        faults += instruction_faults(line, groups)
    print("\n".join(faults) or f"{len(CASES)} lines and {len(forms)} instruction forms highlighted as expected")
    return 1 if faults or len(lines) != len(CASES) + len(forms) else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
