#!/usr/bin/env python3
"""Checks the listing's machine timings against references that do not come from Brismore.

    check_machine_timings.py emulator BRISMORE Z80EX_CYCLE_COUNTER
    check_machine_timings.py cpc BRISMORE CPC_NOP_TIMINGS_JSON

emulator  every instruction form, its placeholders filled, is assembled with the timing column on
          and executed by Debian's z80ex emulator (Z80ex_cycle_counter), once for each value of
          its timing text with the registers and flags that give that case. The T-states the
          emulator spends must equal the listing's timing column, and the opcode fetches it
          reports must equal what `--m1-wait` adds to each value.
cpc       with Amstrad timing on and `--cpc-timing measured`, every form's timing column shows
          4 T-states per NOP of the CPC reference table (entries in the library's order) and a
          counted block adds them; `--m1-wait` leaves those costs alone and is rounded after
          without them; `--instructions` prints each timing as the listing shows it; a
          `--cpc-timing` without rounded or measured is bad usage.

The forms come from `BRISMORE --instructions`, the expected values from the listing files.
"""

import json
import re
import subprocess
import sys
import tempfile
from pathlib import Path

# The shared pieces of the instruction set checks (the forms are its elements).
from check_instruction_set import fail, read_elements, report

FILLED = (("%%", "+5"), ("&&&&", "#1234"), ("&&", "#12"), ("^^", "$"))

# Registers before each run: A differs from the zeroed memory that (HL) points to.
DEFAULT_REGISTERS = {"AF": 0xFF00, "BC": 0x0001, "DE": 0x7000, "HL": 0x6000, "IX": 0x6000,
                     "IY": 0x6000, "SP": 0xF000}
# The flag each condition tests, and whether the condition holds when the flag is set.
CONDITION_FLAGS = {"C": (0x01, True), "NC": (0x01, False), "Z": (0x40, True), "NZ": (0x40, False),
                   "M": (0x80, True), "P": (0x80, False), "PE": (0x04, True), "PO": (0x04, False)}

def source_line(mnemonic, operands):
    for placeholder, value in FILLED:
        operands = operands.replace(placeholder, value)
    return f"{'':14}{mnemonic:<4} {operands}".rstrip()


# An entry: address, code field of 8 characters, a blank, the timing (a two-value timing runs to
# the end of the line, the source text following on the next).
LISTED = re.compile(r"^[0-9A-F]{4}  (?P<code>[0-9A-F ]{8}) (?P<timing>[ \d]\d(?: if .*)?)")


def listing_entries(brismore, forms, options, control_lines):
    """The timing texts of the forms' listing entries and the block total, assembled with
    `control_lines` before the forms and the given command-line options."""
    lines = [*control_lines, "*T+", "*C+"]
    lines += [source_line(m, o) for m, o, _, _ in forms]
    lines.append("*C-")
    with tempfile.TemporaryDirectory() as work:
        source = Path(work) / "forms.asm"
        source.write_bytes(("\r\n".join(lines) + "\r\n").encode())
        subprocess.run([brismore, "-q", *options, str(source)], check=True)
        listing = (Path(work) / "forms.lst").read_bytes().decode().replace("\r\n", "\n")
    entries = []
    for line in listing.splitlines():
        match = LISTED.match(line)
        if match:
            timing = match["timing"]
            entries.append((match["code"].strip(), timing.strip() if len(timing) <= 2 else timing))
    total = re.search(r"^(\d+) clock cycles in block", listing, re.MULTILINE)
    if len(entries) != len(forms) or total is None:
        fail(f"{' '.join(options)}: {len(entries)} listing entries, expected {len(forms)}")
        return [], 0
    return entries, int(total[1])


def values(timing):
    """The counts of a timing text and the condition each one belongs to."""
    if len(timing) <= 2:
        return [(int(timing), "")]
    first, second = timing.split(",", 1)
    return [(int(first[:2]), first[2:].strip()), (int(second.split(" ", 1)[0]),
                                                  second.split(" ", 1)[1])]


def registers_for(condition, operands):
    """The registers under which a two-value instruction takes the case `condition` names."""
    registers = dict(DEFAULT_REGISTERS)
    if "condition" in condition:
        flag, when_set = CONDITION_FLAGS[operands.split(",")[0]]
        holds = "not met" not in condition
        registers["AF"] = 0xFF00 | (flag if holds == when_set else 0)
    elif condition.startswith("if BC!=0"):
        registers["BC"] = 0x0002
    elif condition.startswith("if BC=0"):
        registers["BC"] = 0x0001
    elif condition == "if B!=0":
        registers["BC"] = 0x0200
    elif condition == "if B=0":
        registers["BC"] = 0x0100
    elif condition:
        fail(f"no registers known for the case '{condition}'")
    return registers


def check_emulator(brismore, counter):
    forms = read_elements(brismore)
    plain, _ = listing_entries(brismore, forms, [], [])
    waited, _ = listing_entries(brismore, forms, ["--m1-wait"], [])
    cases = []
    for form, (code, timing), (_, waited_timing) in zip(forms, plain, waited):
        for (count, condition), (waited_count, _) in zip(values(timing), values(waited_timing)):
            cases.append((form, code, count, condition, waited_count - count,
                          registers_for(condition, form[1])))
    requests = "".join(f"{code} " + " ".join(f"{registers[name]:X}" for name in DEFAULT_REGISTERS)
                       + "\n" for _, code, _, _, _, registers in cases)
    results = subprocess.run([counter], input=requests, check=True, capture_output=True,
                             text=True).stdout.split("\n")
    for (form, code, count, condition, waits, _), result in zip(cases, results):
        tstates, fetches = (int(field) for field in result.split())
        name = f"{form[0]} {form[1]} ({code}{', ' + condition if condition else ''})"
        if tstates != count:
            fail(f"{name}: the listing shows {count} T-states, the emulator spends {tstates}")
        if fetches != waits:
            fail(f"{name}: --m1-wait adds {waits}, the emulator fetches {fetches} opcodes")
    if len(results) - 1 != len(cases):
        fail(f"the emulator answered {len(results) - 1} of {len(cases)} cases")


def round_up(count):
    return max(4, (count + 3) // 4 * 4)


def counts(entries):
    return [[count for count, _ in values(timing)] for _, timing in entries]


def check_cpc(brismore, table_path):
    forms = read_elements(brismore)
    with open(table_path, encoding="utf-8") as table:
        reference = json.load(table)["forms"]
    for form, entry in zip(forms, reference):
        if (entry["mnemonic"], entry["operands"], entry["opcode"]) != form[:3]:
            fail(f"{form[:3]}: the CPC table has {entry['mnemonic']} {entry['operands']} "
                 f"{entry['opcode']} in its place")
    amstrad = ["*A+"]
    measured, measured_total = listing_entries(brismore, forms, ["--cpc-timing", "measured"],
                                               amstrad)
    both, both_total = listing_entries(brismore, forms,
                                       ["--cpc-timing", "measured", "--m1-wait"], amstrad)
    waited, _ = listing_entries(brismore, forms, ["--m1-wait"], [])
    waited_rounded, _ = listing_entries(brismore, forms, ["--m1-wait"], amstrad)
    for form, entry, shown, shown_with_waits in zip(forms, reference, counts(measured),
                                                    counts(both)):
        expected = [4 * nops for nops in entry["nops"]]
        if shown != expected or shown_with_waits != expected:
            fail(f"{form[0]} {form[1]}: the CPC costs {expected} T-states, the listing shows "
                 f"{shown} ({shown_with_waits} with --m1-wait)")
    expected_total = sum(4 * entry["nops"][0] for entry in reference)
    if measured_total != expected_total or both_total != expected_total:
        fail(f"the block of all forms counts {measured_total} ({both_total} with --m1-wait), "
             f"the CPC takes {expected_total}")
    for form, with_waits, rounded in zip(forms, counts(waited), counts(waited_rounded)):
        if rounded != [round_up(count) for count in with_waits]:
            fail(f"{form[0]} {form[1]}: with --m1-wait and *A+ the listing shows {rounded}, "
                 f"expected {with_waits} rounded up")
    for options, entries in ((["--cpc-timing=measured"], measured), (["--m1-wait"], waited)):
        for form, (_, timing) in zip(read_elements(brismore, *options), entries):
            if form[3] != timing:
                fail(f"--instructions {' '.join(options)} prints {form[0]} {form[1]} as "
                     f"'{form[3]}', the listing as '{timing}'")


def check_bad_options(brismore):
    for options in (["--cpc-timing", "exact"], ["--cpc-timing"], ["--cpc-timing="]):
        status = subprocess.run([brismore, "--instructions", *options], capture_output=True).returncode
        if status != 2:
            fail(f"{' '.join(options)}: exit status {status}, expected 2 (bad usage)")


def main(arguments):
    if len(arguments) != 3 or arguments[0] not in ("emulator", "cpc"):
        sys.exit(__doc__)
    check, brismore, reference = arguments
    if check == "emulator":
        check_emulator(brismore, reference)
    else:
        check_cpc(brismore, reference)
        check_bad_options(brismore)
    return report(check)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
