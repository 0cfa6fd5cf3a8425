#!/usr/bin/env python3
"""Checks the machine formats brismore writes with independent readers.

usage: check_machine_formats.py GROUP BRISMORE [RUNNER...]

GROUP is one of
  images    bin, com and bload equal the image srec_cat reads from the object file; the
            warnings of images their machine cannot run as written, the formats that cannot
            hold a program, the usage errors and the output names
  tape      tap read by tzxlist and listbasic (fuse-emulator-utils)
  cpc       amsdos header checksum recomputed; dsk read by cpmls, cpmcp (cpmtools) and dskid;
            the AMSDOS names taken from the files written
  msx       a cartridge runs under openMSX with C-BIOS and stores known values in RAM
  examples  the examples/ programs run from their bin image under libz80ex (RUNNER: z80_run)
  spectrum  tap files loaded with LOAD "" and run by a 48K Spectrum with OpenSE BASIC's ROM
            (RUNNER: zx_spectrum_run and the ROM); the lowest address the loader serves
"""
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
FIXTURES = HERE / "fixtures"
EXAMPLES = HERE.parent.parent / "examples"
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL", what)


def brismore(*args, cwd):
    return subprocess.run([BRISMORE, "-q", *map(str, args)], cwd=cwd, capture_output=True,
                          text=True)


def write_source(path, *lines):
    """A source file whose lines end with carriage return and line feed."""
    path.write_bytes("".join(line + "\r\n" for line in lines).encode())


def empty(work):
    """Removes the files the earlier runs left in work."""
    for leftover in work.glob("*"):
        leftover.unlink()


def assemble(work, source, *options):
    """Copies the source into work, assembles it with the options; returns the run."""
    target = work / pathlib.Path(source).name
    if pathlib.Path(source).resolve() != target.resolve():
        shutil.copy(source, target)
    run = brismore(*options, target.name, cwd=work)
    check(run.returncode == 0, f"{target.name} {options}: exit {run.returncode} {run.stderr}")
    return run


def memory_from_object_file(obj, fill):
    """The 64 KiB that loading the Intel HEX object file gives, `fill` where it writes nothing,
    as srec_cat reads it."""
    out = obj.with_suffix(f".fill{fill:02X}")
    subprocess.run(["srec_cat", str(obj), "-intel", "-fill", hex(fill), "0", "0x10000", "-o",
                    str(out), "-binary"], check=True)
    return out.read_bytes()


def written_range(obj):
    """Lowest and highest address the object file writes: where two fills agree."""
    a, b = memory_from_object_file(obj, 0x00), memory_from_object_file(obj, 0xFF)
    written = [i for i in range(0x10000) if a[i] == b[i]]
    return written[0], written[-1]


def word(value):
    return bytes([value & 0xFF, value >> 8])


def images(work):
    # bin and bload of a program with a gap, the gap filled with --fill.
    assemble(work, FIXTURES / "blocks.asm", "--emit", "bin", "--emit", "bload=blocks.bload",
             "--fill", "#E7", "--entry", "START")
    obj = work / "blocks.obj"
    low, high = written_range(obj)
    memory = memory_from_object_file(obj, 0xE7)
    check((low, high) == (0x8000, 0x8012), f"blocks.obj spans {low:04X}-{high:04X}")
    check((work / "blocks.bin").read_bytes() == memory[low:high + 1], "bin differs from srec_cat")
    start = 0x8003  # START: after DEFB and DEFW
    check((work / "blocks.bload").read_bytes() ==
          b"\xFE" + word(low) + word(high) + word(start) + memory[low:high + 1],
          "bload differs from #FE, start, end, entry and the srec_cat image")
    # The forms of ADDRESS and BYTE.
    for entry, fill in (("32771", "231"), ("0x8003", "0xE7"), ("#8003", "#e7")):
        assemble(work, FIXTURES / "blocks.asm", "--emit", "bload", "--entry", entry, "--fill", fill)
        check((work / "blocks.bin").read_bytes()[5:7] == word(start), f"--entry {entry}")
        check((work / "blocks.bin").read_bytes()[7 + 6] == 0xE7, f"--fill {fill}")  # #8006
    # com: from #0100.
    assemble(work, FIXTURES / "cpm.asm", "--emit", "com", "--fill", "0")
    memory = memory_from_object_file(work / "cpm.obj", 0)
    check((work / "cpm.com").read_bytes() == memory[0x100:0x109], "com differs from srec_cat")

    # Images their machine may not run as written: a warning, the file all the same, exit 0.
    warnings = [
        ("blocks.asm", "com", "blocks.com", "com: the program's lowest address is #8000, not #0100"),
        ("cpm.asm", "bload", "cpm.bin", "bload: the program places bytes from #0100, below #8000"),
        ("cpm.asm", "com", "cpm.com", None),
        ("blocks.asm", "bload", "blocks.bin", None),
    ]
    for source, form, output, warning in warnings:
        empty(work)
        run = assemble(work, FIXTURES / source, "--emit", form)
        check((work / output).exists(), f"{form} of {source} written")
        lines = run.stderr.splitlines()
        if warning is None:
            check(lines == [], f"{form} of {source}: {run.stderr!r}")
        else:
            check(len(lines) == 1 and lines[0].startswith(f"brismore: warning: {warning}"),
                  f"{form} of {source}: {run.stderr!r}")
    memory = memory_from_object_file(work / "blocks.obj", 0)
    check((work / "blocks.bin").read_bytes()[7:] == memory[0x8000:0x8013], "bload differs from srec_cat")

    # Formats that cannot hold the program: exit 2, a reason, nothing of that format, the object
    # file and listing as usual.
    refusals = [
        ("low.asm", "com", "low.com", "com: a CP/M program starts at #0100"),
        ("cpm.asm", "tap", "cpm.tap", "tap: the BASIC loader can load a program at #5D94 or above"),
        ("cpm.asm", "rom", "cpm.rom", "rom: a cartridge starts at #4000 or #8000"),
        ("blocks.asm", "rom", "blocks.rom", 'rom: a cartridge begins with the header "AB" at #8000'),
        ("cpm.asm", "amsdos", "cpm.bin", None),  # holds it: the control case
    ]
    for source, form, output, reason in refusals:
        empty(work)
        if source == "low.asm":
            write_source(work / source, "              ORG  #00FF", "              RET")
        else:
            shutil.copy(FIXTURES / source, work / source)
        run = brismore("--emit", form, source, cwd=work)
        stem = source[:-4]
        check((work / f"{stem}.obj").exists() and (work / f"{stem}.lst").exists(),
              f"{form} of {source}: object file and listing written")
        if reason is None:
            check(run.returncode == 0 and (work / output).exists(), f"{form} of {source} written")
        else:
            check(run.returncode == 2 and f"brismore: {reason}" in run.stderr,
                  f"{form} of {source}: exit {run.returncode}, stderr {run.stderr!r}")
            check(not (work / output).exists(), f"{form} of {source}: no {output}")
    # Usage errors: exit 2 and no file written.
    usage = [
        (["--emit", "elf"], "unknown format elf"),
        (["--emit", "bin", "--emit", "amsdos"], "another output writes"),
        (["--emit", "bin=blocks.obj"], "another output writes"),
        (["--emit", "bin=blocks.asm"], "would write over the source"),
        (["--entry", "NOWHERE", "--emit", "bin"], "--entry NOWHERE: the program defines no such label"),
        (["--entry", "#10000", "--emit", "bin"], "is not an address"),
        (["--fill", "256", "--emit", "bin"], "is not a byte value"),
    ]
    for options, text in usage:
        empty(work)
        shutil.copy(FIXTURES / "blocks.asm", work / "blocks.asm")
        run = brismore(*options, "blocks.asm", cwd=work)
        check(run.returncode == 2 and text in run.stderr, f"{options}: {run.stderr!r}")
        check(sorted(p.name for p in work.glob("*")) == ["blocks.asm"], f"{options}: files written")

    # Sources whose runs would write one file are refused before anything is assembled, naming
    # them; so is a source that another's output would replace.
    for options, sources, text in (
            (["-o", "out"], ["d1/p.asm", "d2/p.asm"], "the sources d1/p.asm and d2/p.asm would both write out/p.obj"),
            (["--emit", "bin"], ["d1/p.asm", "d1/p.z80"], "the sources d1/p.asm and d1/p.z80 would both write d1/p.obj"),
            ([], ["d1/p.asm", "d1/p.obj"], "d1/p.asm would write d1/p.obj over the source d1/p.obj"),
            ([], ["d1/p.asm", "d1/p.asm"], "the sources d1/p.asm and d1/p.asm would both write d1/p.obj")):
        shutil.rmtree(work)
        for directory in ("out", "d1", "d2"):
            (work / directory).mkdir(parents=True)
            for name in ("p.asm", "p.z80", "p.obj"):
                shutil.copy(FIXTURES / "blocks.asm", work / directory / name)
        before = sorted(str(p) for p in work.rglob("*"))
        run = brismore(*options, *sources, cwd=work)
        check(run.returncode == 2 and run.stderr == f"brismore: {text}\n",
              f"{options} {sources}: exit {run.returncode}, {run.stderr!r}")
        check(sorted(str(p) for p in work.rglob("*")) == before, f"{options} {sources}: files written")
    shutil.rmtree(work)
    work.mkdir()

    # Output names: an extension of three characters gives way, any other is replaced or added.
    for source, stem in (("prog.s", "prog"), ("prog.asm80", "prog"), ("prog", "prog"), ("a.b.asm", "a.b"),
                         ("PROG.Z80", "PROG")):
        empty(work)
        shutil.copy(FIXTURES / "blocks.asm", work / source)
        run = brismore("--emit", "bin", source, cwd=work)
        check(run.returncode == 0, f"{source}: exit {run.returncode} {run.stderr}")
        names = sorted(p.name for p in work.glob("*"))
        check(names == sorted([source, f"{stem}.obj", f"{stem}.lst", f"{stem}.bin"]), f"{source} gives {names}")
    empty(work)

    # A failed run removes an older file of the same name.
    (work / "blocks.asm").write_bytes((FIXTURES / "blocks.asm").read_bytes() +
                                      b"              LD   A,UNDEFINED\r\n")
    (work / "blocks.bin").write_bytes(b"stale")
    run = brismore("--emit", "bin", "blocks.asm", cwd=work)
    check(run.returncode == 1 and not (work / "blocks.bin").exists(), "a failed run leaves blocks.bin")


def tape(work):
    assemble(work, EXAMPLES / "fill.asm", "--emit", "tap")
    tap = work / "fill.tap"
    listed = subprocess.run(["tzxlist", str(tap)], capture_output=True, text=True, check=True).stdout
    code = (work / "fill.obj")
    low, high = written_range(code)
    length = high - low + 1
    check(listed.count("(PASS)") == 4 and "FAIL" not in listed, f"tzxlist checksums:\n{listed}")
    check(re.search(r'Program: "fill      " LINE 10', listed), f"tzxlist loader header:\n{listed}")
    check(re.search(rf'Bytes: "fill      " CODE  ?{low}, ?{length}\b', listed),
          f"tzxlist CODE header at {low}, {length}:\n{listed}")
    basic = subprocess.run(["listbasic", str(tap)], capture_output=True, text=True,
                           check=True).stdout
    check(f'10 CLEAR {low - 1}: LOAD ""CODE : RANDOMIZE USR {low}' in basic,
          f"listbasic:\n{basic}")
    # The CODE block's data equal the object file's image.
    data = tap.read_bytes()
    memory = memory_from_object_file(code, 0)
    check(data[-length - 1:-1] == memory[low:high + 1], "tap CODE data differ from srec_cat")
    # The hidden numbers listbasic does not check: CLEAR low-1 and USR of --entry.
    assemble(work, EXAMPLES / "fill.asm", "--emit", "tap", "--entry", "PAGE")
    data = tap.read_bytes()
    check(b"\x0e\x00\x00" + word(low - 1) + b"\x00" in data, "hidden CLEAR number")
    page = int(re.search(r"PAGE +:#([0-9A-F]{4})", (work / "fill.lst").read_text()).group(1), 16)
    check(str(page).encode() + b"\x0e\x00\x00" + word(page) + b"\x00\x0d" in data,
          "hidden USR number of --entry PAGE")


def cpc(work):
    assemble(work, EXAMPLES / "multiply.asm", "--emit", "amsdos", "--emit", "dsk")
    amsdos = (work / "multiply.bin").read_bytes()
    low, high = written_range(work / "multiply.obj")
    memory = memory_from_object_file(work / "multiply.obj", 0)
    header = amsdos[:128]
    check(header[1:12] == b"MULTIPLYBIN" and header[0] == 0 and header[18] == 2,
          "AMSDOS name, user and type")
    check(header[21:23] == word(low) and header[24:26] == word(high - low + 1) and
          header[26:28] == word(low) and header[64:67] == word(high - low + 1) + b"\0",
          "AMSDOS load address, lengths and entry")
    check(header[67:69] == word(sum(header[:67])), "AMSDOS checksum of bytes 0-66")
    check(amsdos[128:] == memory[low:high + 1], "AMSDOS data differ from srec_cat")
    dsk = work / "multiply.dsk"
    listed = subprocess.run(["cpmls", "-f", "cpcdata", "-T", "dsk", str(dsk)], capture_output=True,
                            text=True, check=True).stdout
    check("multiply.bin" in listed.split(), f"cpmls:\n{listed}")
    subprocess.run(["cpmcp", "-f", "cpcdata", "-T", "dsk", str(dsk), "0:multiply.bin",
                    str(work / "copied.bin")], check=True)
    check((work / "copied.bin").read_bytes() == amsdos, "cpmcp copy differs from the amsdos file")
    ident = subprocess.run(["dskid", str(dsk)], capture_output=True, text=True)
    check(ident.returncode == 0 and re.search(r"First sector: *193", ident.stdout) and
          re.search(r"Cylinders: *40", ident.stdout), f"dskid:\n{ident.stdout}{ident.stderr}")
    # A file of several extents: 20000 bytes.
    write_source(work / "big.asm", "              ORG  #1000", "              DEFB 1",
                 "              ORG  #5E1F", "              DEFB 2")
    assemble(work, work / "big.asm", "--emit", "amsdos", "--emit", "dsk=big.dsk")
    subprocess.run(["cpmcp", "-f", "cpcdata", "-T", "dsk", str(work / "big.dsk"), "0:big.bin",
                    str(work / "copied.bin")], check=True)
    check((work / "copied.bin").read_bytes() == (work / "big.bin").read_bytes(),
          "cpmcp copy of a file of several extents")
    fsck = subprocess.run(["fsck.cpm", "-f", "cpcdata", "-T", "dsk", "-n", str(work / "big.dsk")],
                          capture_output=True, text=True)
    check(fsck.returncode == 0, f"fsck.cpm:\n{fsck.stdout}{fsck.stderr}")
    amsdos_names(work)


def amsdos_names(work):
    """The AMSDOS name is the file's own (for dsk the image's), upper-cased, with BIN; a name
    that does not fit 8 + 3 characters is refused, never cut."""
    for source in ("averyverylongname.asm", "a.b.asm"):
        empty(work)
        shutil.copy(EXAMPLES / "multiply.asm", work / source)
        run = brismore("--emit", "amsdos=GAME.BIN", "--emit", "dsk=Disk1.dsk", source, cwd=work)
        check(run.returncode == 0, f"{source}: exit {run.returncode} {run.stderr}")
        check((work / "GAME.BIN").read_bytes()[1:12] == b"GAME    BIN", f"{source}: AMSDOS name in the header")
        listed = subprocess.run(["cpmls", "-f", "cpcdata", "-T", "dsk", str(work / "Disk1.dsk")],
                                capture_output=True, text=True, check=True).stdout
        check(listed.split() == ["0:", "disk1.bin"], f"{source}: cpmls:\n{listed}")
        subprocess.run(["cpmcp", "-f", "cpcdata", "-T", "dsk", str(work / "Disk1.dsk"), "0:disk1.bin",
                        str(work / "copied.bin")], check=True)
        copied = (work / "copied.bin").read_bytes()
        check(copied[1:12] == b"DISK1   BIN" and copied[128:] == (work / "GAME.BIN").read_bytes()[128:],
              f"{source}: the file in the disk image")
        # Named after the source: it does not fit, and nothing is cut.
        empty(work)
        shutil.copy(EXAMPLES / "multiply.asm", work / source)
        run = brismore("--emit", "amsdos", "--emit", "dsk", source, cwd=work)
        name = source[:-4].upper()
        for form in ("amsdos", "dsk"):
            check(f"brismore: {form}: {name}.BIN cannot be an AMSDOS file name: the name before .BIN "
                  f"is 1 to 8 letters, digits or" in run.stderr, f"{source}, {form}: {run.stderr!r}")
        check(run.returncode == 2 and sorted(p.name for p in work.glob("*")) ==
              sorted([source, source[:-3] + "obj", source[:-3] + "lst"]), f"{source}: files left")


def msx(work):
    assemble(work, FIXTURES / "cartridge.asm", "--emit", "rom", "--fill", "#FF")
    rom = work / "cartridge.rom"
    check(rom.stat().st_size == 8192, f"cartridge of {rom.stat().st_size} bytes, not 8 KiB")
    out = work / "memory.txt"
    script = work / "test.tcl"
    script.write_text(
        "set renderer none\nset throttle off\nset mute on\n"
        "after time 3 {\n"
        f"  set f [open {{{out}}} w]\n"
        "  foreach a {0xC000 0xC001 0xC002 0xC003} { puts $f [debug read memory $a] }\n"
        "  close $f\n  exit\n}\n")
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", HOME=str(work))
    subprocess.run(["openmsx", "-machine", "C-BIOS_MSX1", "-cart", str(rom), "-script", str(script)],
                   env=env, capture_output=True, timeout=120)
    values = out.read_text().split() if out.exists() else []
    check(values == ["55", "239", "190", "51"], f"openMSX read {values} at #C000-#C003")


def examples(work):
    def run(source, entry_label, *registers):
        assemble(work, EXAMPLES / source, "--emit", "bin")
        stem = source[:-4]
        listing = (work / f"{stem}.lst").read_text()
        labels = {m.group(1): int(m.group(2), 16)
                  for m in re.finditer(r"^(\w+) *:#([0-9A-F]{4})", listing, re.M)}
        low, _ = written_range(work / f"{stem}.obj")
        result = subprocess.run([RUNNER[0], str(work / f"{stem}.bin"), str(low),
                                 str(labels[entry_label]), str(work / "memory"), *registers],
                                capture_output=True, text=True, check=True).stdout
        return result, (work / "memory").read_bytes(), labels

    state, memory, labels = run("multiply.asm", "TEST")
    check("HL=0DF0" in state, f"multiply: HL = 3568, got {state}")
    product = labels["PRODUCT"]
    check(memory[product:product + 2] == word(3568), "multiply: PRODUCT holds 3568")

    state, memory, _ = run("fill.asm", "CLS")
    check(memory[0x4000:0x5800] == bytes(6144), "fill: the display file is cleared")
    check(memory[0x5800:0x5B00] == b"\x38" * 768 and memory[0x5B00] == 0xAA,
          "fill: the attributes are painted and nothing beyond")

    for command, digit, shown in (("0", "5", "OUT 10 6D"), ("1", "5", "OUT 10 00"),
                                  ("2", "5", "OUT 10 FF"), ("0", "C", "OUT 10 39"),
                                  ("3", "5", None)):
        state, _, _ = run("tables.asm", "DISPATCH", f"A={command}", f"BC={digit}")
        outs = [line for line in state.splitlines() if line.startswith("OUT")]
        check(outs == ([shown] if shown else []), f"tables: command {command}: {outs}")


# The lowest address the tape's BASIC loader serves, with the longest command that loads it:
# LOAD and a name of 10 characters.
LOWEST_LOADABLE = 0x5D94


def spectrum_run(tap, command, *peeks):
    """Types COMMAND and ENTER on a Spectrum that has the tape in its deck, waits for BASIC's
    report and reads memory; returns the report ("0: OK, 10:3"), the bytes read and what the
    driver printed, which says what happened when a check fails."""
    zx_spectrum_run, rom = RUNNER
    run = subprocess.run([zx_spectrum_run, rom, f"tape={tap}", "frames=100", f"type={command}",
                          "press=ENTER", "report=1000", *(f"peek={p}" for p in peeks)],
                         capture_output=True, text=True)
    report = re.search(r"^report (.*)$", run.stdout, re.M)
    memory = [bytes.fromhex(m.group(1)) for m in re.finditer(r"^peek #\w+:(.*)$", run.stdout, re.M)]
    return report.group(1) if report else None, memory, run.stdout + run.stderr


def label(work, stem, name):
    return int(re.search(rf"^{name} *:#([0-9A-F]{{4}})", (work / f"{stem}.lst").read_text(),
                         re.M).group(1), 16)


def with_clear(tap, clear):
    """The tape with its loader's CLEAR number replaced (digits and hidden form) and the
    loader block's parity byte made right again: what a program lower down would get."""
    data = bytearray(tap)
    at = re.search(rb"\xfd(\d{5})\x0e", data).start() + 1
    data[at:at + 11] = str(clear).encode() + b"\x0e\x00\x00" + word(clear) + b"\x00"
    start, length = 21 + 2, data[21] | data[22] << 8  # the loader's block follows the header's
    parity = 0
    for b in data[start:start + length - 1]:
        parity ^= b
    data[start + length - 1] = parity
    return bytes(data)


def spectrum(work):
    # A program at the lowest address accepted: its name has 10 characters, so that LOAD "NAME"
    # leaves BASIC the least room; the plain LOAD "" leaves more.
    stem = "boundary10"
    source = work / f"{stem}.asm"
    write_source(source, f"              ORG  #{LOWEST_LOADABLE:04X}",
                 "START         LD   A,#A5", "              LD   (DONE),A", "              RET",
                 "DONE          DEFB 0")
    assemble(work, source, "--emit", "tap")
    tap = work / f"{stem}.tap"
    done = label(work, stem, "DONE")
    for command in (f'LOAD "{stem}"', 'LOAD ""'):
        report, memory, said = spectrum_run(tap, command, f"#{done:04X}")
        check(report == "0: OK, 10:3" and memory == [b"\xA5"],
              f"{stem} at the lowest address, {command}: report {report!r}, DONE {memory}:\n{said}")

    # One byte lower the loader cannot serve: brismore refuses it, and its loader's CLEAR one
    # lower leaves BASIC too little room for LOAD "" CODE. Far lower, at #5B00, BASIC refuses
    # the CLEAR itself (the ROM's report M, "RAMTOP no good" on the 48K Spectrum).
    for low in (LOWEST_LOADABLE - 1, 0x5B00):
        write_source(work / "low.asm", f"              ORG  #{low:04X}", "              RET")
        run = brismore("--emit", "tap", "low.asm", cwd=work)
        check(run.returncode == 2 and not (work / "low.tap").exists() and
              f"brismore: tap: the BASIC loader can load a program at #{LOWEST_LOADABLE:04X} or "
              f"above" in run.stderr and f"places bytes at #{low:04X}" in run.stderr,
              f"a program at #{low:04X}: exit {run.returncode}, stderr {run.stderr!r}")
    for clear, failure in ((LOWEST_LOADABLE - 2, "4: Out of memory, 10:2"),
                           (0x5B00 - 1, "M: Bad CLEAR address, 10:1")):
        lowered = work / f"clear{clear}.tap"
        lowered.write_bytes(with_clear(tap.read_bytes(), clear))
        report, _, said = spectrum_run(lowered, f'LOAD "{stem}"')
        check(report == failure, f"CLEAR {clear}: report {report!r}, not {failure!r}:\n{said}")

    # A typical program: the multiply example leaves its product.
    assemble(work, EXAMPLES / "multiply.asm", "--emit", "tap")
    product = label(work, "multiply", "PRODUCT")
    report, memory, said = spectrum_run(work / "multiply.tap", 'LOAD ""', f"#{product:04X}:2")
    check(report == "0: OK, 10:3" and memory == [word(3568)],
          f"multiply: report {report!r}, PRODUCT {memory}:\n{said}")

    # The loader enters at --entry: entered at its lowest address, this program would return at
    # once from the RET there.
    write_source(work / "entry.asm", "              ORG  #9000", "TABLE         DEFB #C9",
                 "START         LD   A,(TABLE)", "              CPL", "              LD   (RESULT),A",
                 "              RET", "RESULT        DEFB 0")
    assemble(work, work / "entry.asm", "--emit", "tap", "--entry", "START")
    result = label(work, "entry", "RESULT")
    report, memory, said = spectrum_run(work / "entry.tap", 'LOAD ""', f"#{result:04X}")
    check(report == "0: OK, 10:3" and memory == [b"\x36"],
          f"entry: report {report!r}, RESULT {memory}:\n{said}")


GROUPS = {"images": images, "tape": tape, "cpc": cpc, "msx": msx, "examples": examples,
          "spectrum": spectrum}

if __name__ == "__main__":
    group, BRISMORE = sys.argv[1], os.path.abspath(sys.argv[2])
    RUNNER = [os.path.abspath(runner) for runner in sys.argv[3:]]
    with tempfile.TemporaryDirectory() as directory:
        GROUPS[group](pathlib.Path(directory))
    print(f"{group}: {'FAILED' if failures else 'passed'}")
    sys.exit(1 if failures else 0)
