"""What the tests of the extended language share: source lines laid out in the columns, a run of
the command-line tool in a directory of its own, an Intel HEX reader and the diagnostics on
standard error. Nothing here comes from the assembler's code: the reader follows the published
Intel HEX layout, the line layout the documented columns."""

import re
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
from source_lines import line  # noqa: E402  (after the path it is found on)

OPT_EXTENDED = " " * 14 + "OPT  EXTENDED"
DIAGNOSTIC = re.compile(r"^(.+?):(\d+): error (\d+): (.*)$")


def write_source(path, lines, line_end="\n"):
    Path(path).parent.mkdir(parents=True, exist_ok=True)
    Path(path).write_bytes("".join(l + line_end for l in lines).encode("latin-1"))


def run(brismore, directory, source, *options):
    """Runs `brismore -q OPTIONS SOURCE` in `directory`; (exit status, standard error)."""
    result = subprocess.run([brismore, "-q", *options, source], cwd=directory, capture_output=True,
                            timeout=120)
    return result.returncode, result.stderr.decode("latin-1")


def read_intel_hex(path):
    """Maps address -> byte for an Intel HEX file of data records and one end record; every
    record's checksum is checked."""
    image = {}
    ended = False
    for number, record in enumerate(Path(path).read_bytes().split(b"\r\n"), 1):
        if not record:
            continue
        if ended or not record.startswith(b":"):
            raise ValueError(f"{path}: record {number} out of place: {record!r}")
        data = bytes.fromhex(record[1:].decode("ascii"))
        if sum(data) & 0xFF or len(data) != data[0] + 5:
            raise ValueError(f"{path}: record {number} has a wrong checksum or length")
        address, kind = data[1] << 8 | data[2], data[3]
        if kind == 1:
            ended = True
        elif kind == 0:
            for offset, byte in enumerate(data[4:-1]):
                image[(address + offset) & 0xFFFF] = byte
        else:
            raise ValueError(f"{path}: record {number} of type {kind}")
    if not ended:
        raise ValueError(f"{path}: no end record")
    return image


def image_bytes(image, start, count):
    """`count` bytes of an image from `start`; None where nothing was placed."""
    return [image.get((start + i) & 0xFFFF) for i in range(count)]


def diagnostics(stderr):
    """The errors on standard error as (file, line, code), in order."""
    found = []
    for text in stderr.splitlines():
        match = DIAGNOSTIC.match(text)
        if match:
            found.append((match.group(1), int(match.group(2)), int(match.group(3))))
    return found


def expand_tabs(text):
    """A line as the reader sees it: tab stops at columns 15, 20 and 35, then every column."""
    out = ""
    for c in text:
        if c == "\t":
            n = len(out)
            out += " " * ((14 if n <= 13 else 19 if n <= 18 else 34 if n <= 33 else n + 1) - n)
        else:
            out += c
    return out


class Results:
    """Counts the cases and prints each failure."""

    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, ok, what):
        if ok:
            self.passed += 1
        else:
            self.failed += 1
            print(f"FAIL {what}")

    def finish(self, name):
        print(f"{name}: {self.passed} passed, {self.failed} failed")
        return 1 if self.failed or not self.passed else 0
