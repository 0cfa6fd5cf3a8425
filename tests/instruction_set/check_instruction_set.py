#!/usr/bin/env python3
"""Checks Brismore's instruction set against references that do not come from Brismore.

    check_instruction_set.py CHECK BRISMORE LIBRARY OPCODE_TABLE

CHECK is one of:
  z80dasm  every element's opcode pattern, its placeholders filled with concrete values, is
           disassembled by Debian's z80dasm into the element's mnemonic and operands;
  timings  every element's T-states equal those of the opcode table (z80-opcode-table.json,
           MIT licence, see z80-opcode-table.LICENSE.txt), the element matched to its entry by
           bytes and mnemonic; two-value timings must give the table's two counts;
  exports  the library defines exactly one dynamic symbol, Get_next_derived_instruction;
  runtime  BRISMORE and the library need no shared library but the C library's own (the C++
           runtime is linked into them).

The elements come from `BRISMORE --instructions`, which walks the library as the programs do.
"""

import json
import re
import subprocess
import sys
import tempfile
from typing import NamedTuple

ELEMENT_COUNT = 1115

# Concrete values for the placeholders, all different so that a swapped pair shows.
DISPLACEMENT, BYTE, WORD, JUMP = 0x05, 0x12, 0x1234, 0x10
FILLED = (("%%", f"{DISPLACEMENT:02X}"), ("&&&&", f"{WORD & 0xFF:02X}{WORD >> 8:02X}"),
          ("&&", f"{BYTE:02X}"), ("^^", f"{JUMP:02X}"))
# The same values as z80dasm writes them; a relative jump shows as its distance from the
# instruction's own address.
SPELLED = (("%%", f"+{DISPLACEMENT:03x}h"), ("&&&&", f"0{WORD:04x}h"), ("&&", f"{BYTE:03x}h"),
           ("^^", f"$+{JUMP + 2}"))
RESTART_VECTORS = {"#00": "0", "#08": "8", "#10": "10h", "#18": "18h", "#20": "20h", "#28": "28h",
                   "#30": "30h", "#38": "38h"}

# The indexed shift, rotate, reset and set forms that also load a register: "B,RES0(IX%%)".
GLUED = re.compile(r"([ABCDEHL]),(?:(RES|SET)([0-7])|(RLC|RL|RRC|RR|SL1|SLA|SRA|SRL))\((I[XY])%%\)")


class Element(NamedTuple):
    mnemonic: str
    operands: str
    opcodes: str
    timing: str

    def __str__(self):
        return f"{self.mnemonic} {self.operands!r} {self.opcodes} {self.timing!r}"


failures = []


def fail(message):
    failures.append(message)


def read_elements(brismore, *options):
    """Every element `BRISMORE --instructions OPTIONS` lists, in table order."""
    listing = subprocess.run([brismore, "--instructions", *options], check=True,
                             capture_output=True, text=True).stdout
    elements = [Element(*line.split("\t")[:4]) for line in listing.splitlines()]
    if len(elements) != ELEMENT_COUNT:
        fail(f"{' '.join(['--instructions', *options])}: {len(elements)} elements listed, "
             f"expected {ELEMENT_COUNT}")
    return elements


def report(check):
    """Prints the failures and gives the exit status."""
    for message in failures:
        print(message)
    print(f"{check}: {len(failures)} failure(s)")
    return 1 if failures else 0


def concrete_bytes(opcodes):
    for placeholder, value in FILLED:
        opcodes = opcodes.replace(placeholder, value)
    return bytes.fromhex(opcodes)


def z80dasm_spelling(element):
    """The element as z80dasm disassembles it, with the placeholders' concrete values."""
    mnemonic, operands = element.mnemonic, element.operands
    glued = GLUED.fullmatch(operands) if mnemonic == "LD" else None
    if glued:
        register, bit_operation, bit, operation, index = glued.groups()
        target = f"({index}%%)"
        first = f"{bit_operation} {bit},{target}" if bit_operation else f"{operation} {target}"
        text = f"{first} & LD {register},{target}"
    elif mnemonic == "RST":
        text = f"RST {RESTART_VECTORS[operands]}"
    elif mnemonic == "JP" and operands in ("HL", "IX", "IY"):
        text = f"JP ({operands})"  # the same instruction as JP (HL)
    elif mnemonic == "IN" and operands == "(C)":
        text = "IN F,(C)"  # z80dasm names the flags as the discarded destination
    else:
        text = f"{mnemonic} {operands}".strip()
    for placeholder, value in SPELLED:
        text = text.replace(placeholder, value)
    return text.replace("SL1", "SLI").lower()


DISASSEMBLED_LINE = re.compile(r"\t(?P<text>[^;]*);(?P<address>[0-9a-f]{4})\t(?P<bytes>(?:[0-9a-f]{2} )+)")


def check_z80dasm(elements):
    code = b"".join(concrete_bytes(element.opcodes) for element in elements)
    with tempfile.NamedTemporaryFile(suffix=".bin") as binary:
        # Padding: z80dasm leaves an instruction at the very end of its input undecoded.
        binary.write(code + bytes(4))
        binary.flush()
        listing = subprocess.run(["z80dasm", "--undoc", "--source", "--origin=0", binary.name],
                                 check=True, capture_output=True, text=True).stdout
    decoded = {}
    for line in listing.splitlines():
        match = DISASSEMBLED_LINE.match(line)
        if match:
            decoded[int(match["address"], 16)] = (" ".join(match["text"].split()),
                                                  bytes.fromhex(match["bytes"]))
    address = 0
    for element in elements:
        expected_bytes = concrete_bytes(element.opcodes)
        text, decoded_bytes = decoded.get(address, (None, None))
        if text is None:
            fail(f"{element}: z80dasm decoded no instruction at {address:04X} (an earlier length differs)")
        elif decoded_bytes != expected_bytes:
            fail(f"{element}: z80dasm took {decoded_bytes.hex()} as one instruction ({text}), "
                 f"expected {expected_bytes.hex()}")
        elif text != z80dasm_spelling(element):
            fail(f"{element}: z80dasm reads {expected_bytes.hex()} as '{text}', "
                 f"expected '{z80dasm_spelling(element)}'")
        address += len(expected_bytes)


# Variables of the opcode table's byte formulas, with the values they take.
REGISTER_CODES = (0, 1, 2, 3, 4, 5, 7)  # B C D E H L A; 6 is the (HL) form, listed separately
VARIABLES = {"r": REGISTER_CODES, "r1": REGISTER_CODES, "r2": REGISTER_CODES, "dd": range(4),
             "b": range(8), "p": range(0, 0x40, 8)}
OPERAND_BYTES = {"d": "d", "n": "n", "nn": "nn", "d-$-2": "e"}
ELEMENT_PLACEHOLDERS = {"%%": "d", "&&": "n", "&&&&": "nn", "^^": "e"}


def reference_instructions(table):
    """Every concrete Z80 instruction of the opcode table: bytes (with operand markers) mapped to
    the entries that encode them."""
    by_bytes = {}
    for entry in table:
        if entry.get("z180"):
            continue
        names = sorted({name for formula in entry["bytes"] if formula not in OPERAND_BYTES
                        for name in re.findall(r"\b[a-z][a-z0-9]*\b", formula)})
        assignments = [{}]
        for name in names:
            assignments = [dict(a, **{name: value}) for a in assignments for value in VARIABLES[name]]
        for assignment in assignments:
            key = tuple(table_byte(formula, assignment) for formula in entry["bytes"])
            by_bytes.setdefault(key, []).append(entry)
    return by_bytes


def table_byte(formula, assignment):
    """One byte of an opcode table entry: fixed ("8E"), computed ("r+$88") or an operand."""
    if formula in OPERAND_BYTES:
        return OPERAND_BYTES[formula]
    if re.fullmatch(r"[0-9A-F]{2}", formula):
        return formula
    return f"{eval(formula.replace('$', '0x'), {}, assignment) & 0xFF:02X}"


def byte_key(opcodes):
    key = []
    position = 0
    while position < len(opcodes):
        width = 4 if opcodes.startswith("&&&&", position) else 2
        piece = opcodes[position:position + width]
        key.append(ELEMENT_PLACEHOLDERS.get(piece, piece))
        position += width
    return tuple(key)


def reference_mnemonic(element):
    """The opcode table's name for the element's operation."""
    glued = GLUED.fullmatch(element.operands) if element.mnemonic == "LD" else None
    name = (glued[2] or glued[4]) if glued else element.mnemonic
    return "SLL" if name == "SL1" else name


def counts(timing):
    """The counts of a timing text: "7" gives {7}, "12 if ...,7 if ..." gives {12, 7}."""
    return {int(count) for count in re.findall(r"(?:^|,)\s*(\d+)", timing)}


def check_timings(elements, table):
    by_bytes = reference_instructions(table)
    for element in elements:
        entries = [entry for entry in by_bytes.get(byte_key(element.opcodes), [])
                   if entry["mnemonic"].split()[0] == reference_mnemonic(element)]
        if not entries:
            fail(f"{element}: the opcode table has no entry for these bytes")
            continue
        for entry in entries:
            if len(element.timing) <= 2:
                agrees = element.timing == entry["cycles"]
            else:
                agrees = "/" in entry["cycles"] and counts(element.timing) == {
                    int(count) for count in entry["cycles"].split("/")}
            if not agrees:
                fail(f"{element}: {entry['mnemonic']} takes {entry['cycles']} T-states")


def check_exports(library):
    symbols = subprocess.run(["nm", "-D", "--defined-only", library], check=True,
                             capture_output=True, text=True).stdout.split("\n")
    defined = [line.split()[1:] for line in symbols if line.strip()]
    if defined != [["T", "Get_next_derived_instruction"]]:
        fail(f"{library} defines {defined}, expected only the text symbol Get_next_derived_instruction")


# The shared libraries that come with the C library itself.
C_LIBRARY = re.compile(r"(libc|libm|ld-linux-x86-64|ld-linux-aarch64)\.so\.[0-9]+")


def check_runtime(programs):
    for program in programs:
        dynamic = subprocess.run(["readelf", "-d", program], check=True,
                                 capture_output=True, text=True).stdout
        for needed in re.findall(r"\(NEEDED\).*\[(.*)\]", dynamic):
            if not C_LIBRARY.fullmatch(needed):
                fail(f"{program} needs {needed}")


def main(arguments):
    if len(arguments) != 4 or arguments[0] not in ("z80dasm", "timings", "exports", "runtime"):
        sys.exit(__doc__)
    check, brismore, library, table_path = arguments
    if check == "exports":
        check_exports(library)
    elif check == "runtime":
        check_runtime([brismore, library])
    else:
        elements = read_elements(brismore)
        if check == "z80dasm":
            check_z80dasm(elements)
        else:
            with open(table_path, encoding="utf-8") as table:
                check_timings(elements, json.load(table))
    return report(check)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
