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
  snapshots sna and z80 read back by snapdump and snapconv (fuse-emulator-utils) and the
            examples started from them on that Spectrum; cpcsna read by a reader of its
            published layout and the examples run from its registers and RAM (RUNNER:
            zx_spectrum_run, the ROM and z80_run); what the snapshots cannot hold
  banner    the examples/banner project: its tape run on that Spectrum, its CPC disk image read
            by cpmtools and the program in it run under libz80ex, its MSX cartridge run under
            openMSX; each screen read back against the glyphs of the shipped font file
            (RUNNER: zx_spectrum_run, the ROM and z80_run)
"""
import hashlib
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


def check_emit_or_refusal(work, source, form, output, reason):
    """Assembles `source` with `--emit form`: the object file and listing are written either way;
    `output` is written when `reason` is None, else the run exits 2 with `brismore: reason` and
    writes no `output`."""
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
        check_emit_or_refusal(work, source, form, output, reason)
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


def openmsx_read(work, rom, debuggable, address, count):
    """Starts an MSX1 with C-BIOS and the cartridge ROM under openMSX, and after three seconds of
    the machine's time reads COUNT bytes of DEBUGGABLE ("memory", "VRAM") from ADDRESS."""
    out = work / "read.bin"
    out.unlink(missing_ok=True)
    script = work / "test.tcl"
    script.write_text(
        "set renderer none\nset throttle off\nset mute on\n"
        "after time 3 {\n"
        f"  set f [open {{{out}}} w]\n"
        "  fconfigure $f -translation binary\n"
        f"  puts -nonewline $f [debug read_block {debuggable} {address} {count}]\n"
        "  close $f\n  exit\n}\n")
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", HOME=str(work))
    subprocess.run(["openmsx", "-machine", "C-BIOS_MSX1", "-cart", str(rom), "-script", str(script)],
                   env=env, capture_output=True, timeout=120)
    return out.read_bytes() if out.exists() else b""


def msx(work):
    assemble(work, FIXTURES / "cartridge.asm", "--emit", "rom", "--fill", "#FF")
    rom = work / "cartridge.rom"
    check(rom.stat().st_size == 8192, f"cartridge of {rom.stat().st_size} bytes, not 8 KiB")
    values = list(openmsx_read(work, rom, "memory", 0xC000, 4))
    check(values == [55, 239, 190, 51], f"openMSX read {values} at #C000-#C003")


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
    zx_spectrum_run, rom = RUNNER[:2]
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


# The banner example (examples/banner): what each machine's program must draw, as text, character
# row and column. The titles are centred: (32 - length) / 2 columns in, (80 - length) / 2 on the
# CPC's 80 columns, rounded down.
BANNER = EXAMPLES / "banner"
BANNER_LINES = {
    "spectrum": [("BRISMORE", 8, 12), ("Z80 ASSEMBLER", 11, 9), ("ZX SPECTRUM", 13, 10)],
    "cpc": [("BRISMORE", 10, 36), ("Z80 ASSEMBLER", 12, 33), ("AMSTRAD CPC", 14, 34)],
    "msx": [("BRISMORE", 8, 12), ("Z80 ASSEMBLER", 10, 9), ("MSX", 12, 14)],
}


def banner_font():
    """The example's font as its file's layout gives it: byte 0 the number of glyphs N, then N
    character codes, then N glyphs of 8 bytes. Returns character -> glyph."""
    data = (BANNER / "lib" / "font.bin").read_bytes()
    count = data[0]
    check(len(data) == 1 + 9 * count, f"font.bin: {len(data)} bytes for {count} glyphs")
    glyphs = data[1 + count:]
    return {chr(c): glyphs[8 * i:8 * i + 8] for i, c in enumerate(data[1:1 + count])}


def banner_screen(size, fill, lines, cell, font):
    """A screen of SIZE bytes of FILL with the lines drawn: byte ROW of the glyph of the
    character at (character row, column) goes to cell(row, column, ROW)."""
    screen = bytearray([fill] * size)
    for text, row, column in lines:
        for i, character in enumerate(text):
            check(character in font, f"font.bin has no glyph for {character!r}")
            for r, byte in enumerate(font.get(character, bytes(8))):
                screen[cell(row, column + i, r)] = byte
    return screen


def differences(shown, expected, base, addresses):
    """The first addresses (BASE + offset) among ADDRESSES where the bytes differ."""
    return [f"#{base + a:04X}" for a in addresses if shown[a] != expected[a]][:8]


def banner(work):
    """The banner example: a main file for each machine, all including one routines file, which
    includes the font file. The font file is what its script writes; each program runs, and its
    screen holds the lines drawn with the glyphs cut from the font file, where worked out here."""
    subprocess.run([sys.executable, str(BANNER / "make_font.py"), str(work / "font.bin")],
                   check=True)
    check((work / "font.bin").read_bytes() == (BANNER / "lib" / "font.bin").read_bytes(),
          "make_font.py does not write lib/font.bin")
    font = banner_font()
    for main, form in (("spectrum", "tap"), ("cpc", "dsk=banner.dsk"), ("msx", "rom")):
        run = brismore("-o", work, "--emit", form, BANNER / f"{main}.asm", cwd=work)
        check(run.returncode == 0 and run.stderr == "",
              f"{main}.asm: exit {run.returncode} {run.stderr}")
    banner_spectrum(work, font)
    banner_cpc(work, font)
    banner_msx(work, font)


def banner_spectrum(work, font):
    """The tape loaded with LOAD "" and run. The display file: thirds of 8 character rows, each
    row of a cell's pixels 256 bytes on. BASIC reports in the bottom two rows once the program
    returns; rows 0-21 are the program's: cleared, the lines drawn, the title's blank bottom row
    ruled."""
    def cell(row, column, r):
        return (row & 0x18) << 8 | r << 8 | (row & 7) << 5 | column

    report, memory, said = spectrum_run(work / "spectrum.tap", 'LOAD ""', "#4000:6144")
    lines = BANNER_LINES["spectrum"]
    expected = banner_screen(6144, 0, lines, cell, font)
    title, row, column = lines[0]
    for i in range(len(title)):
        expected[cell(row, column + i, 7)] = 0xFF
    program_rows = [a for a in range(6144) if ((a >> 8) & 0x18 | (a >> 5) & 7) < 22]
    shown = memory[0] if memory else bytes(6144)
    tape = "\n".join(line for line in said.splitlines() if not line.startswith("peek"))
    check(report == "0: OK, 10:3" and all(shown[a] == expected[a] for a in program_rows),
          f"spectrum: report {report!r}, the screen differs at "
          f"{differences(shown, expected, 0x4000, program_rows)}:\n{tape}")


def banner_cpc(work, font):
    """The file in the disk image as cpmtools copy it out, its AMSDOS header read by its published
    layout, its program run from SHOW (past the firmware call that sets mode 2 and clears the
    screen) in a memory of #AA bytes. The screen of mode 2 at #C000: 80 bytes a character row,
    each row of a cell's pixels 2 KiB on (of each 2 KiB, 2000 bytes are shown)."""
    dsk = str(work / "banner.dsk")
    listed = subprocess.run(["cpmls", "-f", "cpcdata", "-T", "dsk", dsk], capture_output=True,
                            text=True, check=True).stdout
    check(listed.split() == ["0:", "banner.bin"], f"cpmls:\n{listed}")
    subprocess.run(["cpmcp", "-f", "cpcdata", "-T", "dsk", dsk, "0:banner.bin",
                    str(work / "copied.bin")], check=True)
    copied = (work / "copied.bin").read_bytes()
    header, data = copied[:128], copied[128:]
    load, length = header[21] | header[22] << 8, header[24] | header[25] << 8
    check(header[1:12] == b"BANNER  BIN" and header[18] == 2 and length == len(data) and
          header[26:28] == header[21:23] and header[67:69] == word(sum(header[:67])),
          f"the AMSDOS header of BANNER.BIN: {header[:70].hex()}")
    (work / "cpc.img").write_bytes(data)
    said = subprocess.run([RUNNER[2], str(work / "cpc.img"), str(load),
                           str(label(work, "cpc", "SHOW")), str(work / "memory")],
                          capture_output=True, text=True, check=True).stdout
    screen = (work / "memory").read_bytes()[0xC000:]
    expected = banner_screen(0x4000, 0xAA, BANNER_LINES["cpc"],
                             lambda row, column, r: r * 0x800 + row * 80 + column, font)
    shown = [a for a in range(0x4000) if a % 0x800 < 2000]
    check(all(screen[a] == expected[a] for a in shown),
          f"cpc: the screen differs at {differences(screen, expected, 0xC000, shown)}: {said}")


def banner_msx(work, font):
    """The cartridge started by C-BIOS under openMSX. SCREEN 2's pattern table at #0000 in the
    VRAM: 8 bytes a cell, 256 a character row."""
    rom = work / "msx.rom"
    check(rom.read_bytes()[:2] == b"AB" and rom.stat().st_size == 8192,
          "msx.rom: an 8 KiB cartridge")
    patterns = openmsx_read(work, rom, "VRAM", 0, 6144)
    expected = banner_screen(6144, 0, BANNER_LINES["msx"],
                             lambda row, column, r: row * 256 + column * 8 + r, font)
    check(patterns == expected, f"msx: {len(patterns)} bytes of the pattern table read, "
          f"differing at {differences(patterns, expected, 0, range(min(len(patterns), 6144)))}")


def free_word(written):
    """The highest word from #FFFE down, at `lowest` or above, that no written byte touches."""
    return next(a for a in range(0xFFFE, -1, -1) if a not in written and a + 1 not in written)


def image_of(work, stem, fill):
    """The 64 KiB srec_cat reads from the object file (`fill` in the gaps) and the set of
    addresses it writes."""
    obj = work / f"{stem}.obj"
    memory = memory_from_object_file(obj, fill)
    other = memory_from_object_file(obj, fill ^ 0xFF)
    return memory, {a for a in range(0x10000) if memory[a] == other[a]}


def snapdump(path):
    """snapdump's report as NAME: VALUE pairs (registers, peripherals, the RAM pages' SHA-1)."""
    text = subprocess.run(["snapdump", str(path)], capture_output=True, text=True, check=True).stdout
    fields = dict(re.findall(r"^([\w' ]+):\s+(\S+)$", text, re.M))
    fields.update(re.findall(r"^(ram_page_\d) size: 0x4000, sha1: (\w+)$", text, re.M))
    return fields


SPECTRUM_STATE = ["PC", "SP", "AF", "AF'", "BC", "BC'", "DE", "DE'", "HL", "HL'", "IX", "IY",
                  "I", "R", "IFF1", "IFF2", "IM", "ULA", "ram_page_5", "ram_page_2", "ram_page_0"]


def spectrum_state(memory, written, entry):
    """What snapdump must report for a snapshot of the program: the start address kept in the
    free word, the program entered with SP two above it, registers as the ROM leaves I and IY,
    interrupts off, border 7 (the ULA byte); the RAM pages #4000, #8000 and #C000."""
    word = free_word(written)
    ram = bytearray(memory)
    ram[word:word + 2] = word_bytes(entry)
    state = {r: "0x0000" for r in ["AF", "AF'", "BC", "BC'", "DE", "DE'", "HL", "HL'", "IX"]}
    state.update({"PC": f"0x{entry:04X}", "SP": f"0x{(word + 2) & 0xFFFF:04X}", "IY": "0x5C3A",
                  "I": "0x3F", "R": "0x00", "IFF1": "0", "IFF2": "0", "IM": "1", "ULA": "07"})
    for page, start in (("ram_page_5", 0x4000), ("ram_page_2", 0x8000), ("ram_page_0", 0xC000)):
        state[page] = hashlib.sha1(ram[start:start + 0x4000]).hexdigest()
    return state


def word_bytes(value):
    return bytes([value & 0xFF, (value >> 8) & 0xFF])


def spectrum_start(snapshot, steps):
    """Starts the snapshot (sna=FILE or z80=FILE, by its extension) on the Spectrum with OpenSE
    BASIC's ROM and runs the steps; returns the return line, the bytes peeked and everything the
    driver said."""
    zx_spectrum_run, rom, _ = RUNNER
    run = subprocess.run([zx_spectrum_run, rom, f"{snapshot.suffix[1:]}={snapshot}", *steps],
                         capture_output=True, text=True)
    returned = re.search(r"^return (.*)$", run.stdout, re.M)
    memory = [bytes.fromhex(m.group(1)) for m in re.finditer(r"^peek #\w+:(.*)$", run.stdout, re.M)]
    return returned.group(1) if returned else None, memory, run.stdout + run.stderr


# The Amstrad CPC snapshot's header as its published layout gives it: offset, size, field.
CPC_HEADER = [(0x00, 8, "identification"), (0x08, 8, "zero"), (0x10, 1, "version"),
              (0x11, 1, "F"), (0x12, 1, "A"), (0x13, 1, "C"), (0x14, 1, "B"), (0x15, 1, "E"),
              (0x16, 1, "D"), (0x17, 1, "L"), (0x18, 1, "H"), (0x19, 1, "R"), (0x1A, 1, "I"),
              (0x1B, 1, "IFF0"), (0x1C, 1, "IFF1"), (0x1D, 2, "IX"), (0x1F, 2, "IY"),
              (0x21, 2, "SP"), (0x23, 2, "PC"), (0x25, 1, "IM"), (0x26, 1, "F'"), (0x27, 1, "A'"),
              (0x28, 1, "C'"), (0x29, 1, "B'"), (0x2A, 1, "E'"), (0x2B, 1, "D'"), (0x2C, 1, "L'"),
              (0x2D, 1, "H'"), (0x2E, 1, "pen"), (0x2F, 17, "palette"), (0x40, 1, "multi"),
              (0x41, 1, "ram configuration"), (0x42, 1, "crtc selected"), (0x43, 18, "crtc"),
              (0x55, 1, "upper rom"), (0x56, 4, "ppi"), (0x5A, 1, "psg selected"),
              (0x5B, 16, "psg"), (0x6B, 2, "memory KiB"), (0x6D, 1, "machine"),
              (0x6E, 0x92, "rest")]


def read_cpc_snapshot(data):
    """The header's fields (numbers little-endian, longer fields as bytes) and the RAM."""
    fields = {}
    for offset, size, name in CPC_HEADER:
        raw = data[offset:offset + size]
        fields[name] = int.from_bytes(raw, "little") if size <= 2 else raw
    return fields, data[0x100:]


# The firmware's default inks of pens 0-15 and the border (flashing pens: their first colour),
# as firmware colour numbers, and the gate array's hardware number of each firmware colour.
DEFAULT_INKS = [1, 24, 20, 6, 26, 0, 2, 8, 10, 12, 14, 16, 18, 22, 1, 16, 1]
HARDWARE_COLOUR = [0x14, 0x04, 0x15, 0x1C, 0x18, 0x1D, 0x0C, 0x05, 0x0D, 0x16, 0x06, 0x17, 0x1E,
                   0x00, 0x1F, 0x0E, 0x07, 0x0F, 0x12, 0x02, 0x13, 0x1A, 0x19, 0x1B, 0x0A, 0x03,
                   0x0B]
CRTC_50HZ = [63, 40, 46, 0x8E, 38, 0, 25, 30, 0, 7, 0, 0, 0x30, 0, 0xC0, 0, 0, 0]


def check_cpc_header(fields, name, entry, stack):
    expected = {"identification": b"MV - SNA", "zero": bytes(8), "version": 2, "SP": stack,
                "PC": entry, "IM": 1, "IFF0": 0, "IFF1": 0, "pen": 0,
                "palette": bytes(HARDWARE_COLOUR[i] for i in DEFAULT_INKS),
                "multi": 0x0D,  # mode 1, lower and upper ROM disabled
                "ram configuration": 0, "crtc selected": 0, "crtc": bytes(CRTC_50HZ),
                "upper rom": 0, "ppi": bytes([0x00, 0x7E, 0x00, 0x82]), "psg selected": 14,
                "psg": bytes([0] * 7 + [0x3F] + [0] * 6 + [0xFF, 0]), "memory KiB": 64,
                "machine": 0, "rest": bytes(0x92)}
    for register in ["F", "A", "C", "B", "E", "D", "L", "H", "R", "I", "IX", "IY", "F'", "A'",
                     "C'", "B'", "E'", "D'", "L'", "H'"]:
        expected[register] = 0
    for field, value in expected.items():
        check(fields[field] == value, f"{name}: cpcsna {field} is {fields[field]!r}, not {value!r}")


def cpc_run(work, snapshot, *registers):
    """Runs the program from the CPC snapshot's registers and RAM under libz80ex, until it
    returns; returns what z80_run printed and the memory it left."""
    fields, ram = read_cpc_snapshot(snapshot.read_bytes())
    (work / "cpc.ram").write_bytes(ram)
    state = {"AF": fields["A"] << 8 | fields["F"], "BC": fields["B"] << 8 | fields["C"],
             "DE": fields["D"] << 8 | fields["E"], "HL": fields["H"] << 8 | fields["L"],
             "AF'": fields["A'"] << 8 | fields["F'"], "BC'": fields["B'"] << 8 | fields["C'"],
             "DE'": fields["D'"] << 8 | fields["E'"], "HL'": fields["H'"] << 8 | fields["L'"],
             "IX": fields["IX"], "IY": fields["IY"], "SP": fields["SP"], "I": fields["I"],
             "R": fields["R"], "IM": fields["IM"], "IFF1": fields["IFF0"], "IFF2": fields["IFF1"]}
    state.update(registers)
    run = subprocess.run([RUNNER[2], str(work / "cpc.ram"), "0", str(fields["PC"]),
                          str(work / "memory"), *(f"{r}={v:X}" for r, v in state.items())],
                         capture_output=True, text=True, check=True)
    return run.stdout, (work / "memory").read_bytes()


def snapshots(work):
    # The examples as snapshots: what the readers report, and what the programs leave when started
    # from them. tables runs command 0 with the registers the snapshot holds (A = 0, C = 0): the
    # segments of digit 0 shown and left in A, HL at the table.
    examples = [("fill.asm", ["peek=#4000:6144", "peek=#5800:768", "peek=#5B00"],
                 [bytes(6144), b"\x38" * 768, b"\x00"]),
                ("multiply.asm", ["peek=#{PRODUCT:04X}:2"], [word(3568)]),
                ("tables.asm", [], [])]
    for source, peeks, stored in examples:
        stem = source[:-4]
        assemble(work, EXAMPLES / source, "--emit", "sna", "--emit", "z80", "--emit", "cpcsna")
        labels = {m.group(1): int(m.group(2), 16) for m in
                  re.finditer(r"^(\w+) *:#([0-9A-F]{4})", (work / f"{stem}.lst").read_text(), re.M)}
        memory, written = image_of(work, stem, 0)
        entry = min(written)
        expected = spectrum_state(memory, written, entry)
        check((work / f"{stem}.sna").stat().st_size == 49179, f"{stem}.sna: 49179 bytes")
        for snapshot in (work / f"{stem}.sna", work / f"{stem}.z80"):
            reported = snapdump(snapshot)
            for field in SPECTRUM_STATE:
                check(reported.get(field) == expected[field],
                      f"{snapshot.name}: snapdump {field} {reported.get(field)}, "
                      f"not {expected[field]}")
            steps = ["return=50", *(p.format(**labels) for p in peeks)]
            returned, peeked, said = spectrum_start(snapshot, steps)
            check(returned is not None and peeked == stored,
                  f"{snapshot.name} started: returned {returned}, stored {peeked}:\n{said}")
            if stem == "tables":
                check(returned and returned.startswith("AF=3F") and
                      f"HL={labels['SEGMENTS']:04X}" in returned, f"{snapshot.name}: {returned}")
        # snapconv's .z80 of the .sna holds the machine the .z80 holds.
        subprocess.run(["snapconv", str(work / f"{stem}.sna"), str(work / "converted.z80")],
                       capture_output=True, check=True)
        converted, own = snapdump(work / "converted.z80"), snapdump(work / f"{stem}.z80")
        check(all(converted[f] == own[f] for f in SPECTRUM_STATE),
              f"{stem}: snapconv's .z80 of the .sna differs from the .z80")
        # The CPC snapshot: its header by the published layout, the RAM the image (the free word
        # left as filled), and the program run from it.
        fields, ram = read_cpc_snapshot((work / f"{stem}-cpc.sna").read_bytes())
        check_cpc_header(fields, stem, entry, (free_word(written) + 2) & 0xFFFF)
        check(ram == memory, f"{stem}-cpc.sna: RAM differs from srec_cat's image")
        said, left = cpc_run(work, work / f"{stem}-cpc.sna")
        if stem == "fill":
            check(left[0x4000:0x5800] == bytes(6144) and left[0x5800:0x5B00] == b"\x38" * 768,
                  f"fill run from the CPC snapshot: {said}")
        elif stem == "multiply":
            product = labels["PRODUCT"]
            check(left[product:product + 2] == word(3568),
                  f"multiply from the CPC snapshot: {said}")
        else:
            check([line for line in said.splitlines() if line.startswith("OUT")] == ["OUT 10 3F"],
                  f"tables from the CPC snapshot: {said}")

    # A program at the top of memory with a gap filled and an entry label: the start address
    # goes into the highest free word below the program (an odd address here), the gap holds
    # --fill; snapconv turns the .sna into a .z80 and back, and the .z80 into the same .sna.
    # (libspectrum writes a .sna only for an SP from #4002 up, room for PC below it in the RAM:
    # not for the examples' #0000, where the start address went into #FFFE.)
    write_source(work / "top.asm", "              ORG  #FFE0", "RESULT        DEFB 0",
                 "START         LD   A,(#FFFF)", "              LD   (RESULT),A",
                 "              RET", "              ORG  #FFFF", "              DEFB #5A")
    assemble(work, work / "top.asm", "--emit", "sna", "--emit", "z80", "--emit", "cpcsna",
             "--entry", "START", "--fill", "#E7")
    memory, written = image_of(work, "top", 0xE7)
    check(free_word(written) == 0xFFFD, "top: the free word")
    expected = spectrum_state(memory, written, 0xFFE1)
    for snapshot in ("top.sna", "top.z80"):
        reported = snapdump(work / snapshot)
        check(all(reported.get(f) == expected[f] for f in SPECTRUM_STATE),
              f"{snapshot}: snapdump {reported}, expected {expected}")
        returned, peeked, said = spectrum_start(work / snapshot, ["return=50", "peek=#FFE0"])
        check(returned is not None and peeked == [b"\x5A"], f"{snapshot} started: {said}")
    for source, target in (("top.sna", "back.z80"), ("back.z80", "back.sna"),
                           ("top.z80", "z80.sna")):
        subprocess.run(["snapconv", str(work / source), str(work / target)], capture_output=True,
                       check=True)
    check((work / "back.sna").read_bytes() == (work / "top.sna").read_bytes(),
          "snapconv: .sna to .z80 and back changes the snapshot")
    check((work / "z80.sna").read_bytes() == (work / "top.sna").read_bytes(),
          "snapconv: the .z80 as a .sna differs from the .sna")
    fields, ram = read_cpc_snapshot((work / "top-cpc.sna").read_bytes())
    check_cpc_header(fields, "top", 0xFFE1, 0xFFFF)
    check(ram == memory, "top-cpc.sna: RAM differs from srec_cat's image")
    said, left = cpc_run(work, work / "top-cpc.sna")
    check(left[0xFFE0] == 0x5A, f"top run from the CPC snapshot: {said}")

    # What a snapshot cannot hold: exit 2, the reason, nothing of that format, the object file and
    # listing as usual. Without a free word: every byte of the RAM written by 4-byte instructions.
    write_source(work / "low.asm", "              ORG  #3FFF", "              RET")
    write_source(work / "full.asm", "              ORG  #4000",
                 *["              LD   IX,0"] * 0x3000)
    write_source(work / "fullcpc.asm", *["              LD   IX,0"] * 0x4000)
    no_word = "a snapshot needs two consecutive bytes the program leaves free for its stack"
    refusals = [
        ("low.asm", "sna", "low.sna",
         "sna: a snapshot holds the RAM from #4000; the program places bytes at #3FFF"),
        ("low.asm", "z80", "low.z80",
         "z80: a snapshot holds the RAM from #4000; the program places bytes at #3FFF"),
        ("full.asm", "sna", "full.sna", f"sna: {no_word}, and from #4000 to #FFFF"),
        ("full.asm", "z80", "full.z80", f"z80: {no_word}, and from #4000 to #FFFF"),
        ("fullcpc.asm", "cpcsna", "fullcpc-cpc.sna", f"cpcsna: {no_word}, and from #0000 to #FFFF"),
        ("low.asm", "cpcsna", "low-cpc.sna", None),  # RAM on the CPC: the control case
    ]
    for source, form, output, reason in refusals:
        for leftover in work.glob(f"{source[:-4]}*.*"):
            if leftover.suffix != ".asm":
                leftover.unlink()
        check_emit_or_refusal(work, source, form, output, reason)

    # The file names: the CPC snapshot beside the Spectrum's; one file asked for twice is a usage
    # error; a failed run removes older snapshots of the program's names.
    empty(work)
    shutil.copy(FIXTURES / "blocks.asm", work / "blocks.asm")
    run = brismore("--emit", "cpcsna=blocks.sna", "--emit", "sna", "blocks.asm", cwd=work)
    check(run.returncode == 2 and "another output writes" in run.stderr and
          sorted(p.name for p in work.glob("*")) == ["blocks.asm"],
          f"cpcsna=blocks.sna: {run.stderr!r}")
    (work / "blocks.asm").write_bytes((FIXTURES / "blocks.asm").read_bytes() +
                                      b"              LD   A,UNDEFINED\r\n")
    for stale in ("blocks.sna", "blocks.z80", "blocks-cpc.sna"):
        (work / stale).write_bytes(b"stale")
    run = brismore("--emit", "sna", "--emit", "z80", "--emit", "cpcsna", "blocks.asm", cwd=work)
    left = sorted(p.name for p in work.glob("*"))
    check(run.returncode == 1 and left == ["blocks.asm", "blocks.lst"],
          f"a failed run leaves {left}")


GROUPS = {"images": images, "tape": tape, "cpc": cpc, "msx": msx, "examples": examples,
          "spectrum": spectrum, "snapshots": snapshots, "banner": banner}

if __name__ == "__main__":
    group, BRISMORE = sys.argv[1], os.path.abspath(sys.argv[2])
    RUNNER = [os.path.abspath(runner) for runner in sys.argv[3:]]
    with tempfile.TemporaryDirectory() as directory:
        GROUPS[group](pathlib.Path(directory))
    print(f"{group}: {'FAILED' if failures else 'passed'}")
    sys.exit(1 if failures else 0)
