"""Workload generator for the speed comparison.

Every workload is one Z80 program written twice: in Brismore's fixed-column syntax (label in
columns 1-13, mnemonic from column 15, operand from column 20, CR LF line ends) and in the
free-form syntax that pasmo and z80asm share (``LABEL:<TAB>MNEMONIC OPERAND``, hexadecimal as
``0ABCh``, LF line ends). Both texts encode the same instructions and data, so the bytes that the
three assemblers produce can be compared.

The program is cut into sections of at most 16 KiB, each opened by an ORG at 0000, 4000, 8000
or C000 in turn, so no section wraps past FFFF. Sections overwrite each other in a memory image;
the runner therefore compares the bytes in the order they are emitted (Brismore's records
against z80asm's raw output) and the final memory image (against pasmo's).

The generator is deterministic: the same name and line count give the same files.
"""

from __future__ import annotations

import dataclasses
import os
import random
from typing import Iterable

SECTION_BASES = (0x0000, 0x4000, 0x8000, 0xC000)
SECTION_LIMIT = 0x4000 - 0x200  # leaves room for the routine that crosses the mark


# ---------------------------------------------------------------------------------------------
# Expressions, rendered in both dialects.

@dataclasses.dataclass(frozen=True)
class Num:
    value: int
    hex: bool = False
    digits: int = 1  # at least this many hexadecimal digits

    def brismore(self) -> str:
        return f"#{self.value:0{self.digits}X}" if self.hex else str(self.value)

    def peer(self) -> str:
        return f"0{self.value:0{self.digits}X}h" if self.hex else str(self.value)


@dataclasses.dataclass(frozen=True)
class Sym:
    name: str

    def brismore(self) -> str:
        return self.name

    def peer(self) -> str:
        return self.name


@dataclasses.dataclass(frozen=True)
class Here:
    def brismore(self) -> str:
        return "$"

    def peer(self) -> str:
        return "$"


@dataclasses.dataclass(frozen=True)
class Expr:
    """At most two terms and one operator, with an optional leading minus."""
    first: object
    op: str | None = None
    second: object | None = None
    negative: bool = False

    def render(self, dialect: str) -> str:
        text = ("-" if self.negative else "") + getattr(self.first, dialect)()
        if self.op:
            text += self.op + getattr(self.second, dialect)()
        return text


def E(first, op=None, second=None, negative=False) -> Expr:
    return Expr(first, op, second, negative)


# ---------------------------------------------------------------------------------------------
# Source lines.

@dataclasses.dataclass
class Line:
    """One source line. `operand` is a format string whose {0}, {1} are the expressions."""
    label: str = ""
    mnemonic: str = ""
    operand: str = ""
    exprs: tuple = ()
    comment: str = ""
    size: int = 0                  # bytes the line emits
    full_comment: str | None = None
    peer_mnemonic: str | None = None  # BYTE/WORD are DEFB 0/DEFW 0 for the peers

    def operand_text(self, dialect: str) -> str:
        return self.operand.format(*(e.render(dialect) for e in self.exprs))

    def brismore(self) -> str:
        if self.full_comment is not None:
            return self.full_comment and "; " + self.full_comment
        if not self.mnemonic:
            return self.label
        text = self.label.ljust(13) + " " + self.mnemonic.ljust(4)
        operand = self.operand_text("brismore")
        if operand:
            text += " " + operand
        if self.comment:
            text = text.ljust(34) + " ; " + self.comment
        return text.rstrip()

    def peer(self) -> str:
        if self.full_comment is not None:
            return self.full_comment and "; " + self.full_comment
        label = self.label + ":" if self.label else ""
        if not self.mnemonic:
            return label
        mnemonic = self.peer_mnemonic or self.mnemonic
        operand = self.operand_text("peer") if self.peer_mnemonic is None else "0"
        text = f"{label}\t{mnemonic}"
        if operand:
            text += " " + operand
        if self.comment:
            text += "\t; " + self.comment
        return text


# ---------------------------------------------------------------------------------------------
# The instruction mix. Program.instruction() draws one line of it with its size; relative jumps,
# calls and absolute jumps get their targets once the routine (or the program) is laid out.

R8 = ("A", "B", "C", "D", "E", "H", "L")
R16 = ("BC", "DE", "HL", "SP")
PUSHABLE = ("AF", "BC", "DE", "HL")
ALU = ("ADD", "ADC", "SUB", "SBC", "AND", "OR", "XOR", "CP")
ALU_WITH_A = ("ADD", "ADC", "SBC")  # written "ADD A,x" in both dialects
SHIFTS = ("RLC", "RRC", "RL", "RR", "SLA", "SRA", "SRL")
CONDITIONS = ("NZ", "Z", "NC", "C", "PO", "PE", "P", "M")
REL_CONDITIONS = ("NZ", "Z", "NC", "C")
COMMENTS = (
    "next byte", "count down", "save the pointer", "restore registers", "advance",
    "keep the flags", "low byte first", "clear the carry", "bump the index", "check the limit",
    "fetch the entry", "store the result", "loop until zero", "select the bank", "mask bits",
    "scale by two", "skip the header", "poll the port", "copy the block", "table offset",
)


class Program:
    """Builds one program: EQU header, routines and data tables, in ORG sections."""

    def __init__(self, seed: str, target_lines: int):
        self.rng = random.Random(seed)
        self.target_lines = target_lines
        self.lines: list[Line] = []
        self.byte_constants: list[str] = []
        self.word_constants: list[str] = []
        self.routines: list[str] = []
        self.tables: list[str] = []
        self.routine_count = 0
        self.table_count = 0
        self.address = 0
        self.section_base = 0
        self.section_index = -1
        self.pending_calls: list[Line] = []  # calls and jumps whose routine is chosen at the end

    # Values ---------------------------------------------------------------------------------

    def byte_value(self) -> Expr:
        r = self.rng.random()
        if r < 0.25 and self.byte_constants:
            return E(Sym(self.rng.choice(self.byte_constants)))
        if r < 0.33 and self.byte_constants:
            return E(Sym(self.rng.choice(self.byte_constants)), "+", Num(self.rng.randrange(1, 40)))
        if r < 0.40:
            return E(Num(self.rng.randrange(1, 128)), negative=True)
        return E(Num(self.rng.randrange(256), hex=self.rng.random() < 0.5))

    def word_value(self) -> Expr:
        r = self.rng.random()
        if r < 0.25 and self.word_constants:
            return E(Sym(self.rng.choice(self.word_constants)))
        if r < 0.45 and self.tables:
            table = self.rng.choice(self.tables[-40:])
            if self.rng.random() < 0.5:
                return E(Sym(table))
            return E(Sym(table), "+", Num(self.rng.randrange(1, 64)))
        return E(Num(self.rng.randrange(65536), hex=self.rng.random() < 0.7))

    def address_value(self) -> Expr:
        """A memory address for LD A,(nn) and the like."""
        if self.tables and self.rng.random() < 0.7:
            table = self.rng.choice(self.tables[-40:])
            if self.rng.random() < 0.5:
                return E(Sym(table))
            return E(Sym(table), "+", Num(self.rng.randrange(1, 32)))
        return E(Num(self.rng.randrange(0x4000, 0x10000), hex=True))

    def displacement(self) -> str:
        d = self.rng.choice((0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 16, 20, 32, 64, 127, -1, -2, -3, -4, -8, -16, -128))
        return f"+{d}" if d >= 0 else str(d)

    def index(self) -> str:
        return "IX" if self.rng.random() < 0.6 else "IY"

    # Instruction builders -------------------------------------------------------------------

    def instruction(self) -> Line:
        rng = self.rng
        r = rng.random() * 100
        c = lambda: rng.choice(COMMENTS) if rng.random() < 0.3 else ""
        if r < 10:  # LD r,r'
            return Line(mnemonic="LD", operand=f"{rng.choice(R8)},{rng.choice(R8)}", size=1, comment=c())
        if r < 16:  # LD r,n
            return Line(mnemonic="LD", operand=rng.choice(R8) + ",{0}", exprs=(self.byte_value(),), size=2, comment=c())
        if r < 21:  # LD rr,nn
            rr = rng.choice(R16 + ("IX", "IY"))
            return Line(mnemonic="LD", operand=rr + ",{0}", exprs=(self.word_value(),),
                        size=4 if rr in ("IX", "IY") else 3, comment=c())
        if r < 25:  # direct memory
            kind = rng.randrange(5)
            a = (self.address_value(),)
            if kind == 0:
                return Line(mnemonic="LD", operand="A,({0})", exprs=a, size=3, comment=c())
            if kind == 1:
                return Line(mnemonic="LD", operand="({0}),A", exprs=a, size=3, comment=c())
            if kind == 2:
                return Line(mnemonic="LD", operand="HL,({0})", exprs=a, size=3, comment=c())
            if kind == 3:
                return Line(mnemonic="LD", operand="({0}),HL", exprs=a, size=3, comment=c())
            return Line(mnemonic="LD", operand=rng.choice(("DE", "BC")) + ",({0})", exprs=a, size=4, comment=c())
        if r < 31:  # through HL, BC, DE
            kind = rng.randrange(5)
            if kind == 0:
                return Line(mnemonic="LD", operand=f"{rng.choice(R8)},(HL)", size=1, comment=c())
            if kind == 1:
                return Line(mnemonic="LD", operand=f"(HL),{rng.choice(R8)}", size=1, comment=c())
            if kind == 2:
                return Line(mnemonic="LD", operand="(HL),{0}", exprs=(self.byte_value(),), size=2, comment=c())
            if kind == 3:
                return Line(mnemonic="LD", operand=rng.choice(("A,(BC)", "A,(DE)", "(DE),A", "(BC),A")), size=1, comment=c())
            return Line(mnemonic="LD", operand="SP,HL", size=1, comment=c())
        if r < 38:  # indexed loads
            kind = rng.randrange(3)
            ix = self.index()
            d = self.displacement()
            if kind == 0:
                return Line(mnemonic="LD", operand=f"{rng.choice(R8)},({ix}{d})", size=3, comment=c())
            if kind == 1:
                return Line(mnemonic="LD", operand=f"({ix}{d}),{rng.choice(R8)}", size=3, comment=c())
            return Line(mnemonic="LD", operand=f"({ix}{d}),{{0}}", exprs=(self.byte_value(),), size=4, comment=c())
        if r < 52:  # arithmetic and logic
            op = rng.choice(ALU)
            prefix = "A," if op in ALU_WITH_A else ""
            kind = rng.randrange(10)
            if kind < 4:
                return Line(mnemonic=op, operand=prefix + rng.choice(R8), size=1, comment=c())
            if kind < 7:
                return Line(mnemonic=op, operand=prefix + "{0}", exprs=(self.byte_value(),), size=2, comment=c())
            if kind < 8:
                return Line(mnemonic=op, operand=prefix + "(HL)", size=1, comment=c())
            return Line(mnemonic=op, operand=f"{prefix}({self.index()}{self.displacement()})", size=3, comment=c())
        if r < 60:  # increments and 16-bit arithmetic
            kind = rng.randrange(6)
            if kind == 0:
                return Line(mnemonic=rng.choice(("INC", "DEC")), operand=rng.choice(R8), size=1, comment=c())
            if kind == 1:
                return Line(mnemonic=rng.choice(("INC", "DEC")), operand=rng.choice(R16), size=1, comment=c())
            if kind == 2:
                return Line(mnemonic=rng.choice(("INC", "DEC")), operand=rng.choice(("IX", "IY")), size=2, comment=c())
            if kind == 3:
                return Line(mnemonic="ADD", operand="HL," + rng.choice(R16), size=1, comment=c())
            if kind == 4:
                return Line(mnemonic=rng.choice(("ADC", "SBC")), operand="HL," + rng.choice(R16), size=2, comment=c())
            return Line(mnemonic=rng.choice(("INC", "DEC")), operand=f"({self.index()}{self.displacement()})", size=3, comment=c())
        if r < 68:  # bit operations, shifts, rotates
            kind = rng.randrange(8)
            bit = str(rng.randrange(8))
            op = rng.choice(("BIT", "SET", "RES"))
            if kind < 3:
                return Line(mnemonic=op, operand=f"{bit},{rng.choice(R8)}", size=2, comment=c())
            if kind == 3:
                return Line(mnemonic=op, operand=f"{bit},(HL)", size=2, comment=c())
            if kind == 4:
                return Line(mnemonic=op, operand=f"{bit},({self.index()}{self.displacement()})", size=4, comment=c())
            if kind == 5:
                return Line(mnemonic=rng.choice(SHIFTS), operand=rng.choice(R8), size=2, comment=c())
            if kind == 6:
                return Line(mnemonic=rng.choice(SHIFTS), operand=f"({self.index()}{self.displacement()})", size=4, comment=c())
            return Line(mnemonic=rng.choice(("RLCA", "RRCA", "RLA", "RRA")), size=1, comment=c())
        if r < 76:  # calls and absolute jumps to routines, both directions
            kind = rng.randrange(4)
            line = Line(mnemonic="CALL" if kind < 2 else "JP", size=3, comment=c())
            cond = rng.choice(CONDITIONS) + "," if kind % 2 else ""
            line.operand = cond + "{0}"
            self.pending_calls.append(line)
            return line
        if r < 84:  # relative jumps: targets are filled in per routine
            kind = rng.randrange(3)
            if kind == 0:
                return Line(mnemonic="DJNZ", operand="{0}", size=2, comment=c())
            if kind == 1:
                return Line(mnemonic="JR", operand="{0}", size=2, comment=c())
            return Line(mnemonic="JR", operand=rng.choice(REL_CONDITIONS) + ",{0}", size=2, comment=c())
        if r < 93:  # stack
            kind = rng.randrange(5)
            if kind < 2:
                return Line(mnemonic=rng.choice(("PUSH", "POP")), operand=rng.choice(PUSHABLE), size=1, comment=c())
            if kind == 2:
                return Line(mnemonic=rng.choice(("PUSH", "POP")), operand=rng.choice(("IX", "IY")), size=2, comment=c())
            if kind == 3:
                return Line(mnemonic="EX", operand=rng.choice(("DE,HL", "(SP),HL", "AF,AF'")), size=1, comment=c())
            return Line(mnemonic="RET", operand=rng.choice(CONDITIONS), size=1, comment=c())
        # everything else
        kind = rng.randrange(12)
        if kind == 0:
            return Line(mnemonic=rng.choice(("LDIR", "LDDR", "LDI", "CPIR", "NEG")), size=2, comment=c())
        if kind == 1:
            return Line(mnemonic=rng.choice(("CPL", "SCF", "CCF", "EXX", "DI", "EI", "NOP", "DAA")), size=1, comment=c())
        if kind == 2:
            return Line(mnemonic="OUT", operand="({0}),A", exprs=(E(Num(rng.randrange(256), hex=True)),), size=2, comment=c())
        if kind == 3:
            return Line(mnemonic="IN", operand="A,({0})", exprs=(E(Num(rng.randrange(256), hex=True)),), size=2, comment=c())
        if kind == 4:
            return Line(mnemonic="IM", operand=rng.choice("012"), size=2, comment=c())
        if kind == 5:
            return Line(mnemonic="RST", operand="{0}", exprs=(E(Num(rng.choice((0, 8, 0x10, 0x18, 0x20, 0x28, 0x30, 0x38)), hex=True, digits=2)),),
                        size=1, comment=c())
        if kind == 6:
            return Line(mnemonic="JP", operand="(HL)", size=1, comment=c())
        if kind == 7:
            return Line(mnemonic="OUT", operand=f"(C),{rng.choice(R8)}", size=2, comment=c())
        if kind == 8:
            return Line(mnemonic="IN", operand=f"{rng.choice(R8)},(C)", size=2, comment=c())
        if kind == 9:
            return Line(mnemonic="LD", operand="HL,{0}", exprs=(E(Here(), "+", Num(rng.randrange(3, 40))),), size=3, comment=c())
        return Line(mnemonic=rng.choice(("RLD", "RRD")), size=2, comment=c())

    # Layout -----------------------------------------------------------------------------------

    def emit(self, line: Line) -> None:
        self.lines.append(line)
        self.address += line.size

    def make_room(self, size: int) -> None:
        """Opens a new section when `size` more bytes would pass the section's limit."""
        if self.section_index < 0 or self.address + size - self.section_base > SECTION_LIMIT:
            self.open_section()

    def open_section(self) -> None:
        self.section_index += 1
        self.section_base = SECTION_BASES[self.section_index % len(SECTION_BASES)]
        self.address = self.section_base
        self.emit(Line(full_comment=""))
        self.emit(Line(full_comment=f"Section {self.section_index}"))
        self.emit(Line(mnemonic="ORG", operand="{0}", exprs=(E(Num(self.section_base, hex=True)),)))

    def header(self, constants: int) -> None:
        self.emit(Line(full_comment="Generated workload for the speed comparison"))
        self.emit(Line(full_comment=""))
        roots: list[str] = []
        for i in range(constants):
            name = f"K{i}"
            if i % 3 == 0 or not roots:
                value = E(Num(self.rng.randrange(1, 150), hex=i % 2 == 0))
                self.byte_constants.append(name)
                roots.append(name)
            elif i % 3 == 1:
                # A constant derived from an earlier one (backward reference: all peers accept it).
                base = self.rng.choice(roots[-10:])
                value = E(Sym(base), "+", Num(self.rng.randrange(1, 30)))
                self.byte_constants.append(name)
            else:
                value = E(Num(self.rng.randrange(0x4000, 0x10000), hex=True))
                self.word_constants.append(name)
            self.emit(Line(label=name, mnemonic="EQU", operand="{0}", exprs=(value,),
                           comment="port" if i % 7 == 0 else ""))
        # Byte constants stay below 180, so a byte value of a constant plus at most 39 fits.

    def routine(self) -> None:
        rng = self.rng
        n = self.routine_count
        self.routine_count += 1
        name = f"P{n}"
        self.routines.append(name)
        if rng.random() < 0.5:
            self.emit(Line(full_comment=""))
        if rng.random() < 0.6:
            self.emit(Line(full_comment=f"Routine {name}: {rng.choice(COMMENTS)}"))
        body: list[Line] = [self.instruction() for _ in range(rng.randrange(6, 34))]
        body.append(Line(mnemonic="RET", size=1))
        body[0].label = name
        # Local labels on some lines; relative jumps pick a label in range.
        addresses = []
        a = self.address
        for line in body:
            addresses.append(a)
            a += line.size
        local = 0
        for i, line in enumerate(body[1:], start=1):
            if not line.label and rng.random() < 0.18:
                local += 1
                line.label = f"{name}L{local}"
        for i, line in enumerate(body):
            if line.mnemonic in ("DJNZ", "JR"):
                origin = addresses[i] + 2
                candidates = [j for j, l in enumerate(body) if l.label and -128 <= addresses[j] - origin <= 127]
                if candidates:
                    j = rng.choice(candidates)
                    line.exprs = (E(Sym(body[j].label)),)
                else:
                    line.exprs = (E(Here(), "+", Num(2)),)
        # A label alone on its line now and then.
        for line in body:
            if line.label and line.label != name and rng.random() < 0.1:
                self.emit(Line(label=line.label))
                line.label = ""
            self.emit(line)

    def table(self) -> None:
        rng = self.rng
        name = f"T{self.table_count}"
        self.table_count += 1
        self.emit(Line(full_comment=f"Table {name}"))
        count = rng.randrange(2, 12)
        for i in range(count):
            label = name if i == 0 else ""
            kind = rng.randrange(10)
            if kind < 5:
                self.emit(Line(label=label, mnemonic="DEFB", operand="{0}", exprs=(self.byte_value(),), size=1))
            elif kind < 8:
                value = self.word_value() if rng.random() < 0.8 else E(Here())
                self.emit(Line(label=label, mnemonic="DEFW", operand="{0}", exprs=(value,), size=2))
            elif kind == 8:
                self.emit(Line(label=label, mnemonic="BYTE", size=1, peer_mnemonic="DEFB"))
            else:
                self.emit(Line(label=label, mnemonic="WORD", size=2, peer_mnemonic="DEFW"))
        self.tables.append(name)

    def body(self, stop_at_lines: int) -> None:
        while len(self.lines) < stop_at_lines:
            self.make_room(0)
            if self.rng.random() < 0.2:
                self.table()
            else:
                self.routine()

    def resolve_calls(self) -> None:
        for line in self.pending_calls:
            line.exprs = (E(Sym(self.rng.choice(self.routines))),)
        self.pending_calls = []

    def build(self, constants: int | None = None) -> "Program":
        self.header(constants if constants is not None else max(8, self.target_lines // 500))
        self.body(self.target_lines)
        self.resolve_calls()
        return self


# ---------------------------------------------------------------------------------------------
# EQU chains: labels that refer to labels later in the file, several deep.

def equ_chain_lines(rng: random.Random, chains: int, depth: int) -> tuple[list[list[Line]], list[Line]]:
    """Returns, per chain, its EQU lines (link 0 first) and DEFW lines that use every link.

    Link i is `Q<c>_<i> EQU Q<c>_<i+1>+1`; the last link is a number.
    """
    result = []
    uses = []
    for c in range(chains):
        links = []
        for i in range(depth):
            name = f"Q{c}_{i}"
            if i == depth - 1:
                value = E(Num(rng.randrange(0x100, 0x8000), hex=True))
            else:
                value = E(Sym(f"Q{c}_{i + 1}"), "+", Num(1))
            links.append(Line(label=name, mnemonic="EQU", operand="{0}", exprs=(value,)))
            uses.append(Line(mnemonic="DEFW", operand="{0}", exprs=(E(Sym(name)),), size=2))
        result.append(links)
    return result, uses


def chain_order(depth: int, zigzag: bool) -> list[int]:
    """The file order of the links 0..depth-1 of one chain. Without `zigzag` every link refers
    to a later line, and one backward sweep settles the chain. With it, references alternate
    between later and earlier lines, and every turn costs one more sweep."""
    if not zigzag:
        return list(range(depth))
    # Pairs in reverse order, each pair in forward order: 0 refers to 1 (later), 1 refers to 2
    # (earlier), 2 refers to 3 (later), ...
    order = []
    for start in reversed(range(0, depth, 2)):
        order.extend(i for i in (start, start + 1) if i < depth)
    return order


def simulate_sweeps(order_of_labels: list[str], refs: dict[str, str | None], initial: dict[str, int],
                    constant: dict[str, int]) -> int:
    """Models pass 2 and the backward sweeps of pass 3 over the EQU lines in file order; returns
    the number of sweeps run (the last one changes nothing)."""
    value = dict(initial)

    def evaluate(name: str) -> int:
        ref = refs[name]
        return constant[name] if ref is None else (value[ref] + 1) & 0xFFFF

    changed = False
    for name in order_of_labels:  # pass 2
        v = evaluate(name)
        if v != value[name]:
            value[name] = v
            changed = True
    sweeps = 0
    while changed:
        sweeps += 1
        changed = False
        for name in reversed(order_of_labels):
            v = evaluate(name)
            if v != value[name]:
                value[name] = v
                changed = True
    return sweeps


# ---------------------------------------------------------------------------------------------
# Workloads.

@dataclasses.dataclass
class Workload:
    name: str
    brismore_lines: list[str]
    peer_lines: list[str]
    note: str = ""
    sweeps: int | None = None  # backward sweeps Brismore runs (equ_chains)

    @property
    def line_count(self) -> int:
        return len(self.brismore_lines)


def program_workload(name: str, lines: int) -> Workload:
    program = Program(name, lines).build()
    return Workload(name, [l.brismore() for l in program.lines], [l.peer() for l in program.lines])


def equ_chains_workload(name: str, lines: int, chains: int, depth: int, zigzag: bool,
                        seed: str = "equ_chains") -> Workload:
    """A program of `lines` lines whose EQU chains are spread through the code. The same seed
    gives the same code and the same chains, whichever order the links take.

    The peers resolve no EQU that refers to a later line (z80asm 1.8 takes 0, pasmo a wrong
    value), so their copy holds the same EQU lines moved to the top in dependency order; the
    values and therefore the bytes are the same.
    """
    rng = random.Random(seed + "-chains")
    program = Program(seed, lines)
    program.header(8)
    links, uses = equ_chain_lines(rng, chains, depth)
    order = chain_order(depth, zigzag)
    # Spread the links over the code: link k of the file order of every chain lands in slice k.
    chain_lines = [[links[c][i] for i in order] for c in range(chains)]
    code_lines = lines - chains * depth - len(uses) - 16
    slices = depth
    for k in range(slices):
        program.body(len(program.lines) + code_lines // slices)
        program.emit(Line(full_comment=f"EQU links, slice {k}"))
        for c in range(chains):
            program.emit(chain_lines[c][k])
    program.table()
    program.emit(Line(full_comment="Every link, as data"))
    for use in uses:
        program.make_room(use.size)
        program.emit(use)
    program.resolve_calls()
    brismore = [l.brismore() for l in program.lines]
    # The peers' copy: EQU links first, deepest link first, then everything else in order.
    equ_set = {id(l) for chain in links for l in chain}
    peer_head = [l.peer() for chain in links for l in reversed(chain)]
    header_end = next(i for i, l in enumerate(program.lines) if l.mnemonic == "ORG")
    peer_rest = [l.peer() for l in program.lines if id(l) not in equ_set]
    peer = peer_rest[:header_end] + peer_head + peer_rest[header_end:]
    # Sweeps Brismore will run: every label starts at its line's address (pass 1); model the
    # chains only, since the other EQUs of the header settle in pass 2.
    file_order = [l.label for l in program.lines if id(l) in equ_set]
    refs, constant, initial = {}, {}, {}
    address = 0
    for line in program.lines:
        if line.mnemonic == "ORG":
            address = line.exprs[0].first.value
        if id(line) in equ_set:
            first = line.exprs[0].first
            refs[line.label] = first.name if isinstance(first, Sym) else None
            constant[line.label] = first.value if isinstance(first, Num) else 0
            initial[line.label] = address
        address = (address + line.size) & 0xFFFF
    sweeps = simulate_sweeps(file_order, refs, initial, constant)
    return Workload(name, brismore, peer, sweeps=sweeps,
                    note="peers get the EQU lines in dependency order at the top")


def equ_circle_workloads(lines: int, equs: int) -> Iterable[Workload]:
    """A program of `lines` lines with `equs` EQUs in chains two deep, and the same program with
    one two-line circle (`CA EQU CB+1`, `CB EQU CA+1`) in its middle, which never settles: every
    sweep up to the bound changes its two labels, and nothing else."""
    base = equ_chains_workload("equ_circle_base", lines, chains=equs // 2, depth=2, zigzag=True,
                               seed="equ_circle")
    circle = list(base.brismore_lines)
    middle = len(circle) // 2
    circle[middle:middle] = [f"{'CA':14}EQU  CB+1", f"{'CB':14}EQU  CA+1"]
    yield dataclasses.replace(base, note="")
    yield Workload("equ_circle", circle, [], note="a circle of two EQUs: errors 33, no object file")


def write_workload(workload: Workload, directory: str) -> tuple[str, str]:
    os.makedirs(directory, exist_ok=True)
    ours = os.path.join(directory, workload.name + ".asm")
    theirs = os.path.join(directory, workload.name + ".peer.asm")
    with open(ours, "w", newline="") as f:
        f.write("\r\n".join(workload.brismore_lines) + "\r\n")
    with open(theirs, "w", newline="") as f:
        f.write("\n".join(workload.peer_lines) + "\n")
    return ours, theirs


def standard_workloads(scale: float = 1.0) -> Iterable[Workload]:
    """The four workloads of the comparison, the shallow EQU variant used to price a sweep, and a
    program with an EQU circle beside its twin without it."""
    n = lambda lines: max(200, int(lines * scale))
    yield program_workload("small", n(2_000))
    yield program_workload("typical", n(100_000))
    yield equ_chains_workload("equ_chains", n(100_000), chains=max(4, int(1_000 * scale)), depth=8, zigzag=True)
    yield equ_chains_workload("equ_chains_1", n(100_000), chains=max(4, int(1_000 * scale)), depth=8, zigzag=False)
    yield program_workload("huge", n(1_000_000))
    yield from equ_circle_workloads(n(100_000), max(4, int(5_000 * scale)))
