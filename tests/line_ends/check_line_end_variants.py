#!/usr/bin/env python3
"""Line ends: a source with CR LF, LF alone, or a mix of both gives the same run.

Every golden case, every example program and the program of every addressing form is assembled
as its CR LF twin and with each variant below (the files a source includes stay as they are); the exit status, the listing and the object file
(or their absence) must equal the twin's byte for byte. Outputs always end their lines with CR LF.

Usage: check_line_end_variants.py BRISMORE SOURCE_OR_DIRECTORY...
"""

import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

LINE_END = re.compile(rb"\r\n|\n")


def with_line_ends(text, choose):
    """The text with its n-th line end (CR LF or LF alone) replaced by choose(n)."""
    count = iter(range(1 << 62))
    return LINE_END.sub(lambda _: choose(next(count)), text)


VARIANTS = {
    "LF": lambda n: b"\n",
    "mixed, LF first": lambda n: b"\n" if n % 2 == 0 else b"\r\n",
    "mixed, CR LF first": lambda n: b"\r\n" if n % 2 == 0 else b"\n",
}


def run(brismore, text, directory, options, companions):
    """Assembles `text` as P.asm in `directory`, beside a copy of the folder of files it includes
    (a golden case's folder of its name), when it has one."""
    directory.mkdir()
    source = directory / "P.asm"
    source.write_bytes(text)
    if companions.is_dir():
        shutil.copytree(companions, directory / companions.name)
    # Run in the directory: the listing names included files as opened, relative to it.
    status = subprocess.run([brismore, "-q", *options, source.name], cwd=directory,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120).returncode
    outputs = {}
    for kind in ("lst", "obj"):
        path = directory / f"P.{kind}"
        outputs[kind] = path.read_bytes() if path.exists() else None
    return status, outputs


def main():
    brismore = str(Path(sys.argv[1]).resolve())
    sources = []
    for argument in map(Path, sys.argv[2:]):
        sources += sorted(argument.glob("*.asm")) if argument.is_dir() else [argument]
    passed = failed = 0
    with tempfile.TemporaryDirectory() as work:
        for number, path in enumerate(sources):
            original = path.read_bytes()
            # A golden case's command-line options, as the golden runner passes them.
            arguments = path.with_suffix(".args")
            options = arguments.read_text().split() if arguments.exists() else []
            # The copy finds the files the source includes where the source itself would.
            options += ["-I", str(path.parent)]
            companions = path.with_suffix("")
            twin = run(brismore, with_line_ends(original, lambda n: b"\r\n"), Path(work) / f"{number}",
                       options, companions)
            for name, choose in VARIANTS.items():
                variant = with_line_ends(original, choose)
                got = run(brismore, variant, Path(work) / f"{number} {name}", options, companions)
                if got == twin:
                    passed += 1
                    continue
                failed += 1
                what = "exit status" if got[0] != twin[0] else \
                    ", ".join(kind for kind in ("lst", "obj") if got[1][kind] != twin[1][kind])
                print(f"FAIL {path.name}, {name}: {what} differs from the CR LF twin")
    print(f"{passed} passed, {failed} failed")
    return 1 if failed or not passed else 0


if __name__ == "__main__":
    sys.exit(main())
