#!/usr/bin/env python3
"""The data of the extended language: DEFS, DEFM, the lists after DEFB and DEFW, INCB with and
without an offset and a length, and instruction operands holding strings and parentheses.

Part 1: one source holds every case; the object file must hold, at each case's address, the
bytes the test works out itself: the count of the fill byte, the characters of a string (a doubled
quote standing for one, blanks kept, tabs expanded as the reader expands them), the values of a
list, the bytes the test cuts from the binary files it wrote (all 256 byte values, line ends of
every kind, tabs, a long run without a line end).

Part 2: programs whose expressions mean the same in both languages are translated into pasmo's
syntax (Debian's pasmo: ORG, EQU, DEFB, DEFW, DEFM, DEFS, INCBIN, INCLUDE) and assembled by it;
the bytes must be equal. One is a small program of two files and a binary one, the other the
cases of part 1 that pasmo reads alike.

Usage: check_data.py BRISMORE
"""

import random
import subprocess
import sys
import tempfile
from pathlib import Path

from extended_support import (OPT_EXTENDED, Results, diagnostics, expand_tabs, image_bytes,
                              line, read_intel_hex, run, write_source)

ORIGIN = 0x8000


def binary_files():
    """The binary files the source places, by name: bytes a text reader would change."""
    rng = random.Random(5)
    data = (bytes(range(256)) + b"\r\n" + b"x\ry" + b"\n\n" + b"\t tab\t" + b"*I data.bin\n"
            + bytes(rng.choice([b for b in range(256) if b != 10]) for _ in range(700))
            + b"\x1a" + b"no line end at the end")
    return {"data.bin": data, "sub/inner.bin": b"\x00\xff" * 3 + b"\r",
            "incdir/only.bin": b"found through -I", "empty.bin": b"", "crlf.bin": b"AB\r\nCD\n",
            "sub/part.bin": b"\x01\x02\x03"}


def string_bytes(text):
    return list(text.encode("latin-1"))


def word(value):
    return [value & 0xFF, value >> 8 & 0xFF]


def cases(files):
    """(source line, bytes it places as a function of its address) in source order, after a
    prologue that defines START (at ORIGIN), COUNT, FILL, SIZE, OFF and LEN."""
    data = files["data.bin"]
    off, length = 3, 17
    same = lambda placed: (lambda a: placed)  # noqa: E731
    tab_line = line("", "DEFM", '"a') + "\tb\tc\" ; tabs"
    tab_characters = expand_tabs(tab_line)[20:expand_tabs(tab_line).rindex('"')]
    late_tab_line = line("", "DEFM", '"' + "x" * 20) + '\tafter column 35"'
    return [
        # DEFS COUNT and DEFS COUNT,BYTE
        (line("", "DEFS", "0"), same([])),
        (line("", "DEFS", "1"), same([0])),
        (line("", "DEFS", "5,#AA"), same([0xAA] * 5)),
        (line("", "DEFS", "COUNT,FILL"), same([0xAA] * 5)),
        (line("", "DEFS", "3,-1"), same([0xFF] * 3)),
        (line("", "DEFS", "300,7", "; a long fill"), same([7] * 300)),
        (line("", "DEFS", "2,$&255"), lambda a: [a & 0xFF] * 2),
        (line("", "DEFS", "COUNT*2+1,'x'"), same([ord("x")] * 11)),
        (line("", "DEFS", "(1<<3)-8"), same([])),
        (line("", "DEFS", "$-$+2,';'"), same([ord(";")] * 2)),
        # DEFM: the characters' codes, a doubled quote standing for one, blanks and tabs kept
        (line("", "DEFM", '"HELLO"'), same(string_bytes("HELLO"))),
        (line("", "DEFM", "'It''s'"), same(string_bytes("It's"))),
        (line("", "DEFM", '"say ""hi"""'), same(string_bytes('say "hi"'))),
        (line("", "DEFM", "'a \"b\"'"), same(string_bytes('a "b"'))),
        (line("", "DEFM", '"x\'y"'), same(string_bytes("x'y"))),
        (line("", "DEFM", '"two  blanks, a comma"'), same(string_bytes("two  blanks, a comma"))),
        (line("", "DEFM", '"semi;colon"', "; and a comment"), same(string_bytes("semi;colon"))),
        (line("", "DEFM", "'\xe9\x80\xff'"), same([0xE9, 0x80, 0xFF])),
        (line("", "DEFM", '"A"'), same([0x41])),
        (line("", "DEFM", '" "'), same([0x20])),
        (line("", "DEFM", "'" + "0123456789" * 10 + "'"), same(string_bytes("0123456789" * 10))),
        (tab_line, same(string_bytes(tab_characters))),
        (late_tab_line, same(string_bytes(expand_tabs(late_tab_line)[20:-1]))),
        # lists
        (line("", "DEFB", '1,2,"AB",#FF'), same([1, 2, 0x41, 0x42, 0xFF])),
        (line("", "DEFB", "\"A,B\",','"), same(string_bytes("A,B,"))),
        (line("", "DEFB", "'say \"x\"',0"), same(string_bytes('say "x"') + [0])),
        (line("", "DEFB", "-1,255,-128,0"), same([0xFF, 0xFF, 0x80, 0])),
        (line("", "DEFB", "%101,0x1F,'''',\"'\",'\"'"), same([5, 0x1F, 39, 39, 34])),
        (line("", "DEFB", '"",1'), same([1])),
        (line("", "DEFB", "'a;b',0", "; comment"), same(string_bytes("a;b") + [0])),
        (line("", "DEFB", "$&255,$>>8,$&255"), lambda a: [a & 0xFF, a >> 8, a & 0xFF]),
        (line("", "DEFB", "(1+2)*3,-(4)"), same([9, 0xFC])),
        (line("", "DEFW", "START,SIZE,0"), same(word(ORIGIN) + word(len(data)) + [0, 0])),
        (line("", "DEFW", "-1,65535,#8000"), same([0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x80])),
        (line("", "DEFW", "\"A\",'B',''''"), same([0x41, 0, 0x42, 0, 39, 0])),
        (line("", "DEFW", "$,$,$-START"), lambda a: word(a) + word(a) + word(a - ORIGIN)),
        (line("", "DEFW", "(1+2)*3"), same([9, 0])),
        # strings and parentheses in instruction operands
        (line("", "EX", "AF,AF'", "; swap, with ' in the comment"), same([0x08])),
        (line("", "LD", "A,'A'"), same([0x3E, 0x41])),
        (line("", "LD", "A,' '"), same([0x3E, 0x20])),
        (line("", "CP", "';'", "; a semicolon"), same([0xFE, 0x3B])),
        (line("", "LD", "A,(2+3)*4"), same([0x3E, 20])),
        (line("", "LD", "A,(2+3)"), same([0x3A, 5, 0])),
        (line("", "LD", "A,(')')"), same([0x3A, 0x29, 0])),
        (line("", "LD", "A,('(')+1"), same([0x3E, 0x29])),
        (line("", "LD", "HL,(1+1)*(2+2)"), same([0x21, 8, 0])),
        (line("", "LD", "HL,((1+1)*(2+2))"), same([0x2A, 8, 0])),
        (line("", "LD", "(IX+2*3),'A'"), same([0xDD, 0x36, 6, 0x41])),
        (line("", "LD", "A,(IX+(1+2)*2)"), same([0xDD, 0x7E, 6])),
        (line("", "LD", "(IY-COUNT*2),(1+2)*3"), same([0xFD, 0x36, 0xF6, 9])),
        (line("", "OUT", "((#FE)),A"), same([0xD3, 0xFE])),
        # INCB: the whole file, from an offset, a length from an offset
        (line("", "INCB", '"data.bin"'), same(list(data))),
        (line("", "INCB", '"data.bin",5'), same(list(data[5:]))),
        (line("", "INCB", '"data.bin",10,20'), same(list(data[10:30]))),
        (line("", "INCB", "'data.bin',OFF*2,LEN-1"), same(list(data[off * 2:off * 2 + length - 1]))),
        (line("", "INCB", '"data.bin",SIZE'), same([])),
        (line("", "INCB", '"data.bin",SIZE,0'), same([])),
        (line("", "INCB", '"data.bin",0,SIZE'), same(list(data))),
        (line("", "INCB", '"data.bin",SIZE-1,1'), same([data[-1]])),
        (line("", "INCB", '"sub/inner.bin"'), same(list(files["sub/inner.bin"]))),
        (line("", "INCB", '"only.bin"', "; through -I incdir"), same(list(files["incdir/only.bin"]))),
        (line("", "INCB", '"empty.bin"'), same([])),
        (line("", "INCB", '"crlf.bin"'), same(list(files["crlf.bin"]))),
        # an included file's INCB looks beside it first
        ("*I sub/part.asm", same(list(files["sub/part.bin"]) + [0x41])),
        (line("", "DEFB", "1"), same([1])),
    ]


PROLOGUE = [OPT_EXTENDED, line("COUNT", "EQU", "5"), line("FILL", "EQU", "#AA"),
            line("OFF", "EQU", "3"), line("LEN", "EQU", "17"), line("", "ORG", f"#{ORIGIN:X}"),
            line("START", "NOP")]
PART = [line("", "INCB", '"part.bin"'), line("", "DEFM", "'A'")]


def data_prologue(files):
    return PROLOGUE[:1] + [line("SIZE", "EQU", str(len(files["data.bin"])))] + PROLOGUE[1:]


def check_cases(brismore, work, results):
    files = binary_files()
    for name, content in files.items():
        (work / name).parent.mkdir(parents=True, exist_ok=True)
        (work / name).write_bytes(content)
    write_source(work / "sub/part.asm", PART)
    lines = data_prologue(files)
    expected = []
    address = ORIGIN + 1
    for text, bytes_at in cases(files):
        lines.append(text)
        placed = bytes_at(address)
        expected.append((text, address, placed))
        address += len(placed)
    write_source(work / "D.asm", lines)
    status, stderr = run(brismore, work, "D.asm", "-I", "incdir")
    results.check(status == 0 and not diagnostics(stderr), f"the data source fails: {stderr[:3000]}")
    if not (work / "D.obj").exists():
        return
    image = read_intel_hex(work / "D.obj")
    for text, at, placed in expected:
        got = image_bytes(image, at, len(placed))
        shown = lambda bs: " ".join("--" if b is None else f"{b:02X}" for b in bs[:24])  # noqa
        results.check(got == placed, f"{text.strip()!r} at #{at:04X}: placed {shown(got)}, "
                      f"expected {shown(placed)}")
    results.check(sorted(image) == list(range(ORIGIN, address)),
                  f"the object file holds bytes outside #{ORIGIN:04X}-#{address - 1:04X}")
    # The files it read are as they were.
    for name, content in files.items():
        results.check((work / name).read_bytes() == content, f"{name} changed")


# --- pasmo -----------------------------------------------------------------------------------

FONT = bytes(range(0x20, 0x60)) + b"\r\n\t\x00"

PROGRAM = [
    OPT_EXTENDED,
    line("SCREEN", "EQU", "#4000"),
    line("Y", "EQU", "10"),
    line("X", "EQU", "3"),
    line("WIDTH", "EQU", "32"),
    line("ROWS", "EQU", "LAST-FIRST+1", "; a forward reference"),
    line("", "ORG", "#8000"),
    line("START", "LD", "HL,SCREEN+Y*WIDTH+X"),
    line("", "LD", "DE,TABLE_END-TABLE"),
    line("", "LD", "BC,(TABLE_END-TABLE)/2", "; grouping, not memory"),
    line("", "LD", "A,(TABLE+1)", "; memory"),
    line("", "LD", "A,'A'+1"),
    line("", "LD", "(IX+2*3),'Z'-1"),
    line("", "LD", "A,(IY+WIDTH/8-1)"),
    line("", "AND", "#F0|#0F"),
    line("", "LD", "B,X*2+1"),
    line("LOOP", "DJNZ", "LOOP"),
    line("", "JR", "NZ,START+3"),
    line("", "EX", "AF,AF'", "; a quote that opens no string"),
    line("", "CALL", "ROUTINE"),
    line("", "RET"),
    "*I routines.asm",
    line("TABLE", "DEFB", "1,2,\"AB\",#FF,'it''s'"),
    line("", "DEFW", "START,TABLE_END,0,$,$"),
    line("", "DEFM", '"Hello, world"'),
    line("", "DEFM", "'say \"hi\"'"),
    line("", "DEFS", "4,#E5"),
    line("", "DEFS", "3"),
    line("", "DEFS", "Y*2,$&255"),
    line("FIRST", "DEFB", "'A'+1,\"z\"-32,%1010,0x1F,(1<<4)|1,7&3,100/7,ROWS"),
    line("LAST", "DEFB", "(WIDTH*Y+X)>>8,(WIDTH*Y+X)&255,~0&255,-1"),
    line("", "INCB", '"font.bin"'),
    line("TABLE_END", "DEFW", "(TABLE_END-START)*2"),
]
ROUTINES = [
    line("ROUTINE", "LD", "A,(SCREEN+WIDTH*2)"),
    line("", "ADD", "A,Y-X"),
    line("", "RET"),
]


def operand_end(text, start):
    """Where the operand ends: at the first blank outside a string (a quote opens one only where
    a term may begin)."""
    p, term_may_begin = start, True
    while p < len(text) and text[p] != " ":
        c = text[p]
        if c in "'\"" and term_may_begin:
            p = string_end(text, p)
            term_may_begin = False
            continue
        term_may_begin = c in "(,+-*/~&|^<>"
        p += 1
    return p


def string_end(text, p):
    quote = text[p]
    p += 1
    while p < len(text):
        if text[p] == quote:
            if text.startswith(quote, p + 1):
                p += 2
                continue
            return p + 1
        p += 1
    return p


def pasmo_operand(operand, instruction):
    """The operand in pasmo's syntax: strings in single quotes (its double-quoted strings take
    backslash escapes), blanks around & and | (pasmo reads &FF as a number), and an item that
    begins with "(" without being wholly one group prefixed with 0+ (pasmo reads it as memory)."""
    out, p, term_may_begin, item_start = "", 0, True, 0
    items = []
    while p < len(operand):
        c = operand[p]
        if c in "'\"" and term_may_begin:
            end = string_end(operand, p)
            characters = operand[p + 1:end - 1].replace(c + c, c)
            out += "'" + characters.replace("'", "''") + "'"
            p, term_may_begin = end, False
            continue
        if c == "," and operand[:p].count("(") == operand[:p].count(")"):
            items.append(out[item_start:])
            out += ","
            item_start = len(out)
        elif c in "&|":
            out += f" {c} "
        else:
            out += c
        term_may_begin = c in "(,+-*/~&|^<>"
        p += 1
    items.append(out[item_start:])
    if instruction:
        items = ["0+" + i if i.startswith("(") and not wholly_grouped(i) else i for i in items]
    return ",".join(items)


def wholly_grouped(item):
    """Whether the item's first "(" closes at its last character (a string holds parentheses)."""
    depth, p, term_may_begin = 0, 0, True
    while p < len(item):
        c = item[p]
        if c in "'\"" and term_may_begin:
            p, term_may_begin = string_end(item, p), False
            continue
        depth += {"(": 1, ")": -1}.get(c, 0)
        if depth == 0:
            return p == len(item) - 1
        term_may_begin = c in "(,+-*/~&|^<>"
        p += 1
    return False


def to_pasmo(lines):
    out = []
    for text in lines:
        if text.startswith("*I "):
            out.append(f'\tINCLUDE "{text[3:].strip()}"')
            continue
        label, mnemonic = text[:13].strip(), text[14:18].strip()
        if mnemonic == "OPT":
            continue
        operand = text[19:operand_end(text, 19)] if len(text) > 19 else ""
        directive = mnemonic in ("DEFB", "DEFW", "DEFM", "DEFS", "EQU", "ORG", "INCB")
        if mnemonic == "INCB":
            mnemonic = "INCBIN"
        else:
            operand = pasmo_operand(operand, not directive)
        out.append(f"{label}{'' if mnemonic == 'EQU' or not label else ':'}\t{mnemonic}\t{operand}")
    return "\n".join(out) + "\n"


def pasmo_agrees(brismore, work, name, program, files, options, results):
    """Assembles `program` with brismore and, translated, with pasmo, beside `files` (name ->
    source lines, translated too, or bytes); both must place the same bytes."""
    translated = work / "translated"
    for path, content in files.items():
        for folder, text in ((work, content), (translated, content)):
            (folder / path).parent.mkdir(parents=True, exist_ok=True)
            if isinstance(text, bytes):
                (folder / path).write_bytes(text)
            elif folder == work:
                write_source(folder / path, text)
            else:
                (folder / path).write_text(to_pasmo(text), encoding="latin-1")
    write_source(work / f"{name}.asm", program)
    (translated / f"{name}.pas").write_text(to_pasmo(program), encoding="latin-1")
    status, stderr = run(brismore, work, f"{name}.asm", *options)
    results.check(status == 0, f"{name}: brismore refuses the program for pasmo: {stderr[:2000]}")
    result = subprocess.run(["pasmo", *options, "--bin", f"{name}.pas", f"{name}.bin"],
                            cwd=translated, capture_output=True, text=True, timeout=60)
    results.check(result.returncode == 0, f"{name}: pasmo refuses the program: {result.stderr}"
                  f"{result.stdout}\n{to_pasmo(program)}")
    if status != 0 or result.returncode != 0:
        return
    image = read_intel_hex(work / f"{name}.obj")
    ours = bytes(image_bytes(image, min(image), max(image) - min(image) + 1))
    theirs = (translated / f"{name}.bin").read_bytes()
    first = next((i for i in range(min(len(ours), len(theirs))) if ours[i] != theirs[i]), None)
    results.check(ours == theirs, f"{name}: brismore and pasmo differ: {len(ours)} and "
                  f"{len(theirs)} bytes, first difference at #{min(image) + (first or 0):04X}")


def check_pasmo(brismore, work, results):
    """The program above, and the cases of part 1 that pasmo reads alike: not those with a tab
    in a string (pasmo keeps the tab), an INCB with an offset (INCBIN has none) or an *I (whose
    INCB looks beside the included file)."""
    (work / "program").mkdir()
    pasmo_agrees(brismore, work / "program", "PROG", PROGRAM,
                 {"routines.asm": ROUTINES, "font.bin": FONT}, (), results)
    files = binary_files()
    alike = [text for text, _ in cases(files)
             if "\t" not in text and not text.startswith("*I")
             and not ("INCB" in text and "," in text)]
    (work / "data").mkdir()
    pasmo_agrees(brismore, work / "data", "DATA", data_prologue(files) + alike, files,
                 ("-I", "incdir"), results)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    brismore = str(Path(sys.argv[1]).resolve())
    results = Results()
    with tempfile.TemporaryDirectory() as work:
        (Path(work) / "cases").mkdir()
        check_cases(brismore, Path(work) / "cases", results)
        check_pasmo(brismore, Path(work), results)
    return results.finish("data")


if __name__ == "__main__":
    sys.exit(main())
