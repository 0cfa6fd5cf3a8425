#!/usr/bin/env python3
"""The core's folders depend one way: a file includes headers of its own folder and of the folders
below it, never above. The order is the one docs/ARCHITECTURE.md draws; a file outside every
folder, or an include of a folder not in the order, fails too."""
import pathlib
import re
import sys

ORDER = ["base", "instructions", "source", "parse", "resolve", "encode", "output", "listing",
         "formats", "run", "system"]
INCLUDE = re.compile(r'#include "([a-z]+)/[A-Za-z_]+\.h"')

core = pathlib.Path(sys.argv[1])
faults = []
for path in sorted(core.rglob("*")):
    if path.suffix not in (".h", ".cpp"):
        continue
    folder = path.relative_to(core).parts[0]
    if folder not in ORDER:
        faults.append(f"{path}: not in a folder of the order")
        continue
    for number, line in enumerate(path.read_text().splitlines(), 1):
        match = INCLUDE.match(line)
        if not match:
            continue
        used = match.group(1)
        if used not in ORDER:
            faults.append(f"{path}:{number}: includes {used}/, a folder not in the order")
        elif ORDER.index(used) > ORDER.index(folder):
            faults.append(f"{path}:{number}: {folder}/ includes {used}/, which lies above it")
for fault in faults:
    print(fault)
print(f"check_dependencies: {len(faults)} faults")
sys.exit(1 if faults else 0)
