#!/usr/bin/env python3
"""Reads the source-level debug map (--emit sld) as DeZog reads it, for a two-file program whose
addresses are worked out by hand here, and for a strict source.

usage: check_debug_map.py BRISMORE

DeZog's rules: the first line is |SLD.data.version|N with N >= 1; a line whose first field is
empty is no data record (the keyword line among them); every data record has eight fields split
on "|": file, line, definition file, definition line, page, value, type, data; one Z record must
give the memory model, which for the flat 64 KiB machine is one slot with pages of 65536 bytes.
"""
import pathlib
import re
import subprocess
import sys
import tempfile

BRISMORE = pathlib.Path(sys.argv[1]).resolve()
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL", what)


def read_debug_map(text):
    lines = text.split("\n")
    check(lines[-1] == "", "the map ends with a line end")
    version = re.fullmatch(r"\|SLD\.data\.version\|(\d+)", lines[0])
    check(version is not None and int(version.group(1)) >= 1, "the version line comes first")
    check("||K|KEYWORDS|WPMEM,LOGPOINT,ASSERTION" in lines,
          "the keyword line switches the comment keywords on")
    records = []
    for line in lines[1:-1]:
        fields = line.split("|")
        if fields[0] == "":
            continue
        check(len(fields) == 8, f"eight fields: {line}")
        file, number, definition_file, definition_line, page, value, kind, data = fields
        check(definition_file == "" and definition_line == "0", f"no macro definition: {line}")
        records.append((file, int(number), int(page), int(value), kind, data))
    models = [r for r in records if r[4] == "Z"]
    check(len(models) == 1, "one memory model")
    model = re.fullmatch(r"pages\.size:(\d+),pages\.count:(\d+),slots\.count:(\d+),slots\.adr:([\d,]+)",
                         models[0][5]) if models else None
    check(model is not None and model.groups() == ("65536", "32", "1", "0"),
          "the flat 64 KiB model, written without blanks")
    return records


def by_type(records, kind):
    return [r for r in records if r[4] == kind]


def assemble(directory, source):
    run = subprocess.run([BRISMORE, "-q", "--emit", "sld", source], cwd=directory,
                         capture_output=True, text=True)
    check(run.returncode == 0, f"{source} assembles: {run.stderr}")
    return read_debug_map((directory / (source[:-4] + ".sld")).read_text())


def write(path, *lines):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text("".join(line + "\n" for line in lines))


def two_files(directory):
    write(directory / "main.asm",
          "              OPT  EXTENDED",
          "SCREEN        EQU  #4000",
          "              ORG  #8000",
          "START         LD   HL,SCREEN       ; WPMEM #4000,2",
          ".LOOP         DEC  HL",
          "              JR   NZ,.LOOP        ;LOGPOINT [loop] HL=${HL}",
          "*I inc/sub.asm",
          'TEXT          DEFM "; ASSERTION no"',
          "              CALL CLEAR",
          "; ASSERTION A==0",
          "              RET")
    write(directory / "inc" / "sub.asm",
          "CLEAR         XOR  A",
          ".N            EQU  5",
          "              RET")
    records = assemble(directory, "main.asm")
    # Every line that placed bytes, with the address of its first byte (sizes by hand: LD HL,nn
    # 3, DEC HL 1, JR 2, XOR A 1, RET 1, the string 14, CALL 3).
    traces = {(r[0], r[1]): r[3] for r in by_type(records, "T")}
    check(traces == {("main.asm", 4): 0x8000, ("main.asm", 5): 0x8003, ("main.asm", 6): 0x8004,
                     ("inc/sub.asm", 1): 0x8006, ("inc/sub.asm", 3): 0x8007,
                     ("main.asm", 8): 0x8008, ("main.asm", 9): 0x8016, ("main.asm", 11): 0x8019},
          f"trace records map each line to its address: {traces}")
    check(all(r[2] == 0 for r in by_type(records, "T")), "trace records are on page 0")
    labels = {r[5]: (r[0], r[1], r[2], r[3]) for r in by_type(records, "L")}
    check(labels == {",SCREEN,,+equ": ("main.asm", 2, -1, 0x4000),
                     ",START,,": ("main.asm", 4, 0, 0x8000),
                     ",START,LOOP,": ("main.asm", 5, 0, 0x8003),
                     ",CLEAR,,": ("inc/sub.asm", 1, 0, 0x8006),
                     ",CLEAR,N,+equ": ("inc/sub.asm", 2, -1, 5),
                     ",TEXT,,": ("main.asm", 8, 0, 0x8008)},
          f"a label record for every label, EQU labels on page -1: {labels}")
    keywords = {(r[0], r[1]): (r[3], r[5]) for r in by_type(records, "K")}
    check(keywords == {("main.asm", 4): (0x8000, "; WPMEM #4000,2"),
                       ("main.asm", 6): (0x8004, ";LOGPOINT [loop] HL=${HL}"),
                       ("main.asm", 10): (0x8019, "; ASSERTION A==0")},
          f"keyword comments, not a string that holds one: {keywords}")


def strict_source(directory):
    write(directory / "prog.asm",
          "              ORG  #9000",
          "COUNTER       DEFB 0               ; WPMEM",
          "              LD   A,(COUNTER)",
          "              RET")
    records = assemble(directory, "prog.asm")
    check({(r[1], r[3]) for r in by_type(records, "T")} == {(2, 0x9000), (3, 0x9001), (4, 0x9004)},
          "a strict source's trace records")
    check([(r[1], r[5]) for r in by_type(records, "K")] == [(2, "; WPMEM")],
          "a strict source's keyword comment")


with tempfile.TemporaryDirectory() as scratch:
    two_files(pathlib.Path(scratch) / "two")
    strict_source(pathlib.Path(scratch) / "strict")
print(f"debug map: {len(failures)} failures")
sys.exit(1 if failures else 0)
