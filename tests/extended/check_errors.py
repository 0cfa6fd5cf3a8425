#!/usr/bin/env python3
"""Every error path of the extended language, and the strict language left as it was.

Each case writes its files into a directory of its own, runs `brismore -q` there and compares the
exit status and standard error line for line: `FILE:LINE: error N: TEXT` with FILE as it was
opened (the name as written, joined to the folder of the file that names it, or to the -I folder
it was found in), and under an *I that failed the chain of lines that included its file,
`  included from FILE:LINE`, innermost first. Every file the case wrote must be unchanged
afterwards; some cases name files that must not exist, or bytes the object file must hold.

The sections: *I (missing files, cycles, depth, names), INCB, values that size a line (the
first-pass rule for EQU), local labels, errors of expressions, OPT, bytes past #FFFF, diagnostics
and warnings in included files, the refusal to overwrite a file the run read, and strict sources.

Usage: check_errors.py BRISMORE [TEXT...]   (runs the cases whose names hold one of the TEXTs)
"""

import os
import sys
import tempfile
from dataclasses import dataclass, field
from pathlib import Path
from typing import Dict, List, Optional, Tuple, Union

from extended_support import OPT_EXTENDED, Results, image_bytes, line, read_intel_hex, run

TEXTS = {
    1: "An index register is not followed by a plus or minus sign.",
    3: "Command not recognised.",
    5: "Line contains an illegal character.",
    4: "Label defined more than once.",
    6: "The label has not been defined.",
    9: "An index register offset that should evaluate to between -128 and 127 does not.",
    10: "An expression that should evaluate to between -#80 and #FF does not.",
    11: "An expression that should evaluate to between -#8000 and #FFFF does not.",
    14: "Illegal characters after command.",
    16: "Expression not valid.",
    17: "Illegal operand.",
    19: "Label contains illegal characters.",
    20: "Unrecognised mnemonic or directive.",
    21: "There is an illegal character in the decimal number.",
    40: "OPT is allowed only as the first statement of a source.",
    41: "The included file could not be read.",
    42: "A file includes itself.",
    43: "Files are included more than 32 deep.",
    44: "The binary file could not be read.",
    45: "The range is not inside the binary file.",
    46: "A value that sizes a line is not known in the first pass.",
    47: "The bytes would run past #FFFF.",
    48: "A string has no closing quote.",
    49: "A string of more than one character is not a value.",
    50: "Division by zero.",
    51: "A shift count is outside 0 to 31.",
    54: "A local label has no label above it to belong to.",
    56: "A file name is missing.",
    57: "A count or length is negative.",
}


def err(file, number, code):
    return f"{file}:{number}: error {code}: {TEXTS[code]}"


def via(file, number):
    return f"  included from {file}:{number}"


def extended(*lines):
    return [OPT_EXTENDED, *lines]


def nop(label=""):
    return line(label, "NOP")


BINARY = bytes(range(8))  # f.bin


@dataclass
class Case:
    name: str
    files: Dict[str, Union[List[str], bytes]]  # the main file is M.asm unless `main` says
    stderr: List[str]
    status: int = 1
    main: str = "M.asm"
    options: Tuple[str, ...] = ()
    absent: Tuple[str, ...] = ()  # files the run must not leave
    image: Optional[Dict[int, List[int]]] = None  # address -> bytes the object file holds there
    links: Dict[str, str] = field(default_factory=dict)  # symbolic links: name -> target


CASES: List[Case] = []


def add(*args, **kwargs):
    CASES.append(Case(*args, **kwargs))


# --- *I ----------------------------------------------------------------------------------------

add("missing included file", {"M.asm": extended("*I nothere.asm", nop())}, [err("M.asm", 2, 41)])
add("missing file named by an included file",
    {"M.asm": extended(nop(), "*I a.asm"), "a.asm": [nop(), "*I missing.asm"]},
    [err("a.asm", 2, 41), via("M.asm", 3)])
add("a folder is no source file", {"M.asm": extended("*I sub"), "sub/x.asm": [nop()]},
    [err("M.asm", 2, 41)])
add("names as opened, from the main file's folder",
    {"src/M.asm": extended("*I inc/a.asm"), "src/inc/a.asm": [nop(), "*I b.asm"],
     "src/inc/b.asm": [line("", "LD", "A,UNDEF"), "*I gone.asm"]},
    [err("src/inc/b.asm", 1, 6), err("src/inc/b.asm", 2, 41), via("src/inc/a.asm", 2),
     via("src/M.asm", 2)], main="src/M.asm")
add("trailing blanks after the name are dropped",
    {"M.asm": extended("*I a.asm   "), "a.asm": [line("", "LD", "A,UNDEF")]},
    [err("a.asm", 1, 6)])
add("found through -I", {"M.asm": extended("*I lib.asm"), "libs/lib.asm": [line("", "LD", "A,UNDEF")]},
    [err("libs/lib.asm", 1, 6)], options=("-I", "libs"))
add("-I folders in order",
    {"M.asm": extended("*I x.asm"), "one/y.asm": [nop()], "two/x.asm": [line("", "LD", "A,UNDEF")],
     "three/x.asm": [nop()]},
    [err("two/x.asm", 1, 6)], options=("-I", "one", "--include", "two", "-Ithree"))
add("beside the naming file before -I",
    {"M.asm": extended("*I lib.asm"), "lib.asm": [nop()], "libs/lib.asm": [line("", "LD", "A,UNDEF")]},
    [], status=0, options=("--include=libs",))
add("an included file's name is looked for beside it, not beside the main file",
    {"M.asm": extended("*I sub/a.asm"), "sub/a.asm": ["*I b.asm"], "b.asm": [nop()]},
    [err("sub/a.asm", 1, 41), via("M.asm", 2)])
add("a file that includes itself",
    {"M.asm": extended(nop(), "*I a.asm"), "a.asm": [nop(), "*I a.asm"]},
    [err("a.asm", 2, 42), via("M.asm", 3)])
add("a cycle through another file",
    {"M.asm": extended("*I a.asm"), "a.asm": ["*I b.asm"], "b.asm": [nop(), "*I a.asm"]},
    [err("b.asm", 2, 42), via("a.asm", 1), via("M.asm", 2)])
add("a cycle back to the main file", {"M.asm": extended("*I a.asm"), "a.asm": ["*I M.asm"]},
    [err("a.asm", 1, 42), via("M.asm", 2)])
add("a cycle through another name of the same file",
    {"M.asm": extended("*I a.asm"), "a.asm": ["*I ./link.asm"]},
    [err("a.asm", 1, 42), via("M.asm", 2)], links={"link.asm": "a.asm"})
add("the same file twice is no cycle",
    {"M.asm": extended("*I a.asm", "*I a.asm"), "a.asm": [line("", "DEFB", "1")]}, [], status=0)
DEEPEST = {f"d{n}.asm": [f"*I d{n + 1}.asm"] for n in range(1, 32)}
add("32 files deep", {"M.asm": extended("*I d1.asm"), **DEEPEST, "d32.asm": [nop()]}, [], status=0)
add("33 files deep",
    {"M.asm": extended("*I d1.asm"), **DEEPEST, "d32.asm": ["*I d33.asm"], "d33.asm": [nop()]},
    [err("d32.asm", 1, 43)] + [via(f"d{n}.asm", 1) for n in range(31, 0, -1)] + [via("M.asm", 2)])
add("a lone carriage return in an included file",
    {"M.asm": extended(nop(), "*I a.asm"), "a.asm": b"              NOP\r\n              NOP\rX\n"},
    ["a.asm:2: fatal error 29: Carriage return not followed by line feed in source file"], status=2,
    absent=("M.obj", "M.lst"))
add("*I without a name", {"M.asm": extended("*I", "*I    ")}, [err("M.asm", 2, 56), err("M.asm", 3, 56)])
add("*I without its blank", {"M.asm": extended("*Ia.asm"), "a.asm": [nop()]}, [err("M.asm", 2, 3)])

# --- INCB --------------------------------------------------------------------------------------

add("missing binary file", {"M.asm": extended(line("", "INCB", '"none.bin"'))}, [err("M.asm", 2, 44)])
add("binary file beside the naming file only",
    {"M.asm": extended("*I sub/a.asm"), "sub/a.asm": [line("", "INCB", '"f.bin"')], "f.bin": BINARY},
    [err("sub/a.asm", 1, 44)])
add("INCB ranges outside the file",
    {"M.asm": extended(line("", "INCB", '"f.bin",9'), line("", "INCB", '"f.bin",5,4'),
                       line("", "INCB", '"f.bin",8,1'), line("", "INCB", '"f.bin",8,0'),
                       line("", "INCB", '"f.bin",-1'), line("", "INCB", '"f.bin",0,-1'),
                       line("", "INCB", '"f.bin",0,9')),
     "f.bin": BINARY},
    [err("M.asm", 2, 45), err("M.asm", 3, 45), err("M.asm", 4, 45), err("M.asm", 6, 57),
     err("M.asm", 7, 57), err("M.asm", 8, 45)])
add("INCB names", {"M.asm": extended(line("", "INCB", "f.bin"), line("", "INCB", '""'),
                                     line("", "INCB", '"f.bin'), line("", "INCB", '"f.bin",1,2,3'),
                                     line("", "INCB"), line("", "INCB", comment="; no name")),
                   "f.bin": BINARY},
    [err("M.asm", 2, 56), err("M.asm", 3, 56), err("M.asm", 4, 48), err("M.asm", 5, 16),
     err("M.asm", 6, 56), err("M.asm", 7, 56)])
add("the new directives without an operand",
    {"M.asm": extended(line("", "DEFS"), line("", "DEFM"), line("", "DEFS", comment="; none"),
                       line("", "OPT"))},
    [err("M.asm", 2, 16), err("M.asm", 3, 16), err("M.asm", 4, 16), err("M.asm", 5, 40)])

# --- Values that size a line -------------------------------------------------------------------

add("DEFS with a label further down", {"M.asm": extended(line("", "DEFS", "LATER"), nop("LATER"))},
    [err("M.asm", 2, 46)])
add("DEFS with an EQU above that depends on a label further down",
    {"M.asm": extended(line("EV", "EQU", "LATER-1"), line("", "DEFS", "EV"), nop("LATER"))},
    [err("M.asm", 3, 46)])
add("DEFS with an EQU above that depends on such an EQU",
    {"M.asm": extended(line("EV", "EQU", "LATER+1"), line("FV", "EQU", "EV+1"), line("", "DEFS", "FV,1"),
                       nop("LATER"))},
    [err("M.asm", 4, 46)])
add("DEFS with an EQU further down", {"M.asm": extended(line("", "DEFS", "K"), line("K", "EQU", "3"))},
    [err("M.asm", 2, 46)])
add("DEFS with an undefined label", {"M.asm": extended(line("", "DEFS", "NOWHERE"))},
    [err("M.asm", 2, 6)])
add("DEFS with an EQU out of range", {"M.asm": extended(line("K", "EQU", "70000"), line("", "DEFS", "K"))},
    [err("M.asm", 2, 11), err("M.asm", 3, 46)])
add("INCB offset and length from further down",
    {"M.asm": extended(line("EV", "EQU", "LATER"), line("", "INCB", '"f.bin",LATER'),
                       line("", "INCB", '"f.bin",0,EV'), nop("LATER")),
     "f.bin": BINARY},
    [err("M.asm", 3, 46), err("M.asm", 4, 46)])
add("counts beyond memory",
    {"M.asm": extended(line("", "DEFS", "70000"), line("", "DEFS", "4294967295"),
                       line("", "INCB", '"f.bin",4294967295'), line("", "DEFS", "2,256")),
     "f.bin": BINARY},
    [err("M.asm", 2, 47), err("M.asm", 3, 47), err("M.asm", 4, 45), err("M.asm", 5, 10)])
add("negative DEFS count", {"M.asm": extended(line("", "DEFS", "-1"))}, [err("M.asm", 2, 57)])
# Values known in the first pass: numbers, "$", labels above, EQUs above of such values (also
# across an included file); a later EQU chain still settles as in the strict language.
add("values known in the first pass",
    {"M.asm": extended(line("", "ORG", "#8000"), nop("LA"), line("K", "EQU", "3"),
                       line("EV", "EQU", "K*2+LA-LA", "; 6"), line("", "DEFS", "EV,#11"),
                       nop("LB"), "*I values.asm", line("", "DEFS", "FV,#22"), nop("LC"),
                       line("LH", "EQU", "$", "; LC+1"), line("", "DEFS", "LH-LC,#33"),
                       line("", "INCB", '"f.bin",K,EV-K', "; 3 bytes from 3"),
                       line("", "DEFW", "LB,LC,LH,LAST,NEXT"),
                       line("LAST", "EQU", "NEXT-1"), line("NEXT", "EQU", "3")),
     "values.asm": [line("FV", "EQU", "LB-LA+1", "; 8")],
     "f.bin": BINARY},
    [], status=0,
    image={0x8000: [0], 0x8001: [0x11] * 6, 0x8007: [0], 0x8008: [0x22] * 8, 0x8010: [0],
           0x8011: [0x33], 0x8012: [3, 4, 5],
           0x8015: [0x07, 0x80, 0x10, 0x80, 0x11, 0x80, 2, 0, 3, 0]})
add("EQU defined twice keeps its first value",
    {"M.asm": extended(line("", "ORG", "#8000"), line("K", "EQU", "3"), line("K", "EQU", "9"),
                       line("", "DEFS", "K,1"), line("", "DEFB", "#AA"))},
    [err("M.asm", 4, 4)], image=None)

# --- Local labels --------------------------------------------------------------------------------

add("local label with no owner", {"M.asm": extended(nop(".LOOP"), line("", "JR", ".LOOP"))},
    [err("M.asm", 2, 54), err("M.asm", 3, 54)])
add("local label used before any owner",
    {"M.asm": extended(line("", "JR", ".X"), nop("MAIN"), nop(".X"))}, [err("M.asm", 2, 54)])
add("local label of another owner",
    {"M.asm": extended(nop("ONE"), nop(".L"), line("TWO", "JR", ".L"), line("", "JR", "ONE.L"))},
    [err("M.asm", 4, 6)])
add("a label above in an including file owns an included file's local labels",
    {"M.asm": extended(line("", "ORG", "#8000"), nop("MAIN"), "*I a.asm", line("", "DEFW", "MAIN.X")),
     "a.asm": [nop(".X")]},
    [], status=0, image={0x8000: [0, 0, 0x01, 0x80]})
add("EQU labels own local labels",
    {"M.asm": extended(line("", "ORG", "#8000"), line("K", "EQU", "5"), nop(".X"),
                       line("", "DEFW", ".X,K.X"))},
    [], status=0, image={0x8000: [0, 0, 0x80, 0, 0x80]})
add("labels with ^ or an inner dot",
    {"M.asm": extended(nop("A^B"), nop("A.B"), nop("OK"))},
    [err("M.asm", 2, 19), err("M.asm", 3, 19)])

# --- Errors of expressions -------------------------------------------------------------------------

add("division by zero",
    {"M.asm": extended(line("", "DEFB", "1/0"), line("", "DEFS", "1/0"), line("", "LD", "A,1/(1-1)"))},
    [err("M.asm", 2, 50), err("M.asm", 3, 50), err("M.asm", 4, 50)])
add("shift out of range",
    {"M.asm": extended(line("", "DEFW", "1<<32"), line("", "DEFS", "1>>-1"), line("", "LD", "A,1<<99"))},
    [err("M.asm", 2, 51), err("M.asm", 3, 51), err("M.asm", 4, 51)])
add("string without its closing quote",
    {"M.asm": extended(line("", "DEFM", '"abc'), line("", "DEFB", "1,'x"),
                       line("", "LD", "A,'x"), line("", "DEFM", '"it""s'))},
    [err("M.asm", 2, 48), err("M.asm", 2, 16), err("M.asm", 3, 48), err("M.asm", 3, 16),
     err("M.asm", 4, 48), err("M.asm", 5, 48), err("M.asm", 5, 16)])
add("a string of two characters as a value",
    {"M.asm": extended(line("", "DEFW", '"AB"'), line("", "LD", "A,'AB'"))},
    [err("M.asm", 2, 49), err("M.asm", 2, 16), err("M.asm", 3, 49)])

add("no indirect form: no fallback to a value",
    {"M.asm": extended(line("", "JR", "(5)"), line("", "DJNZ", "(2+3)"), line("", "JP", "(5)"),
                       line("", "LD", "A,(IX+(1<<7))"), line("", "LD", "A,(IX)"))},
    [err("M.asm", 2, 17), err("M.asm", 3, 17), err("M.asm", 4, 17), err("M.asm", 5, 9),
     err("M.asm", 6, 1)])

# --- OPT -----------------------------------------------------------------------------------------

add("a second OPT", {"M.asm": extended(nop(), OPT_EXTENDED)}, [err("M.asm", 3, 40)])
add("OPT EXTENDED twice at the top", {"M.asm": extended(OPT_EXTENDED)}, [err("M.asm", 2, 40)])
add("OPT after comment and blank lines opts in",
    {"M.asm": ["; a comment", "", "     ; another", OPT_EXTENDED + " ; the language",
               line("", "DEFS", "2")]}, [], status=0)
add("OPT EXTENDED written with tabs opts in", {"M.asm": ["\tOPT\tEXTENDED", line("", "DEFS", "2")]},
    [], status=0)
add("OPT EXTENDED as an included file's first statement does nothing",
    {"M.asm": extended("*I a.asm"), "a.asm": ["; alone or included", "", OPT_EXTENDED, nop()]},
    [], status=0)
add("OPT in an included file after a statement",
    {"M.asm": extended("*I a.asm"), "a.asm": [nop(), OPT_EXTENDED]}, [err("a.asm", 2, 40)])
add("an included file is read in the includer's language",
    {"M.asm": extended("*I a.asm"), "a.asm": [line("", "DEFS", "1"), line("", "DEFB", "1+2*3")]},
    [], status=0)

# --- Bytes past #FFFF ----------------------------------------------------------------------------

add("bytes past #FFFF",
    {"M.asm": extended(line("", "ORG", "#FFFE"), line("", "DEFS", "3"),
                       line("", "ORG", "#FFFE"), line("", "DEFM", '"abc"'),
                       line("", "ORG", "#FFFE"), line("", "DEFB", "1,2,3"),
                       line("", "ORG", "#FFFE"), line("", "INCB", '"f.bin"'),
                       line("", "ORG", "#FFFF"), line("", "DEFW", "1"),
                       line("", "ORG", "#FFFE"), line("", "DEFS", "2")),
     "f.bin": BINARY},
    [err("M.asm", 3, 47), err("M.asm", 5, 47), err("M.asm", 7, 47), err("M.asm", 9, 47),
     err("M.asm", 11, 47)])

# --- Diagnostics in included files -----------------------------------------------------------------

add("errors and warnings name the included file's line",
    {"M.asm": extended(line("", "ORG", "#8000"), "*I a.asm", line("", "ORG", "#8000"), nop(),
                       line("", "LD", "A,300")),
     "a.asm": ["; first", line("", "DEFB", "1"), line("", "LD", "A,UNDEF")]},
    [err("a.asm", 3, 6), err("M.asm", 6, 10),
     "M.asm:5: warning: bytes #8000-#8002 replace those of line a.asm:2"])

# --- Outputs that would replace a file the run read ------------------------------------------------

REFUSED = "brismore: {file}: {code} The {kind} file could not be created (it would overwrite {what})"
add("the object file would replace an INCB file",
    {"M.asm": extended(line("", "INCB", '"M.obj"')), "M.obj": b"not an object file"},
    [REFUSED.format(file="M.obj", code=25, kind="object", what="a binary file")], status=2,
    absent=("M.lst",))
add("the listing would replace an included file",
    {"M.asm": extended("*I M.lst"), "M.lst": [nop()]},
    [REFUSED.format(file="M.lst", code=28, kind="listing", what="an included file")], status=2,
    absent=("M.obj",))
add("the object file would replace an included file through a link",
    {"M.asm": extended("*I inc.asm"), "inc.asm": [nop()]},
    [REFUSED.format(file="out/M.obj", code=25, kind="object", what="an included file")], status=2,
    options=("-o", "out"), links={"out/M.obj": "../inc.asm"}, absent=("out/M.lst",))
add("a further format would replace an INCB file",
    {"M.asm": extended(line("", "INCB", '"M.bin"')), "M.bin": BINARY},
    ["brismore: M.bin: --emit bin would overwrite a binary file"], status=2,
    options=("--emit", "bin"), absent=("M.obj", "M.lst"))

# --- Strict sources ------------------------------------------------------------------------------

add("strict: *I is no command", {"M.asm": ["*I a.asm", nop()], "a.asm": [line("", "LD", "A,UNDEF")]},
    [err("M.asm", 1, 3), err("M.asm", 1, 14)])
add("strict: the new directives are unknown",
    {"M.asm": [nop(), OPT_EXTENDED, line("", "DEFS", "3"), line("", "DEFM", '"A"'),
               line("", "INCB", '"f.bin"')], "f.bin": BINARY},
    [e for n in (2, 3, 4, 5) for e in (err("M.asm", n, 20), err("M.asm", n, 5))])
add("strict: a control line is a first statement",
    {"M.asm": ["*E", OPT_EXTENDED, line("", "DEFS", "3")]},
    [e for n in (2, 3) for e in (err("M.asm", n, 20), err("M.asm", n, 5))])
add("strict: OPT of another word, or in other columns",
    {"M.asm": [line("", "OPT", "EXTENDED2"), line("", "DEFS", "3")]},
    [e for n in (1, 2) for e in (err("M.asm", n, 20), err("M.asm", n, 5))])
add("strict: OPT EXTENDED followed by more than a comment",
    {"M.asm": [OPT_EXTENDED + ";", line("", "DEFS", "3")]},
    [e for n in (1, 2) for e in (err("M.asm", n, 20), err("M.asm", n, 5))])
add("strict: one operator",
    {"M.asm": [line("X", "EQU", "1"), line("Y", "EQU", "2"), line("ZZ", "EQU", "3"),
               line("", "DEFW", "X-Y-ZZ"), line("", "DEFB", "5*2"), line("A^B", "NOP")]},
    [err("M.asm", 4, 16), err("M.asm", 4, 16), err("M.asm", 5, 21), err("M.asm", 5, 16)])


# --- The runs ------------------------------------------------------------------------------------


def write_files(directory, case):
    written = {}
    for name, content in case.files.items():
        path = directory / name
        path.parent.mkdir(parents=True, exist_ok=True)
        data = content if isinstance(content, bytes) else "".join(
            f"{text}\n" for text in content).encode("latin-1")
        path.write_bytes(data)
        written[name] = data
    for name, target in case.links.items():
        (directory / name).parent.mkdir(parents=True, exist_ok=True)
        os.symlink(target, directory / name)
    return written


def check(brismore, directory, case, results):
    written = write_files(directory, case)
    status, stderr = run(brismore, directory, case.main, *case.options)
    got = stderr.splitlines()
    shown = "\n    ".join(got)
    results.check(status == case.status and got == case.stderr,
                  f"{case.name}: status {status} (expected {case.status}), standard error:\n    {shown}")
    for name, data in written.items():
        results.check((directory / name).read_bytes() == data, f"{case.name}: {name} changed")
    for name in case.absent:
        results.check(not (directory / name).exists(), f"{case.name}: {name} was left")
    if case.image is not None:
        stem = Path(case.main).with_suffix(".obj")
        if not (directory / stem).exists():
            results.check(False, f"{case.name}: no object file")
            return
        image = read_intel_hex(directory / stem)
        for address, expected in case.image.items():
            placed = image_bytes(image, address, len(expected))
            results.check(placed == expected, f"{case.name}: at #{address:04X} {placed}, expected {expected}")


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    brismore = str(Path(sys.argv[1]).resolve())
    wanted = sys.argv[2:]
    results = Results()
    with tempfile.TemporaryDirectory() as work:
        for number, case in enumerate(CASES):
            if wanted and not any(text in case.name for text in wanted):
                continue
            directory = Path(work) / str(number)
            directory.mkdir()
            check(brismore, directory, case, results)
    return results.finish("extended errors")


if __name__ == "__main__":
    sys.exit(main())
