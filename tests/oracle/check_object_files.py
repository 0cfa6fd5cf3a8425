#!/usr/bin/env python3
"""Reads every object file that the given sources produce back with srec_cat (Debian's srecord)
and checks that it holds exactly the bytes, at exactly the addresses, that the listing shows.

usage: check_object_files.py BRISMORE SOURCE_OR_DIRECTORY...

A directory stands for every *.asm in it. Sources whose run leaves no object file (errors) are
passed over; at least one object file must be checked. A source in the extended language may
include files (the listing says where each begins, naming it as the run opened it) and list
more than four bytes of a line, four more on each line below its entry (address and bytes).
"""
import pathlib
import re
import subprocess
import sys
import tempfile

# The address field: four hexadecimal digits and two blanks, or (after *D+) a decimal number in
# a field of five, either justified, and one blank.
HEX_ADDRESS = re.compile(r"([0-9A-F]{4})  ")
DECIMAL_ADDRESS = re.compile(r"( *)(\d{1,5})( *) ")
# The code field: one to four bytes, blanks up to 8 characters.
CODE = re.compile(r"((?:[0-9A-F]{2}){1,4}) *")
# The line below an entry that lists four more of its bytes: the address field and the bytes.
MORE_BYTES = re.compile(r"(?:[0-9A-F]{2}){1,4}")
INCLUDED = re.compile(r"Start of included file (.*)\.")


def source_lines(source):
    """The lines as the assembler reads them: a line feed ends a line (a carriage return before
    it is part of the line end), tabs stop at columns 15, 20 and 35 (then every column), at most
    255 bytes of the file per line, the rest skipped up to the line feed."""
    data = source.decode("latin-1")
    lines, position = [], 0
    while position <= len(data):
        end = data.find("\n", position)
        end = len(data) if end < 0 else end
        raw = data[position:end]
        if raw.endswith("\r"):
            raw = raw[:-1]
        line = ""
        for c in raw[:255]:
            if c == "\t":
                n = len(line)
                line += " " * ((14 if n <= 13 else 19 if n <= 18 else 34 if n <= 33 else n + 1) - n)
            else:
                line += c
        lines.append(line)
        position = end + 1
    return lines


def listing_bytes(listing, source):
    """Maps address -> byte for every entry of the listing that shows code. Each such entry is
    found in the source, whose *D+ and *D- lines tell hexadecimal from decimal addresses; the
    lines of an included file are read where the listing says it begins."""
    text = listing.decode("latin-1")
    start = text.index("\r\nAssembling\r\n\r\n") + len("\r\nAssembling\r\n\r\n")
    end = text.rindex("\r\nNumber of errors = ")
    lines = text[start:end].split("\r\n")
    pending = source_lines(source)
    next_source = 0
    hexadecimal = True
    image = {}
    after_code = False  # the line before showed code: more of its bytes may follow
    for number, line in enumerate(lines):
        included = INCLUDED.fullmatch(line)
        if included:
            pending[next_source:next_source] = source_lines(pathlib.Path(included.group(1)).read_bytes())
        address_field, code_field = line[:6], line[6:14]
        if after_code and MORE_BYTES.fullmatch(line[6:]):
            address = listed_address(address_field, hexadecimal, line)
            for offset, byte in enumerate(bytes.fromhex(line[6:])):
                image[(address + offset) & 0xFFFF] = byte
            continue
        after_code = False
        code_match = CODE.fullmatch(code_field)
        if not code_match or len(line) < 18 or line[14] != " " or line[17] != " ":
            continue  # an error message, a control line's text or a line without code
        if not (HEX_ADDRESS.fullmatch(address_field) or DECIMAL_ADDRESS.fullmatch(address_field)):
            continue
        # A two-value timing puts the source text on the next line, after 18 blanks.
        two_values = line[18:].startswith("if ") and number + 1 < len(lines)
        shown = lines[number + 1][18:] if two_values else line[18:]
        while next_source < len(pending) and pending[next_source] != shown:
            command = pending[next_source][:3]
            if command in ("*D+", "*D-"):
                hexadecimal = command == "*D-"
            next_source += 1
        if next_source == len(pending):
            raise ValueError(f"listed line not found in the source: {line!r}")
        next_source += 1
        address = listed_address(address_field, hexadecimal, line)
        after_code = True
        code = bytes.fromhex(code_match.group(1))
        # A byte listed later at the same address replaces the earlier one, as loading does.
        for offset, byte in enumerate(code):
            image[(address + offset) & 0xFFFF] = byte
    return image


def listed_address(address_field, hexadecimal, line):
    hex_match = HEX_ADDRESS.fullmatch(address_field)
    decimal_match = DECIMAL_ADDRESS.fullmatch(address_field)
    if hexadecimal and hex_match:
        return int(hex_match.group(1), 16)
    if not hexadecimal and decimal_match and not (decimal_match.group(1) and decimal_match.group(3)):
        address = int(decimal_match.group(2))
        if address > 0xFFFF:
            raise ValueError(f"address out of range: {line!r}")
        return address
    kind = "hexadecimal" if hexadecimal else "decimal"
    raise ValueError(f"{kind} address expected: {line!r}")


def object_file_bytes(object_file):
    """Maps address -> byte as srec_cat reads the Intel HEX file (it also checks every checksum);
    a later record's byte replaces an earlier one at the same address."""
    result = subprocess.run(
        ["srec_cat", "-disable-sequence-warnings", "-contradictory-bytes=warning", str(object_file),
         "-Intel", "-o", "-", "-Ascii_Hex"],
        capture_output=True, text=True)
    if result.returncode != 0:
        if "contains no data" in result.stderr:
            return {}
        raise ValueError(f"srec_cat refuses {object_file.name}: {result.stderr.strip()}")
    image = {}
    address = 0
    for token in re.split(r"[\s,\x02\x03]+", result.stdout):
        if token.startswith("$A"):
            address = int(token[2:], 16)
        elif token.startswith("$S") or not token:
            continue
        else:
            image[address & 0xFFFF] = int(token, 16)
            address += 1
    return image


def describe(image):
    return " ".join(f"{a:04X}:{b:02X}" for a, b in sorted(image.items())[:8])


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    brismore = sys.argv[1]
    sources = []
    for argument in sys.argv[2:]:
        path = pathlib.Path(argument)
        sources += sorted(path.glob("*.asm")) if path.is_dir() else [path]
    failures = 0
    checked = 0
    with tempfile.TemporaryDirectory() as work:
        for source in sources:
            out = pathlib.Path(work) / source.stem
            out.mkdir()
            subprocess.run([brismore, "-q", "-o", str(out), str(source)],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            object_file = out / (source.stem + ".obj")
            if not object_file.exists():
                continue
            checked += 1
            try:
                listed = listing_bytes((out / (source.stem + ".lst")).read_bytes(), source.read_bytes())
                read_back = object_file_bytes(object_file)
            except ValueError as error:
                print(f"FAIL {source.name}: {error}")
                failures += 1
                continue
            if listed != read_back:
                only_listed = {a: b for a, b in listed.items() if read_back.get(a) != b}
                only_read = {a: b for a, b in read_back.items() if listed.get(a) != b}
                print(f"FAIL {source.name}: listing and object file disagree;"
                      f" listing only: {describe(only_listed)}; object file only: {describe(only_read)}")
                failures += 1
    print(f"object files read back: {checked}, disagreeing: {failures}")
    if checked == 0:
        print("FAIL no object file was produced")
        return 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
