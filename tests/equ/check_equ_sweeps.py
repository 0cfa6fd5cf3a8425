#!/usr/bin/env python3
"""EQU values against a model of the passes that visits every EQU line in every sweep.

Random programs of EQU lines (forward and backward references, circles, duplicate labels, "$",
values out of range, undefined labels) with instructions between them are assembled; the label
values in the listing and the errors 4, 6, 11 and 33 on standard error must be those of the model:
pass 2 visits the EQU lines forwards, then backward sweeps visit every EQU line while a value
changed, at most one sweep more than there are EQU lines; the labels that changed in the last
sweep of a run that hit that bound get error 33.

Usage: check_equ_sweeps.py BRISMORE [PROGRAMS]
"""

import os
import random
import re
import subprocess
import sys
import tempfile
from pathlib import Path

ERROR = re.compile(r"^P\.asm:(\d+): error (\d+): ", re.M)
LABEL = re.compile(r"^(\S+) *:#([0-9A-F]{4})\r$", re.M)


def program(rng):
    """Source lines and, for the model, its EQU lines as (line number, label, sign, terms, op,
    address)."""
    names = [f"L{i}" for i in range(rng.randint(1, 12))]
    lines, equs, address = [], [], 0
    if rng.random() < 0.5:
        address = rng.choice([0x100, 0x8000, 0xFFF0])
        lines.append(f"{'':14}ORG  {address}")
    order = rng.sample(names, len(names)) + rng.sample(names, min(len(names), rng.randint(0, 2)))
    for name in order:  # in any order, some twice
        def term():
            kind = rng.random()
            if kind < 0.6:
                return rng.choice(names + ["UNDEF"] * (rng.random() < 0.05))
            if kind < 0.8:
                return "$"
            return str(rng.choice([0, 1, 2, 255, 32768, 65535, 65536, 99999]))
        sign = rng.choice(["", "", "", "-"])
        terms = [term()] + ([term()] if rng.random() < 0.7 else [])
        op = rng.choice("+-")
        lines.append(f"{name:14}EQU  {sign}{op.join(terms)}")
        equs.append((len(lines), name, sign, terms, op, address))
        for _ in range(rng.randint(0, 2)):
            lines.append(f"{'':14}NOP")
            address = (address + 1) & 0xFFFF
    return lines, equs


def model(equs):
    labels, saved, changed, errors = {}, {}, {}, set()
    for _, name, *_, address in equs:
        labels.setdefault(name, address)

    def evaluate(sign, terms, op, dollar):
        uses_location, values = False, []
        for term in terms:
            if term == "$":
                uses_location = True
                values.append(dollar())
            elif term[0].isdigit():
                values.append(int(term))
            elif term in labels:
                values.append(labels[term])
            else:
                return 0, uses_location, True
        value = -values[0] if sign == "-" else values[0]
        if len(values) == 2:
            value = value + values[1] if op == "+" else value - values[1]
        return value, uses_location, False

    def visit(equ, pass_number, sweep):
        _, name, sign, terms, op, _ = equ
        dollar = {2: lambda: labels[name], 3: lambda: saved.setdefault(name, 0)}[pass_number]
        value, uses_location, _ = evaluate(sign, terms, op, dollar)
        if pass_number == 2 and uses_location:
            saved[name] = labels[name]
        if -32768 <= value <= 65535 and value & 0xFFFF != labels[name]:
            labels[name] = value & 0xFFFF
            changed[name] = sweep
            return True
        return False

    another = False
    for equ in equs:
        another |= visit(equ, 2, 0)
    limit, sweeps, unsettled = len(equs) + 1, 0, False
    while another:
        if sweeps == limit:
            unsettled = True
            break
        sweeps += 1
        another = False
        for equ in reversed(equs):
            another |= visit(equ, 3, sweeps)
    seen = set()
    for number, name, sign, terms, op, address in equs:
        if name in seen:
            errors.add((number, 4))
        seen.add(name)
        value, _, undefined = evaluate(sign, terms, op, lambda: address)
        if undefined:
            errors.add((number, 6))
        if not -32768 <= value <= 65535:
            errors.add((number, 11))
        elif unsettled and sweeps != 0 and changed.get(name) == sweeps:
            errors.add((number, 33))
    return labels, errors


def main():
    brismore, count = os.path.abspath(sys.argv[1]), int(sys.argv[2]) if len(sys.argv) > 2 else 400
    rng = random.Random(2026)
    failed = 0
    with tempfile.TemporaryDirectory() as work:
        for case in range(count):
            lines, equs = program(rng)
            source = Path(work) / "P.asm"
            source.write_text("\n".join(lines) + "\n")
            run = subprocess.run([brismore, "-q", "P.asm"], capture_output=True,
                                 text=True, cwd=work, timeout=60)
            listing = (Path(work) / "P.lst").read_bytes().decode("latin-1")
            got_labels = {name: int(value, 16) for name, value in LABEL.findall(listing)}
            got_errors = {(int(line), int(code)) for line, code in ERROR.findall(run.stderr)}
            want_labels, want_errors = model(equs)
            if got_labels != want_labels or got_errors != want_errors:
                failed += 1
                print(f"FAIL program {case}:\n" + "\n".join(lines))
                print(f"  labels {got_labels}\n  model  {want_labels}")
                print(f"  errors {sorted(got_errors)}\n  model  {sorted(want_errors)}")
                if failed > 3:
                    break
    print(f"{count - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
