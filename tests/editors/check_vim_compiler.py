#!/usr/bin/env python3
"""Runs `:compiler brismore` and `:make` in Vim on a source with errors on known lines and
checks the quickfix list that Vim reads from brismore's output: the errors, and a warning for bytes
placed over earlier ones; then on a source with a carriage return without a line feed, whose
fatal error belongs to its line.
Usage: check_vim_compiler.py VIM EDITORS_VIM_DIR BRISMORE"""
import json
import os
import subprocess
import sys
import tempfile
from pathlib import Path

# The source, one line per row, and the errors each line must give (number, text).
LINES = [
    ("; errors on known lines", []),
    ("START         LD   A,UNDEF", [(6, "The label has not been defined.")]),
    ("              FOO  1", [(20, "Unrecognised mnemonic or directive."), (5, "Line contains an illegal character.")]),
    ("              LD   A,B", []),
    ("START         NOP", [(4, "Label defined more than once.")]),
    ("              ORG  #8000", []),
    ("              NOP", []),
    ("              ORG  #8000", []),
    ("              NOP", []),
]
# The warning comes after the errors, once the run has placed every byte.
WARNING = ["prog.asm", 9, "w", -1, "bytes #8000-#8000 replace those of line 7"]

DUMP = ('call writefile([json_encode(map(filter(getqflist(), "v:val.valid"), '
        '{_, e -> [bufname(e.bufnr), e.lnum, e.type, e.nr, e.text]}))], $DUMP_FILE)')


def quickfix_list(vim, vim_dir, brismore, tmp, name):
    """The valid entries of the quickfix list after `:make` on the file `name` in tmp."""
    dump = Path(tmp, "dump")
    env = {"PATH": f"{Path(brismore).resolve().parent}:{os.environ['PATH']}", "HOME": tmp,
           "DUMP_FILE": str(dump)}
    subprocess.run([vim, "-N", "-u", "NONE", "-i", "NONE", "-n", "-es", "--cmd", f"set runtimepath^={vim_dir}",
                    "-c", "compiler brismore", "-c", "silent make",
                    "-c", DUMP, "-c", "qall!", name],
                   cwd=tmp, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, check=True)
    return json.loads(dump.read_text())


def main(vim, vim_dir, brismore):
    with tempfile.TemporaryDirectory() as tmp:
        Path(tmp, "prog.asm").write_text("".join(f"{text}\n" for text, _ in LINES))
        Path(tmp, "cr.asm").write_bytes(b"              NOP\r\n              NOP\r              NOP\r\n")
        problems = quickfix_list(vim, vim_dir, brismore, tmp, "prog.asm")
        problems += quickfix_list(vim, vim_dir, brismore, tmp, "cr.asm")
    expected = [["prog.asm", number, "e", code, text]
                for number, (_, errors) in enumerate(LINES, 1) for code, text in errors]
    expected.append(WARNING)
    expected.append(["cr.asm", 2, "e", 29, "Carriage return not followed by line feed in source file"])
    if problems != expected:
        print(f"quickfix list:\n{json.dumps(problems, indent=1)}\nexpected:\n{json.dumps(expected, indent=1)}")
        return 1
    print(f"{len(expected)} problems in the quickfix list")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
