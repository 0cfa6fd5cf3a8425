#!/usr/bin/env python3
"""Collects the programs of the page's examples menu into one JSON file: the programs of
examples/ and the golden cases that show the Amstrad CPC's measured costs and the MSX's waits,
each with its name, its text (LF line ends) and the command-line options it is assembled with.

Usage: make_examples.py REPOSITORY OUTPUT.json
"""
import json
import pathlib
import shlex
import sys

# The golden cases whose timing column the other examples do not show.
TIMING_CASES = ["cpc_measured_loops", "msx_m1_wait"]

# The options the page offers, as the command line writes them, by the fragment's keys.
def read_options(args_text):
    options = {}
    words = shlex.split(args_text)
    i = 0
    while i < len(words):
        word = words[i]
        name, _, value = word.partition("=")
        if name in ("--cpc-timing", "--fill", "--entry") and not value:
            i += 1
            value = words[i]
        if name == "--cpc-timing":
            options["cpc"] = value
        elif name == "--m1-wait":
            options["m1"] = "1"
        elif name == "--fill":
            options["fill"] = value
        elif name == "--entry":
            options["entry"] = value
        else:
            sys.exit(f"make_examples.py: {word}: not an option the page offers")
        i += 1
    return options


def example(path, options):
    text = path.read_bytes().decode("utf-8").replace("\r\n", "\n")
    return {"name": path.name, "text": text, "options": options}


def main():
    repository = pathlib.Path(sys.argv[1])
    examples = [example(p, {}) for p in sorted((repository / "examples").glob("*.asm"))]
    for case in TIMING_CASES:
        source = repository / "tests" / "cases" / f"{case}.asm"
        args = source.with_suffix(".args")
        examples.append(example(source, read_options(args.read_text() if args.exists() else "")))
    pathlib.Path(sys.argv[2]).write_text(json.dumps(examples, indent=None))


main()
