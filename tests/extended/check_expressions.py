#!/usr/bin/env python3
"""Expressions of the extended language against an evaluator of their rules written here.

The rules: terms are decimal numbers, "#" hexadecimal (upper-case digits), "0x" hexadecimal
(either case), "%" binary, a character constant ('A' or "A", a doubled quote standing for one),
labels (".LOCAL" in its owner's scope, "OWNER.LOCAL" from anywhere) and "$", the address of the
line; the operators in C's precedence from the tightest, left to right within a level: unary
+ - ~; * /; + -; << >>; &; ^; |; parentheses group. Values are 64 bits wide and must lie within
-2147483648..4294967295 after every step (error 27); "/" truncates toward zero (by zero: error
50), ">>" is arithmetic, a shift count outside 0..31 is error 51. The first error in evaluation
order is the expression's error.

Every expression of the table below (whose values are also written out, to check the evaluator
here) and a few hundred random ones are placed by `DEFW E`, `DEFB E` and `LD HL,E` lines of a
generated source: the object file must hold the bytes the evaluator gives, and a second source
with the lines that must fail must report exactly the expected errors on each line. A value out of
a word's range is also placed as `DEFW (E)-(K)`, K its value less its low 16 bits, so that every
one of the 32 bits counts. `LD HL,E` with E wholly one parenthesised expression reads memory
(opcode 2A), otherwise it loads the value (21).

Usage: check_expressions.py BRISMORE [RANDOM_EXPRESSIONS [SEED]]
"""

import random
import sys
import tempfile
from pathlib import Path

from extended_support import (OPT_EXTENDED, Results, diagnostics, image_bytes, line,
                              read_intel_hex, run, write_source)

LOWEST, HIGHEST = -(1 << 31), (1 << 32) - 1
# Errors of the text (reported when the expression is read) and of a value (when it is computed).
NUMBER_OUT_OF_RANGE, NOT_VALID, UNDEFINED = 27, 16, 6
DIVISION_BY_ZERO, SHIFT_OUT_OF_RANGE = 50, 51
BAD_DECIMAL, BAD_HEX, BAD_BINARY, BAD_0X = 21, 22, 52, 53
NOT_CLOSED, NOT_ONE_CHARACTER, PARENTHESES = 48, 49, 55

START, OTHER = 0x4000, 0xF000
SCOPE = "START"
LABELS = {"NEG": 0xFFFE, "VAL": 1234, "BIG": 0xFFFF, "START": START, "START.LOOP": START + 1,
          "START.END": START + 2, "OTHER": OTHER, "OTHER.LOOP": OTHER + 1}
PROLOGUE = [OPT_EXTENDED, line("NEG", "EQU", "-2"), line("VAL", "EQU", "1234"),
            line("BIG", "EQU", "#FFFF"), line("", "ORG", "#4000"), line("START", "NOP"),
            line(".LOOP", "NOP"), line(".END", "NOP")]
EPILOGUE = [line("", "ORG", "#F000"), line("OTHER", "NOP"), line(".LOOP", "NOP")]
TABLE_START = START + 3


class Fault(Exception):
    def __init__(self, code, of_text=True):
        super().__init__(code)
        self.code = code
        self.of_text = of_text


def is_name_character(c):
    return c.isascii() and (c.isalnum() or c in "_$[\\]`.")


class Reader:
    """Reads an expression into a tree: ("number", v), ("label", name), ("location",),
    ("unary", op, x), ("binary", op, a, b)."""

    LEVELS = [["|"], ["^"], ["&"], ["<<", ">>"], ["+", "-"], ["*", "/"]]

    def __init__(self, text):
        self.text = text
        self.p = 0

    def read(self):
        tree = self.expression(0)
        if self.p < len(self.text):
            raise Fault(PARENTHESES if self.text[self.p] == ")" else NOT_VALID)
        return tree

    def expression(self, level):
        if level == len(self.LEVELS):
            return self.unary()
        tree = self.expression(level + 1)
        while True:
            op = next((o for o in self.LEVELS[level] if self.text.startswith(o, self.p)), None)
            if op is None:
                return tree
            self.p += len(op)
            tree = ("binary", op, tree, self.expression(level + 1))

    def unary(self):
        if self.p < len(self.text) and self.text[self.p] in "+-~":
            op = self.text[self.p]
            self.p += 1
            return ("unary", op, self.unary())
        return self.primary()

    def word(self):
        start = self.p
        while self.p < len(self.text) and is_name_character(self.text[self.p]):
            self.p += 1
        return self.text[start:self.p]

    def number(self, digits, base, allowed, bad, none):
        """A number's digits (every name character after its prefix) in `base`."""
        if not digits:
            raise Fault(none)
        if any(d not in allowed for d in digits):
            raise Fault(bad)
        value = int(digits, base)
        if value > HIGHEST:
            raise Fault(NUMBER_OUT_OF_RANGE)
        return ("number", value)

    def primary(self):
        if self.p == len(self.text):
            raise Fault(NOT_VALID)
        c = self.text[self.p]
        if c == "(":
            self.p += 1
            tree = self.expression(0)
            if self.p == len(self.text) or self.text[self.p] != ")":
                raise Fault(PARENTHESES)
            self.p += 1
            return tree
        if c == ")":
            raise Fault(PARENTHESES)
        if self.text.startswith("0x", self.p):
            self.p += 2
            return self.number(self.word(), 16, "0123456789ABCDEFabcdef", BAD_0X, BAD_0X)
        if c.isdigit():
            return self.number(self.word(), 10, "0123456789", BAD_DECIMAL, NOT_VALID)
        if c == "#":
            self.p += 1
            return self.number(self.word(), 16, "0123456789ABCDEF", BAD_HEX, NOT_VALID)
        if c == "%":
            self.p += 1
            return self.number(self.word(), 2, "01", BAD_BINARY, BAD_BINARY)
        if c in "'\"":
            return ("number", self.character(c))
        if c == "$" and (self.p + 1 == len(self.text) or not is_name_character(self.text[self.p + 1])):
            self.p += 1
            return ("location",)
        if c.isascii() and (c.isalpha() or c == "."):
            return ("label", self.word())
        raise Fault(NOT_VALID)

    def character(self, quote):
        self.p += 1
        content = ""
        while True:
            if self.p == len(self.text):
                raise Fault(NOT_CLOSED)
            c = self.text[self.p]
            self.p += 1
            if c == quote:
                if self.text.startswith(quote, self.p):
                    content += quote
                    self.p += 1
                    continue
                break
            content += c
        if len(content) != 1:
            raise Fault(NOT_ONE_CHARACTER)
        return ord(content)


def checked(value):
    if not LOWEST <= value <= HIGHEST:
        raise Fault(NUMBER_OUT_OF_RANGE, of_text=False)
    return value


def evaluate_tree(tree, location):
    kind = tree[0]
    if kind == "number":
        return tree[1]
    if kind == "location":
        return location
    if kind == "label":
        name = SCOPE + tree[1] if tree[1].startswith(".") else tree[1]
        if name not in LABELS:
            raise Fault(UNDEFINED, of_text=False)
        return LABELS[name]
    if kind == "unary":
        x = evaluate_tree(tree[2], location)
        return checked({"+": x, "-": -x, "~": ~x}[tree[1]])
    op, a, b = tree[1], evaluate_tree(tree[2], location), evaluate_tree(tree[3], location)
    if op == "/":
        if b == 0:
            raise Fault(DIVISION_BY_ZERO, of_text=False)
        quotient = abs(a) // abs(b)
        return checked(quotient if (a < 0) == (b < 0) else -quotient)
    if op in ("<<", ">>"):
        if not 0 <= b <= 31:
            raise Fault(SHIFT_OUT_OF_RANGE, of_text=False)
        return checked(a << b if op == "<<" else a >> b)
    return checked({"*": a * b, "+": a + b, "-": a - b, "&": a & b, "^": a ^ b, "|": a | b}[op])


def evaluate(text, location):
    """The value of an expression, or its error as Fault."""
    return evaluate_tree(Reader(text).read(), location)


def outcome(text, location):
    """The value, ("error", code) for an error of the text (found as the expression is read), or
    ("value error", code) for an error of a value (found as it is computed)."""
    try:
        return evaluate(text, location)
    except Fault as fault:
        return ("error" if fault.of_text else "value error", fault.code)


# Expressions with the value (or error) the rules give, worked out by hand. "$" is the address
# of the line, which the table gives as the location 0x5000 for this check.
HAND_LOCATION = 0x5000
E = lambda code: ("error", code)  # noqa: E731
V = lambda code: ("value error", code)  # noqa: E731
TABLE = [
    # terms
    ("0", 0), ("42", 42), ("4294967295", HIGHEST), ("4294967296", E(27)),
    ("#FF", 255), ("#FFFFFFFF", HIGHEST), ("#100000000", E(27)), ("#ff", E(22)), ("#FG", E(22)),
    ("0x1f", 31), ("0xFF", 255), ("0xaBcD", 0xABCD), ("0xffffffff", HIGHEST),
    ("0x100000000", E(27)), ("0x", E(53)), ("0xG1", E(53)), ("0x1g", E(53)),
    ("%10100101", 0xA5), ("%0", 0), ("%" + "1" * 32, HIGHEST), ("%1" + "0" * 32, E(27)),
    ("%", E(52)), ("%102", E(52)), ("%2", E(52)), ("12A", E(21)),
    ("'A'", 65), ('"A"', 65), ("' '", 32), ("''''", 39), ('""""', 34), ("'\"'", 34),
    ("\"'\"", 39), ("','", 44), ("'('", 40), ("')'", 41), ("';'", 59),
    ("'AB'", E(49)), ("''", E(49)), ("'A", E(48)), ("\"AB", E(48)),
    ("$", HAND_LOCATION), ("$+1", HAND_LOCATION + 1), ("$-START", HAND_LOCATION - START),
    ("START", START), (".LOOP", START + 1), ("START.LOOP", START + 1), (".END-.LOOP", 1),
    ("OTHER.LOOP", OTHER + 1), ("NEG", 0xFFFE), ("NEG+2", 0x10000), ("BIG+1", 0x10000),
    ("VAL^1", 1235), ("UNDEFINED", V(6)), (".NOWHERE", V(6)),
    # unary operators
    ("-1", -1), ("+5", 5), ("--5", 5), ("+-+5", -5), ("~0", -1), ("~-1", 0), ("-~0", 1),
    ("~4294967295", V(27)), ("-4294967295", V(27)), ("-2147483648", LOWEST),
    ("-2147483649", V(27)), ("-(-2147483648)", 1 << 31), ("~~7", 7),
    # precedence and grouping
    ("2+3*4", 14), ("(2+3)*4", 20), ("2*3+4", 10), ("10-4-3", 3), ("10-(4-3)", 9),
    ("100/10/5", 2), ("100/(10/5)", 50), ("1+2<<3", 24), ("1<<2+3", 32), ("1|2^3&4", 3),
    ("(1|2)^3&4", 3), ("6&3^1", 3), ("6&(3^1)", 2), ("1|6&3", 3), ("-2*-3", 6), ("~1&7", 6),
    ("-1>>1|1", -1), ("1+-1", 0), ("2*(3+(4-(5*6)))", -46), ("((((((7))))))", 7),
    ("1^1|1", 1), ("3^2&1", 3), ("256>>4>>2", 4), ("1<<1<<1", 4),
    # 91 values waiting at once, in a line of less than 255 characters
    ("1|1^1&1<<1+1*(" * 15 + "1" + ")" * 15, 1),
    # division truncates toward zero, >> is arithmetic
    ("7/2", 3), ("-7/2", -3), ("7/-2", -3), ("-7/-2", 3), ("-1/2", 0), ("-2147483648/-1", 1 << 31),
    ("4294967295/-1", V(27)), ("-7>>1", -4), ("-1>>31", -1), ("-2147483648>>31", -1),
    ("4294967295>>31", 1), ("-8>>2", -2),
    # shift counts
    ("1<<0", 1), ("1<<31", 1 << 31), ("1<<32", V(51)), ("1<<-1", V(51)), ("1>>32", V(51)),
    ("5>>0", 5), ("1>>-1", V(51)), ("0<<31", 0), ("-1<<31", LOWEST), ("-2<<31", V(27)),
    ("3<<31", V(27)), ("1<<31<<1", V(27)),
    # range after every step
    ("4294967295+1-1", V(27)), ("4294967295-1+1", HIGHEST), ("-2147483648-1+1", V(27)),
    ("0-2147483648", LOWEST), ("65536*65536", V(27)), ("65536*65536/65536", V(27)),
    ("65535*65537", HIGHEST), ("4294967295*4294967295", V(27)),
    ("-2147483648*-2147483648", V(27)), ("-2147483648*4294967295", V(27)),
    ("(4294967295+1)-1", V(27)), ("2147483648*2", V(27)), ("-1*2147483648", LOWEST),
    ("4294967295&-1", HIGHEST), ("-1^4294967295", V(27)), ("4294967295|-2147483648", -1),
    # division by zero, and the first error of the evaluation order
    ("1/0", V(50)), ("0/0", V(50)), ("1/(1-1)", V(50)), ("1/0+1<<32", V(50)),
    ("1<<32+1/0", V(50)), ("(1<<32)+1/0", V(51)), ("4294967296+1/0", E(27)),
    # the text's errors come before any value's
    ("1/0+'AB'", E(49)), ("1<<32+#ff", E(22)),
    # parentheses
    ("(1+2", E(55)), ("1+2)", E(55)), ("((1)", E(55)), (")", E(55)), ("(1))", E(55)),
]
# Errors of the text for which no rule above gives the number: these are what the assembler
# reports, as in the strict language (an unknown character where a term begins is 18).
TEXT_ERRORS = [
    ("1+", NOT_VALID), ("*1", 18), ("1@2", NOT_VALID), ("@", 18), ("1<2", NOT_VALID),
    ("#", NOT_VALID), ("1%2", NOT_VALID), ("ABCDEFGHIJKLMN", NOT_VALID),
]


def wholly_parenthesised(text):
    """Whether the first "(" closes at the last character (quotes hold parentheses)."""
    if not text.startswith("(") or not text.endswith(")"):
        return False
    depth, p, term_may_begin = 0, 0, True
    while p < len(text):
        c = text[p]
        if c in "'\"" and term_may_begin:
            end = text.find(c, p + 1)
            while end != -1 and text.startswith(c, end + 1):
                end = text.find(c, end + 2)
            if end == -1:
                return False
            p, term_may_begin = end + 1, False
            continue
        depth += {"(": 1, ")": -1}.get(c, 0)
        if c == ")" and depth == 0:
            return p == len(text) - 1
        term_may_begin = c in "(+-*/~&|^<>"
        p += 1
    return False


def string_characters(text):
    """The characters of an item that is wholly one string, or None."""
    if not text or text[0] not in "'\"":
        return None
    quote, content, p = text[0], "", 1
    while p < len(text):
        if text[p] == quote:
            if text.startswith(quote, p + 1):
                content, p = content + quote, p + 2
                continue
            return content if p == len(text) - 1 else None
        content, p = content + text[p], p + 1
    return None


# --- Random expressions ----------------------------------------------------------------------

PRECEDENCE = {"|": 0, "^": 1, "&": 2, "<<": 3, ">>": 3, "+": 4, "-": 4, "*": 5, "/": 5}


def random_term(rng):
    kind = rng.randrange(10)
    if kind == 0:
        return f"#{rng.choice([0, 7, 255, 0x4000, 0xFFFF, 0x7FFFFFFF, 0xFFFFFFFF]):X}"
    if kind == 1:
        digits = f"{rng.choice([0, 10, 0xABCD, 0x80000000, 0x1234567]):x}"
        return "0x" + "".join(rng.choice([d, d.upper()]) for d in digits)
    if kind == 2:
        return f"%{rng.choice([0, 1, 5, 0xA5, 0xFFFF]):b}"
    if kind == 3:
        return rng.choice(["'A'", '"z"', "'0'", "''''", "' '", "','"])
    if kind == 4:
        return rng.choice(["NEG", "VAL", "BIG", "START", ".LOOP", ".END", "START.END",
                           "OTHER.LOOP"])
    if kind == 5:
        return "$"
    if kind == 6:
        return str(rng.choice([65535, 65536, 2147483647, 2147483648, 4294967295, 100000]))
    return str(rng.randrange(0, 40))


def random_tree(rng, depth):
    if depth == 0 or rng.random() < 0.2:
        return ("term", random_term(rng))
    if rng.random() < 0.2:
        return ("unary", rng.choice("+-~-"), random_tree(rng, depth - 1))
    op = rng.choice(list(PRECEDENCE) + ["+", "-", "*", "&", "|", "<<", ">>"])
    if op in ("<<", ">>") and rng.random() < 0.8:
        right = ("term", str(rng.choice([0, 1, 2, 7, 15, 16, 31, 31, 32])))
    elif op == "/" and rng.random() < 0.7:
        right = ("term", str(rng.choice([1, 2, 3, 7, 16, 256])))
    else:
        right = random_tree(rng, depth - 1)
    return ("binary", op, random_tree(rng, depth - 1), right)


def render(rng, tree):
    """The text of a tree, parenthesised where the precedence needs it (and sometimes where it
    does not), with its level: 6 for a unary expression, 7 for a term or a group."""
    if tree[0] == "term":
        text, level = tree[1], 7
    elif tree[0] == "unary":
        inner, inner_level = render(rng, tree[2])
        text, level = tree[1] + (inner if inner_level >= 6 else f"({inner})"), 6
    else:
        level = PRECEDENCE[tree[1]]
        left, left_level = render(rng, tree[2])
        right, right_level = render(rng, tree[3])
        left = left if left_level >= level else f"({left})"
        right = right if right_level > level else f"({right})"
        text = left + tree[1] + right
    if rng.random() < 0.08:
        return f"({text})", 7
    return text, level


def random_expressions(rng, count):
    found = []
    while len(found) < count:
        text, _ = render(rng, random_tree(rng, rng.randint(1, 5)))
        if len(text) <= 190:
            found.append(text)
    return found


# --- The runs --------------------------------------------------------------------------------


def word(value):
    return [value & 0xFF, value >> 8 & 0xFF]


def is_text_error(result):
    return isinstance(result, tuple) and result[0] == "error"


def expectations(context, expression, result):
    """What the line `CONTEXT EXPRESSION` must do when the expression's outcome is `result`:
    ("place", line, bytes) or ("fail", line, error codes); a word out of range also gives a line
    that places the value less its high 16 bits."""
    if context == "DEFB":
        source = line("", "DEFB", expression)
        characters = string_characters(expression)
        if characters is not None and len(characters) != 1:
            return [("place", source, [ord(c) for c in characters])]
        if isinstance(result, tuple):
            return [("fail", source, [result[1]] + [NOT_VALID] * is_text_error(result))]
        if -128 <= result <= 255:
            return [("place", source, [result & 0xFF])]
        return [("fail", source, [10])]
    if context == "DEFW":
        source = line("", "DEFW", expression)
        if isinstance(result, tuple):
            return [("fail", source, [result[1]] + [NOT_VALID] * is_text_error(result))]
        if -32768 <= result <= 65535:
            return [("place", source, word(result))]
        high_bits = result - (result & 0xFFFF)
        return [("fail", source, [11]),
                ("place", line("", "DEFW", f"({expression})-({high_bits})"), word(result))]
    source = line("", "LD", "HL," + expression)
    if isinstance(result, tuple):
        return [("fail", source, [result[1]])]
    if -32768 <= result <= 65535:
        return [("place", source, [0x2A if wholly_parenthesised(expression) else 0x21] + word(result))]
    return [("fail", source, [11])]


class Sources:
    """The two sources: the lines that place bytes, one after the other (with the bytes expected
    at each address), and the lines that fail, each after an ORG to the address it would have
    had among the others (with the errors expected on each)."""

    def __init__(self):
        self.placing = list(PROLOGUE)
        self.placed = []  # (address, bytes, line number)
        self.failing = list(PROLOGUE)
        self.failures = {}  # line number -> error codes
        self.address = TABLE_START

    def add(self, expression, outcome_at):
        """outcome_at(address) gives the expression's outcome on a line at that address."""
        for context in ("DEFW", "DEFB", "LD"):
            result = outcome_at(self.address)
            for kind, source, data in expectations(context, expression, result):
                if kind == "place":
                    self.placing.append(source)
                    self.placed.append((self.address, data, len(self.placing)))
                    self.address += len(data)
                else:
                    self.failing.append(line("", "ORG", f"#{self.address:X}"))
                    self.failing.append(source)
                    self.failures[len(self.failing)] = data
        if self.address > OTHER:
            raise SystemExit("the placing lines run into OTHER: ask for fewer random expressions")


def check_placing(brismore, work, sources, results):
    lines = sources.placing + EPILOGUE
    write_source(work / "P.asm", lines)
    status, stderr = run(brismore, work, "P.asm")
    results.check(status == 0 and not diagnostics(stderr),
                  f"the source of placing lines fails: status {status}\n{stderr[:3000]}")
    if not (work / "P.obj").exists():
        return
    image = read_intel_hex(work / "P.obj")
    for address, placed, number in sources.placed:
        got = image_bytes(image, address, len(placed))
        results.check(got == placed, f"{lines[number - 1].strip()} (line {number}): placed "
                      f"{' '.join('--' if b is None else f'{b:02X}' for b in got)}, "
                      f"expected {' '.join(f'{b:02X}' for b in placed)}")


def check_failing(brismore, work, sources, results):
    lines = sources.failing + EPILOGUE
    write_source(work / "F.asm", lines)
    status, stderr = run(brismore, work, "F.asm")
    results.check(status == 1, f"the source of failing lines ends with status {status}")
    reported = {}
    for _, number, code in diagnostics(stderr):
        reported.setdefault(number, []).append(code)
    for number in sorted(set(reported) | set(sources.failures)):
        codes, got = sources.failures.get(number, []), reported.get(number, [])
        results.check(got == codes, f"{lines[number - 1].strip()} (line {number}): errors {got}, "
                      f"expected {codes}")


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    brismore = str(Path(sys.argv[1]).resolve())
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 400
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    results = Results()

    # The evaluator here against the values worked out by hand.
    for text, expected in TABLE:
        got = outcome(text, HAND_LOCATION)
        results.check(got == expected, f"the test's evaluator: {text} gives {got}, expected {expected}")

    # The table's values hold for its location; on a line at another address "$" is that address.
    sources = Sources()
    for text, expected in TABLE:
        sources.add(text, lambda a, text=text, expected=expected:
                    outcome(text, a) if "$" in text else expected)
    for text, code in TEXT_ERRORS:
        sources.add(text, lambda a, code=code: ("error", code))
    for text in random_expressions(random.Random(seed), count):
        sources.add(text, lambda a, text=text: outcome(text, a))

    with tempfile.TemporaryDirectory() as work:
        check_placing(brismore, Path(work), sources, results)
        check_failing(brismore, Path(work), sources, results)
    return results.finish("expressions")


if __name__ == "__main__":
    sys.exit(main())
