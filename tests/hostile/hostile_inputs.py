#!/usr/bin/env python3
"""Hostile inputs and file-system faults, through the command-line tool.

Every case builds a fresh directory, runs `brismore` on it with a time limit (a hang fails the
case) and checks the exit status, the fatal message (with its file and reason), the reported
errors, which files are left afterwards (exactly those, nothing else: no temporary file either)
and that the source is unchanged byte for byte.
The tests run as root, so file creation is made to fail in ways that hold for root too:
directories, missing directories and plain files where a file or a directory is needed, and
/dev/full behind a symbolic link. Every kind of file where an output goes (a device made with
mknod, which needs root, a FIFO with a reader and without one, links to a file and to nothing, a
directory, a socket, stale regular files) is tried after a run that succeeds and after one that
fails.

Usage: hostile_inputs.py BRISMORE [TEXT...]
runs the cases whose names hold one of the TEXTs (all by default).
"""

import os
import random
import re
import shutil
import stat
import subprocess
import socket
import sys
import tempfile
import threading
import time
from dataclasses import dataclass, field
from pathlib import Path
from typing import Callable, Dict, List, Optional, Tuple

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
from source_lines import line  # noqa: E402  (after the path it is found on)

BRISMORE = ""
SOURCE = "P.asm"

FATAL = {
    25: "25 The object file could not be created",
    26: "26 The source file could not be opened",
    28: "28 The listing file could not be created",
    29: "29 Carriage return not followed by line feed in source file",
    34: "34 The object file could not be written",
    35: "35 The listing file could not be written",
}
PRODUCED = b"An object file has been produced."
NOT_PRODUCED = b"An object file has not been produced due to errors."
END_RECORD = b":00000001FF\r\n"


# --- Sources -------------------------------------------------------------------------------


def source(*lines, final_line_end=True):
    text = "\r\n".join(lines) + ("\r\n" if final_line_end else "")
    return text.encode("latin-1")


def object_file(*records):
    """Intel HEX records (address, bytes) and the end record, as the object file holds them."""
    out = b""
    for address, data in records:
        head = bytes([len(data), address >> 8, address & 0xFF, 0]) + data
        checksum = (-sum(head)) & 0xFF
        out += b":" + (head + bytes([checksum])).hex().upper().encode() + b"\r\n"
    return out + END_RECORD


# --- Expectations for the files left -------------------------------------------------------


def exact(content):
    def check(path):
        if os.path.islink(path) or not os.path.isfile(path):
            return "is not a regular file"
        data = open(path, "rb").read()
        return None if data == content else f"holds {data[:200]!r}..., expected {content[:200]!r}"

    return check


def listing(verdict, contains=()):
    def check(path):
        if not os.path.isfile(path):
            return "is not a regular file"
        data = open(path, "rb").read()
        if not data.endswith(verdict):
            return f"does not end with {verdict!r}"
        if re.search(rb"(?<!\r)\n", data):
            return "holds a line feed without a carriage return"
        for piece in contains:
            if piece not in data:
                return f"lacks {piece!r}"
        return None

    return check


def empty_directory(path):
    return None if os.path.isdir(path) and not os.listdir(path) else "is not an empty directory"


def fifo(path):
    return None if stat.S_ISFIFO(os.lstat(path).st_mode) else "is not a FIFO"


def symlink_to(target):
    def check(path):
        return None if os.path.islink(path) and os.readlink(path) == target else f"is not a link to {target}"

    return check


LISTING_OK = listing(PRODUCED)
LISTING_ERRORS = listing(NOT_PRODUCED)


# --- Cases ---------------------------------------------------------------------------------


@dataclass
class Case:
    name: str
    source: Optional[bytes]  # written as SOURCE in the work directory; None: setup provides it
    status: int
    fatal: Optional[int] = None
    # The file a fatal error names ("{dir}" stands for the work directory) and the reason it
    # gives; error 29 names the source and its line instead (None: any line).
    fatal_file: str = "{dir}/" + SOURCE
    reason: str = ""
    fatal_line: Optional[int] = None
    # (line, code) of every reported error, in order; None: not checked.
    errors: Optional[List[Tuple[int, int]]] = None
    # Lines with at least one error, when the codes do not matter; None: not checked.
    error_lines: Optional[set] = None
    # Every entry of the work directory after the run besides the source, with its check.
    left: Dict[str, Callable[[str], Optional[str]]] = field(default_factory=dict)
    setup: Optional[Callable[[str], None]] = None
    args: List[str] = field(default_factory=lambda: ["-q", "{dir}/" + SOURCE])
    stdout: Tuple[str, ...] = ()  # lines that standard output must hold
    stderr: Tuple[str, ...] = ()  # lines that standard error must hold ("{dir}" as above)
    timeout: float = 120


def every_byte_in_every_column():
    # The comment runs to byte 256, so the last columns straddle the reader's 255-byte limit.
    base = line("", "LD", "A,(IX+5)", "; comment").ljust(256, "c")
    lines = []
    for column in range(1, 257):
        for byte in range(256):
            if byte == 13:  # a lone carriage return is fatal: see the lone CR cases
                continue
            lines.append(base[: column - 1] + chr(byte) + base[column:])
    return lines


def long_line(length):
    # NOP, blanks, and an X in the last column: within the first 255 bytes the X is a comment
    # without a semicolon (error 2); beyond them it is cut off unseen.
    text = line("", "NOP").ljust(length - 1) + "X"
    if length > 1000:
        text = text[:1000] + "\rZ" + text[1002:]  # a lone CR among the skipped bytes is not examined
    return text


def deterministic_bytes(count, seed):
    generator = random.Random(seed)
    return bytes(generator.getrandbits(8) for _ in range(count))


def flip_circle(length):
    """EQUs in a circle whose values flip between two states and never settle."""
    lines = [line(f"C{i}", "EQU", f"C{i + 1}") for i in range(length - 1)]
    return lines + [line(f"C{length - 1}", "EQU", "#8000-C0")]


def lone_cr_cases():
    base = source(line("", "ORG", "#100"), line("LOOP", "LD", "A,B", "; copy"), line("", "JR", "LOOP"))
    cases = []
    for position in range(len(base)):
        hostile = base[:position] + b"\r" + base[position:]
        cases.append(Case(f"lone CR at byte {position}", hostile, 2, fatal=29,
                          fatal_line=hostile[:position].count(b"\n") + 1))
    # Past the 255th byte the rest of a line is skipped up to its line feed, unseen by every
    # pass, the backward sweeps included: a lone CR there is harmless, with sweeps or without.
    hidden = b";" + b"x" * 256 + b"\rZ\r\n" + source(line("X1", "EQU", "X2"), line("X2", "EQU", "5"))
    for text, name in ((hidden, "with backward sweeps"), (hidden.replace(b"EQU  5", b"EQU  0"), "without sweeps")):
        cases.append(Case(f"lone CR in the skipped rest of a long line, {name}", text, 0,
                          left={"P.obj": exact(END_RECORD), "P.lst": LISTING_OK}))
    # A carriage return as the very last byte only ends the last line.
    cases.append(Case("lone CR as the last byte", base + b"\r", 0,
                      left={"P.obj": exact(object_file((0x100, b"\x78\x18\xFD"))), "P.lst": LISTING_OK}))
    return cases


def org_edge_cases():
    # (operand, errors on the ORG line, address of the DEFB 1 that follows, or None when the
    # ORG is refused and the byte lands at 0).
    table = [
        ("0", [], 0),
        ("#FFFF", [], 0xFFFF),
        ("65535", [], 0xFFFF),
        ("#10000", [8], None),
        ("65536", [8], None),
        ("-1", [8], None),
        ("-#8000", [8], None),
        ("#FFFFF", [8], None),
        ("1048575", [8], None),
        ("1048576", [27, 16], None),
        ("#100000", [27, 16], None),
        ("4294967296", [27, 16], None),
        ("$", [], 0),
        ("$+65535", [], 0xFFFF),
        ("$+65536", [8], None),
        ("LATER", [30], None),
    ]
    cases = []
    for operand, codes, address in table:
        text = source(line("", "ORG", operand), line("LATER", "DEFB", "1"))
        if codes:
            cases.append(Case(f"ORG {operand}", text, 1, errors=[(1, code) for code in codes],
                              left={"P.lst": LISTING_ERRORS}))
        else:
            cases.append(Case(f"ORG {operand}", text, 0,
                              left={"P.obj": exact(object_file((address, b"\x01"))), "P.lst": LISTING_OK}))
    return cases


# (mnemonic, operand, the line's bytes when accepted or its error codes when refused).
NUMERIC_EDGES = [
    ("DEFB", "-128", b"\x80"), ("DEFB", "255", b"\xFF"), ("DEFB", "-129", [10]), ("DEFB", "256", [10]),
    ("DEFB", "#FF", b"\xFF"), ("DEFB", "-#80", b"\x80"), ("DEFB", "#100", [10]), ("DEFB", "-#81", [10]),
    ("DEFW", "-32768", b"\x00\x80"), ("DEFW", "65535", b"\xFF\xFF"), ("DEFW", "-32769", [11]),
    ("DEFW", "65536", [11]), ("DEFW", "#FFFF+1", [11]), ("DEFW", "-#8000-1", [11]),
    ("DEFW", "1048575", [11]), ("DEFW", "#FFFFF", [11]), ("DEFW", "1048576", [27, 16]),
    ("DEFW", "#100000", [27, 16]), ("DEFW", "4294967296", [27, 16]),
    ("DEFW", "99999999999999999999999999", [27, 16]), ("DEFW", "#FFFFFFFFFFFFFFFFFFFF", [27, 16]),
    ("DEFW", "#ff", [22, 16]), ("DEFW", "12A", [21, 16]), ("DEFW", "#", [16, 16]), ("DEFW", "-", [16, 16]),
    ("DEFW", "5+#", [16, 16]), ("DEFW", "#+1", b"\x01\x00"), ("DEFW", "1+2+3", [16, 16]),
    ("DEFW", "1-2+3", [16, 16]), ("DEFW", "(5)", [18, 16]), ("DEFW", "0-32768", b"\x00\x80"),
    ("LD", "A,255", b"\x3E\xFF"), ("LD", "A,256", [10]), ("LD", "A,-128", b"\x3E\x80"),
    ("LD", "A,-129", [10]), ("LD", "HL,65535", b"\x21\xFF\xFF"), ("LD", "HL,65536", [11]),
    ("LD", "HL,-32769", [11]), ("LD", "A,(IX+127)", b"\xDD\x7E\x7F"), ("LD", "A,(IX+128)", [9]),
    ("LD", "A,(IX-128)", b"\xDD\x7E\x80"), ("LD", "A,(IX-129)", [9]), ("JR", "$+129", b"\x18\x7F"),
    ("JR", "$+130", [12]), ("JR", "$-126", b"\x18\x80"), ("JR", "$-127", [12]),
]


def numeric_edge_cases():
    lines = [line("", mnemonic, operand) for mnemonic, operand, _ in NUMERIC_EDGES]
    errors = [(number, code) for number, (_, _, outcome) in enumerate(NUMERIC_EDGES, 1)
              if isinstance(outcome, list) for code in outcome]
    accepted = [(line("", m, o), outcome) for m, o, outcome in NUMERIC_EDGES if isinstance(outcome, bytes)]
    code = b"".join(outcome for _, outcome in accepted)
    return [
        Case("numeric edges", source(*lines), 1, errors=errors, left={"P.lst": LISTING_ERRORS}),
        Case("numeric edges, accepted values", source(*(text for text, _ in accepted)), 0,
             left={"P.obj": exact(object_file(*((a, code[a:a + 32]) for a in range(0, len(code), 32)))),
                   "P.lst": LISTING_OK}),
    ]


def make_fifo(directory):
    os.mkfifo(os.path.join(directory, SOURCE))


def make_fifo_named(name):
    def setup(directory):
        os.mkfifo(os.path.join(directory, name))

    return setup


def make_directory(*names):
    def setup(directory):
        for name in names:
            os.makedirs(os.path.join(directory, name))

    return setup


def make_symlink(name, target):
    def setup(directory):
        os.symlink(target, os.path.join(directory, name))

    return setup


def make_hard_link(name, existing):
    def setup(directory):
        os.link(os.path.join(directory, existing), os.path.join(directory, name))

    return setup


def make_plain_file(name):
    def setup(directory):
        with open(os.path.join(directory, name), "wb") as f:
            f.write(b"not a directory\n")

    return setup


def write_source_as(name):
    def setup(directory):
        with open(os.path.join(directory, name), "wb") as f:
            f.write(NOP)

    return setup


NOP = source(line("", "NOP"))
NOP_OBJECT = exact(object_file((0, b"\x00")))


def cases():
    result = []
    add = result.append

    # Bytes of every value in every column (all but the lone carriage return).
    # A line feed ends a line, or the skipped rest of a line beyond the 255th byte: the bytes
    # after it up to the CR LF then make one more line.
    every = every_byte_in_every_column()
    count = len(every) + 1 + sum(1 for text in every if "\n" in text)
    add(Case("bytes 0-255 in every column", source(*every), 1, left={"P.lst": LISTING_ERRORS},
             args=["{dir}/" + SOURCE], stdout=(f"Count of source lines: {count}",)))

    # NUL bytes: harmless in comments, errors elsewhere, a file of nothing else.
    add(Case("NUL bytes in comments", source(line("", "NOP", "", "; a\0b"), line("", "LD", "A,B", ";\0")),
             0, left={"P.obj": exact(object_file((0, b"\x00\x78"))), "P.lst": LISTING_OK}))
    add(Case("NUL bytes in label, mnemonic and operand fields",
             source("\0" + line("", "NOP")[1:], line("", "N\0P"), line("", "LD", "A,\0")), 1,
             error_lines={1, 2, 3}, left={"P.lst": LISTING_ERRORS}))
    add(Case("a file of NUL bytes", b"\0" * 10000, 1, error_lines={1}, left={"P.lst": LISTING_ERRORS}))

    # Binary files: with lone carriage returns (fatal), and with them turned into line feeds.
    binary = deterministic_bytes(65536, 2024)
    add(Case("a binary file", binary, 2, fatal=29))
    add(Case("a binary file without carriage returns", binary.replace(b"\r", b"\n"), 1,
             left={"P.lst": LISTING_ERRORS}))

    # Long lines: only the first 255 bytes of a line count.
    for length, status in ((254, 1), (255, 1), (256, 0), (100000, 0)):
        text = source(long_line(length), line("", "NOP"))
        if status:
            add(Case(f"line of {length} bytes", text, 1, errors=[(1, 2)], left={"P.lst": LISTING_ERRORS}))
        else:
            add(Case(f"line of {length} bytes", text, 0,
                     left={"P.obj": exact(object_file((0, b"\x00\x00"))), "P.lst": LISTING_OK}))

    # Tabs: the usual layout, a tab at every position of a line, a line of nothing but tabs.
    add(Case("tabs as column separators", b"LOOP\tLD\tA,B\t; copy\r\n\tNOP\r\n\tJR\tLOOP\r\n", 0,
             left={"P.obj": exact(object_file((0, b"\x78\x00\x18\xFC"))), "P.lst": LISTING_OK}))
    base = line("LOOP", "LD", "A,(IX+5)", "; comment")
    tabbed = [base[:p] + "\t" + base[p:] for p in range(len(base) + 1)]
    add(Case("a tab at every position", source(*tabbed), 1, left={"P.lst": LISTING_ERRORS},
             args=["{dir}/" + SOURCE], stdout=(f"Count of source lines: {len(tabbed) + 1}",)))
    add(Case("a line of 300 tabs", b"\t" * 300 + b"\r\n" + NOP, 0,
             left={"P.obj": exact(object_file((0, b"\x00"))), "P.lst": LISTING_OK}))

    # Carriage returns without line feeds, anywhere.
    result.extend(lone_cr_cases())

    # Line ends: only line feeds, only CR LF pairs, none at the end, an empty file.
    add(Case("only line feeds", b"\n" * 1000, 0, left={"P.obj": exact(END_RECORD), "P.lst": LISTING_OK},
             args=["{dir}/" + SOURCE], stdout=("Count of source lines: 1001",)))
    add(Case("only CR LF pairs", b"\r\n" * 1000, 0, left={"P.obj": exact(END_RECORD), "P.lst": LISTING_OK},
             args=["{dir}/" + SOURCE], stdout=("Count of source lines: 1001",)))
    add(Case("no final line end", source(line("", "NOP"), final_line_end=False), 0,
             left={"P.obj": NOP_OBJECT, "P.lst": LISTING_OK},
             args=["{dir}/" + SOURCE], stdout=("Count of source lines: 1",)))
    add(Case("an empty file", b"", 0, left={"P.obj": exact(END_RECORD), "P.lst": LISTING_OK}))

    # Volume: many labels, many errors.
    add(Case("100,000 labels", source(*(f"L{i}" for i in range(100000))), 0,
             left={"P.obj": exact(END_RECORD), "P.lst": listing(PRODUCED, (b"L99999       :#0000\r\n",))},
             args=["{dir}/" + SOURCE], stdout=("Count of labels used: 100000",)))
    add(Case("100,000 lines of errors", source(*([line("", "XYZ")] * 100000)), 1,
             errors=[(n, 20) for n in range(1, 100001)], left={"P.lst": LISTING_ERRORS},
             args=["{dir}/" + SOURCE], stdout=("Count of errors: 100000",)))

    # Addresses: the location counter wraps past FFFF; ORG at every edge; numeric edges.
    add(Case("location counter wraps past FFFF",
             source(line("", "ORG", "#FFFE"), line("", "LD", "HL,#1234"), line("", "NOP"),
                    line("", "ORG", "#FFFF"), line("", "DEFW", "#5678")), 0,
             left={"P.obj": exact(object_file((0xFFFE, b"\x21\x34"), (0, b"\x12\x00"), (0xFFFF, b"\x78"),
                                              (0, b"\x56"))),
                   "P.lst": LISTING_OK}))
    result.extend(org_edge_cases())
    result.extend(numeric_edge_cases())

    # EQU chains: deep ones settle whatever their order; circular ones end with error 33.
    chain = [line(f"E{i}", "EQU", f"E{i + 1}+1") for i in range(9999)] + [line("E9999", "EQU", "0")]
    add(Case("deep EQU chain, forward references", source(*chain, line("", "DEFW", "E0")), 0,
             left={"P.obj": exact(object_file((0, b"\x0F\x27"))), "P.lst": LISTING_OK}))
    chain = [line("E0", "EQU", "0")] + [line(f"E{i}", "EQU", f"E{i - 1}+1") for i in range(1, 10000)]
    add(Case("deep EQU chain, backward references", source(line("", "DEFW", "E9999"), *chain), 0,
             left={"P.obj": exact(object_file((0, b"\x0F\x27"))), "P.lst": LISTING_OK}))
    add(Case("circular EQUs", source(*flip_circle(3)), 1, errors=[(n, 33) for n in (1, 2, 3)],
             left={"P.lst": listing(NOT_PRODUCED, (b"33 The value of this label does not settle.\r\n",))}))
    add(Case("10,000 circular EQUs", source(*flip_circle(10000)), 1,
             errors=[(n, 33) for n in range(1, 10001)], left={"P.lst": LISTING_ERRORS}))

    # The source: missing, a directory, a FIFO (must not block), a device.
    add(Case("source missing", None, 2, fatal=26, reason="No such file or directory"))
    add(Case("source is a directory", None, 2, fatal=26, reason="Is a directory",
             setup=make_directory(SOURCE), left={SOURCE: empty_directory}))
    add(Case("source is a FIFO", None, 2, fatal=26, reason="not a regular file", setup=make_fifo,
             left={SOURCE: fifo}, timeout=30))
    add(Case("source is a link to /dev/zero", None, 2, fatal=26, reason="not a regular file",
             setup=make_symlink(SOURCE, "/dev/zero"), left={SOURCE: symlink_to("/dev/zero")}, timeout=30))

    # The output directory: missing, or a plain file. The error names the directory.
    add(Case("output directory missing", NOP, 2, fatal=25, fatal_file="{dir}/missing",
             reason="No such file or directory", args=["-q", "-o", "{dir}/missing", "{dir}/" + SOURCE]))
    add(Case("output directory is a plain file", NOP, 2, fatal=25, fatal_file="{dir}/out",
             reason="Not a directory", setup=make_plain_file("out"),
             args=["-q", "-o", "{dir}/out", "{dir}/" + SOURCE], left={"out": exact(b"not a directory\n")}))

    # Output files that cannot be created. The object file comes first; the listing's failure
    # drops it (the final pass never ran, so it would hold no program).
    add(Case("NAME.lst is a directory", NOP, 2, fatal=28, fatal_file="{dir}/P.lst", reason="Is a directory",
             setup=make_directory("P.lst"), left={"P.lst": empty_directory}))
    add(Case("NAME.obj is a directory", NOP, 2, fatal=25, fatal_file="{dir}/P.obj", reason="Is a directory",
             setup=make_directory("P.obj"), left={"P.obj": empty_directory}))

    # Output names that would replace the source are refused before anything is written.
    overwrite = "it would overwrite the source"
    add(Case("source named NAME.obj", None, 2, fatal=25, fatal_file="{dir}/P.obj", reason=overwrite,
             setup=write_source_as("P.obj"), args=["-q", "{dir}/P.obj"], left={"P.obj": exact(NOP)}))
    add(Case("source named NAME.lst", None, 2, fatal=28, fatal_file="{dir}/P.lst", reason=overwrite,
             setup=write_source_as("P.lst"), args=["-q", "{dir}/P.lst"], left={"P.lst": exact(NOP)}))
    add(Case("NAME.obj is a link to the source", NOP, 2, fatal=25, fatal_file="{dir}/P.obj", reason=overwrite,
             setup=make_symlink("P.obj", SOURCE), left={"P.obj": symlink_to(SOURCE)}))
    add(Case("NAME.lst is a hard link to the source", NOP, 2, fatal=28, fatal_file="{dir}/P.lst",
             reason=overwrite, setup=make_hard_link("P.lst", SOURCE), left={"P.lst": exact(NOP)}))
    # A source without a three-character extension gets one added to its outputs' names.
    add(Case("source named obj", None, 0, setup=write_source_as("obj"), args=["-q", "{dir}/obj"],
             left={"obj": exact(NOP), "obj.obj": NOP_OBJECT, "obj.lst": LISTING_OK}))

    # A full disk behind a link: written through, the link stays, nothing half-written.
    add(Case("NAME.obj on a full disk", NOP, 2, fatal=34, fatal_file="{dir}/P.obj",
             reason="No space left on device", setup=make_symlink("P.obj", "/dev/full"),
             left={"P.obj": symlink_to("/dev/full")}))
    add(Case("NAME.lst on a full disk", NOP, 2, fatal=35, fatal_file="{dir}/P.lst",
             reason="No space left on device", setup=make_symlink("P.lst", "/dev/full"),
             left={"P.obj": NOP_OBJECT, "P.lst": symlink_to("/dev/full")}))
    result.extend(special_file_cases())
    return result


# --- Special files and links where an output goes ------------------------------------------
#
# Nothing that is not a regular file of the run's own is ever replaced or removed: a link is
# followed and stays, a device or FIFO is written through (and only with a complete output), a
# directory or socket is refused; after a failed run only regular files of the outputs' names go.

ERRORS = source(line("START", "JP", "NOWHERE"))  # exit 1: a listing, no object file, no formats
LABELLED = source(line("START", "NOP"))
STALE = b"from an earlier run\n"


def all_of(*setups):
    def setup(directory):
        for step in setups:
            step(directory)

    return setup


def make_device(name, major, minor):
    def setup(directory):
        os.mknod(os.path.join(directory, name), stat.S_IFCHR | 0o666, os.makedev(major, minor))

    return setup


def device(major, minor):
    def check(path):
        info = os.lstat(path)
        ok = stat.S_ISCHR(info.st_mode) and info.st_rdev == os.makedev(major, minor)
        return None if ok else f"is not the character device {major},{minor} it was"

    return check


def make_socket(name):
    def setup(directory):
        with socket.socket(socket.AF_UNIX) as s:
            s.bind(os.path.join(directory, name))

    return setup


def socket_file(path):
    return None if stat.S_ISSOCK(os.lstat(path).st_mode) else "is not a socket"


def make_file(name, content, mode=0o644):
    def setup(directory):
        path = os.path.join(directory, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(content)
        os.chmod(path, mode)

    return setup


def with_mode(mode, check):
    def checked(path):
        actual = stat.S_IMODE(os.lstat(path).st_mode)
        return f"has mode {actual:o}, expected {mode:o}" if actual != mode else check(path)

    return checked


def directory_holding(entries):
    """A directory that holds exactly these entries, each passing its check."""

    def check(path):
        if not os.path.isdir(path) or os.path.islink(path):
            return "is not a directory"
        if set(os.listdir(path)) != set(entries):
            return f"holds {sorted(os.listdir(path))}, expected {sorted(entries)}"
        for name, entry_check in entries.items():
            problem = entry_check(os.path.join(path, name))
            if problem:
                return f"{name} {problem}"
        return None

    return check


def same_file_as(other):
    def check(path):
        return None if os.path.samefile(path, os.path.join(os.path.dirname(path), other)) else f"is not {other}"

    return check


class FifoReader:
    """A FIFO with a reader that is there before the run starts and collects whatever arrives."""

    def __init__(self, name):
        self.name = name
        self.fd = -1
        self.data = b""
        self.done = threading.Event()
        self.thread = None

    def setup(self, directory):
        path = os.path.join(directory, self.name)
        os.mkfifo(path)
        self.fd = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        while True:
            finished = self.done.is_set()  # the run is over: what is in the pipe now is all
            try:
                chunk = os.read(self.fd, 65536)
            except BlockingIOError:
                chunk = b""
            if chunk:
                self.data += chunk
            elif finished:
                return
            else:
                time.sleep(0.005)

    def received(self, expected):
        """Still a FIFO, and the reader got `expected` (bytes, or a check of the bytes)."""

        def check(path):
            self.done.set()
            self.thread.join(30)
            os.close(self.fd)
            problem = fifo(path)
            if problem:
                return problem
            if callable(expected):
                return expected(self.data)
            return None if self.data == expected else f"gave its reader {self.data[:200]!r}, expected {expected[:200]!r}"

        return check


def listing_bytes(verdict):
    def check(data):
        return None if data.endswith(verdict) and data.startswith(b"'Brismore'") else f"gave its reader {data[-100:]!r}"

    return check


def special_file_cases():
    cases = []
    add = cases.append
    nop_object = object_file((0, b"\x00"))
    no_reader = "no process reads the FIFO"

    # A character device made with mknod in the case's own directory (root only): written through
    # (the full one proves it), never replaced, never removed.
    devices = cases if os.geteuid() == 0 else []
    devices.append(Case("NAME.obj is a character device, run without errors", NOP, 0, setup=make_device("P.obj", 1, 3),
             left={"P.obj": device(1, 3), "P.lst": LISTING_OK}))
    devices.append(Case("NAME.obj is a character device, run with errors", ERRORS, 1, setup=make_device("P.obj", 1, 3),
             left={"P.obj": device(1, 3), "P.lst": LISTING_ERRORS}))
    devices.append(Case("NAME.obj is a full character device", NOP, 2, fatal=34, fatal_file="{dir}/P.obj",
             reason="No space left on device", setup=make_device("P.obj", 1, 7), left={"P.obj": device(1, 7)}))
    devices.append(Case("NAME.lst is a character device, fatal error", NOP + b"\rX\r\n", 2, fatal=29, fatal_line=2,
             setup=make_device("P.lst", 1, 3), left={"P.lst": device(1, 3)}))

    # A FIFO with a reader gets the complete output, or nothing at all.
    for name, text, status, fatal_code, reader_gets, others in (
            ("run without errors", NOP, 0, None, nop_object, {"P.lst": LISTING_OK}),
            ("run with errors", ERRORS, 1, None, b"", {"P.lst": LISTING_ERRORS}),
            ("fatal error", NOP + b"\rX\r\n", 2, 29, b"", {})):
        reader = FifoReader("P.obj")
        add(Case(f"NAME.obj is a FIFO with a reader, {name}", text, status, fatal=fatal_code, fatal_line=2,
                 setup=reader.setup, left={"P.obj": reader.received(reader_gets), **others}, timeout=30))
    reader = FifoReader("P.lst")
    add(Case("NAME.lst is a FIFO with a reader, run with errors", ERRORS, 1, setup=reader.setup,
             left={"P.lst": reader.received(listing_bytes(NOT_PRODUCED))}, timeout=30))

    # A FIFO that nobody reads is refused, not waited for; a run that writes no object file
    # leaves it alone.
    add(Case("NAME.obj is a FIFO without a reader, run without errors", NOP, 2, fatal=34,
             fatal_file="{dir}/P.obj", reason=no_reader, setup=make_fifo_named("P.obj"),
             left={"P.obj": fifo}, timeout=30))
    add(Case("NAME.obj is a FIFO without a reader, run with errors", ERRORS, 1, setup=make_fifo_named("P.obj"),
             left={"P.obj": fifo, "P.lst": LISTING_ERRORS}, timeout=30))

    # A link to a file: the file gets the output, renamed into place, and the link stays; its
    # mode is kept. A failed run touches neither.
    target = {"P.hex": with_mode(0o640, NOP_OBJECT)}
    add(Case("NAME.obj is a link to a file, run without errors", NOP, 0,
             setup=all_of(make_file("keep/P.hex", STALE, 0o640), make_symlink("P.obj", "keep/P.hex")),
             left={"P.obj": symlink_to("keep/P.hex"), "keep": directory_holding(target), "P.lst": LISTING_OK}))
    add(Case("NAME.obj is a link to a file, run with errors", ERRORS, 1,
             setup=all_of(make_file("keep/P.hex", STALE, 0o640), make_symlink("P.obj", "keep/P.hex")),
             left={"P.obj": symlink_to("keep/P.hex"), "keep": directory_holding({"P.hex": exact(STALE)}),
                   "P.lst": LISTING_ERRORS}))
    # A file with two hard links is rewritten in place: both names see the new contents.
    both = {"P.hex": with_mode(0o640, NOP_OBJECT), "twin.hex": same_file_as("P.hex")}
    add(Case("NAME.obj is a link to a file with two hard links", NOP, 0,
             setup=all_of(make_file("keep/P.hex", STALE * 100, 0o640), make_hard_link("keep/twin.hex", "keep/P.hex"),
                          make_symlink("P.obj", "keep/P.hex")),
             left={"P.obj": symlink_to("keep/P.hex"), "keep": directory_holding(both), "P.lst": LISTING_OK}))

    # A link to nothing makes the file it names.
    add(Case("NAME.obj is a link to a missing file, run without errors", NOP, 0,
             setup=make_symlink("P.obj", "made.hex"),
             left={"P.obj": symlink_to("made.hex"), "made.hex": NOP_OBJECT, "P.lst": LISTING_OK}))
    add(Case("NAME.obj is a link to a missing file, run with errors", ERRORS, 1,
             setup=make_symlink("P.obj", "made.hex"), left={"P.obj": symlink_to("made.hex"), "P.lst": LISTING_ERRORS}))

    # A directory or a socket in the way of a format's file: refused once the format would be
    # written, untouched by a failed run.
    for kind, setup, check, reason in (("a directory", make_directory("P.bin"), empty_directory, "Is a directory"),
                                       ("a socket", make_socket("P.bin"), socket_file, "a socket takes no output")):
        add(Case(f"NAME.bin is {kind}, run without errors", NOP, 2, setup=setup, args=["-q", "--emit", "bin", "{dir}/" + SOURCE],
                 stderr=(f"brismore: {{dir}}/P.bin: --emit bin could not be written ({reason})",),
                 left={"P.bin": check, "P.obj": NOP_OBJECT, "P.lst": LISTING_OK}))
        add(Case(f"NAME.bin is {kind}, run with errors", ERRORS, 1, setup=setup, args=["-q", "--emit", "bin", "{dir}/" + SOURCE],
                 left={"P.bin": check, "P.lst": LISTING_ERRORS}))
    add(Case("NAME.lst is a socket", NOP, 2, fatal=28, fatal_file="{dir}/P.lst", reason="a socket takes no output",
             setup=make_socket("P.lst"), left={"P.lst": socket_file}))

    # A link to standard output (a pipe here) is written through; a failed run leaves it.
    add(Case("--emit sym through a link to /dev/stdout, run without errors", LABELLED, 0,
             setup=make_symlink("out.sym", "/dev/stdout"), args=["-q", "--emit", "sym={dir}/out.sym", "{dir}/" + SOURCE],
             stdout=("START: equ 00000h",),
             left={"out.sym": symlink_to("/dev/stdout"), "P.obj": NOP_OBJECT, "P.lst": LISTING_OK}))
    add(Case("--emit sym through a link to /dev/stdout, run with errors", ERRORS, 1,
             setup=make_symlink("out.sym", "/dev/stdout"), args=["-q", "--emit", "sym={dir}/out.sym", "{dir}/" + SOURCE],
             left={"out.sym": symlink_to("/dev/stdout"), "P.lst": LISTING_ERRORS}))

    # Regular files from an earlier run: replaced (keeping their mode) after a run without
    # errors; after a failure, every one this run did not write is gone.
    stale = all_of(make_file("P.obj", STALE, 0o600), make_file("P.lst", STALE), make_file("P.bin", STALE),
                   make_file("other.bin", STALE))
    emit_bin = ["-q", "--emit", "bin", "{dir}/" + SOURCE]
    add(Case("stale outputs, run without errors", NOP, 0, setup=stale, args=emit_bin,
             left={"P.obj": with_mode(0o600, NOP_OBJECT), "P.lst": LISTING_OK, "P.bin": exact(b"\x00"),
                   "other.bin": exact(STALE)}))
    add(Case("stale outputs, run with errors", ERRORS, 1, setup=stale, args=emit_bin,
             left={"P.lst": LISTING_ERRORS, "other.bin": exact(STALE)}))
    add(Case("stale outputs, fatal error 29", NOP + b"\rX\r\n", 2, fatal=29, fatal_line=2, setup=stale,
             args=emit_bin, left={"other.bin": exact(STALE)}))
    add(Case("stale outputs, entry label not defined", NOP, 2, setup=stale,
             args=["-q", "--emit", "bin", "--entry", "MISSING", "{dir}/" + SOURCE],
             stderr=("brismore: --entry MISSING: the program defines no such label",),
             left={"other.bin": exact(STALE)}))
    return cases


# --- Running -------------------------------------------------------------------------------

ERROR_LINE = re.compile(rb"^.*?:(\d+): error (\d+): ")
SANITIZER_REPORT = re.compile(rb"Sanitizer|runtime error:")


def run_case(case, work):
    directory = os.path.join(work, "case")
    os.mkdir(directory)
    try:
        source_path = os.path.join(directory, SOURCE)
        if case.source is not None:
            with open(source_path, "wb") as f:
                f.write(case.source)
        if case.setup:
            case.setup(directory)
        before = set(os.listdir(directory))
        args = [BRISMORE] + [a.replace("{dir}", directory) for a in case.args]
        started = time.monotonic()
        try:
            run = subprocess.run(args, stdin=subprocess.DEVNULL, capture_output=True, timeout=case.timeout)
        except subprocess.TimeoutExpired:
            return [f"no result within {case.timeout} seconds"], 0.0
        seconds = time.monotonic() - started
        return check_case(case, directory, source_path, before, run), seconds
    finally:
        shutil.rmtree(directory, ignore_errors=True)


def expected_fatal(case, directory):
    """The fatal error's line on standard error, as a regular expression."""
    text = FATAL[case.fatal]
    if case.fatal == 29:
        line = r"\d+" if case.fatal_line is None else str(case.fatal_line)
        return (re.escape(f"{directory}/{SOURCE}:") + line +
                re.escape(f": fatal error 29: {text.split(' ', 1)[1]}") + "$")
    file = case.fatal_file.replace("{dir}", directory)
    return "^" + re.escape(f"brismore: {file}: {text} ({case.reason})") + "$"


def check_case(case, directory, source_path, before, run):
    problems = []
    if SANITIZER_REPORT.search(run.stderr):
        problems.append("sanitizer report:\n" + run.stderr.decode("latin-1")[-3000:])
    if run.returncode != case.status:
        problems.append(f"exit status {run.returncode}, expected {case.status}: {run.stderr[-500:]!r}")
    if case.fatal is not None:
        message = expected_fatal(case, directory)
        if not re.search(message.encode(), run.stderr, re.MULTILINE):
            problems.append(f"no {message!r} on standard error: {run.stderr[-500:]!r}")
    reported = [tuple(int(g) for g in m.groups()) for m in map(ERROR_LINE.match, run.stderr.splitlines()) if m]
    if case.errors is not None and reported != case.errors:
        first = next((i for i, pair in enumerate(zip(reported, case.errors)) if pair[0] != pair[1]),
                     min(len(reported), len(case.errors)))
        problems.append(f"{len(reported)} errors reported, {len(case.errors)} expected; from the "
                        f"{first + 1}th: {reported[first:first + 5]}, expected {case.errors[first:first + 5]}")
    if case.error_lines is not None and {n for n, _ in reported} != case.error_lines:
        problems.append(f"errors on lines {sorted({n for n, _ in reported})}, expected {sorted(case.error_lines)}")
    for expected in case.stdout:
        if expected.encode() not in run.stdout.splitlines():
            problems.append(f"standard output lacks {expected!r}")
    for expected in case.stderr:
        if expected.replace("{dir}", directory).encode() not in run.stderr.splitlines():
            problems.append(f"standard error lacks {expected!r}: {run.stderr[-500:]!r}")
    if case.source is not None:
        if not os.path.isfile(source_path) or open(source_path, "rb").read() != case.source:
            problems.append("the source file changed")
    left = set(os.listdir(directory)) - ({SOURCE} if case.source is not None else set())
    if left != set(case.left):
        problems.append(f"files left {sorted(left)}, expected {sorted(case.left)}")
    for name, check in case.left.items():
        path = os.path.join(directory, name)
        if name in left:
            outcome = check(path)
            if outcome:
                problems.append(f"{name} {outcome}")
    for device in ("/dev/full", "/dev/stdout"):
        if not os.path.lexists(device):
            problems.append(f"{device} is gone")
    return problems


def main():
    global BRISMORE
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    BRISMORE = os.path.abspath(sys.argv[1])
    wanted = sys.argv[2:]
    failed = 0
    selected = [c for c in cases() if not wanted or any(w in c.name for w in wanted)]
    with tempfile.TemporaryDirectory(prefix="brismore-hostile-") as work:
        for case in selected:
            problems, seconds = run_case(case, work)
            if problems:
                failed += 1
                print(f"FAIL {case.name}")
                for problem in problems:
                    print(f"     {problem}")
            elif seconds > 5:
                print(f"ok   {case.name} ({seconds:.1f} s)")
    print(f"hostile inputs: {len(selected) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
