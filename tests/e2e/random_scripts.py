#!/usr/bin/env python3
"""Runs velto on thousands of generated scripts and checks every run against a
model of the language written independently here.

Scripts mix valid and broken lines, every whitespace byte, CR LF and lone CR,
NUL and high bytes, long lines and numerals of every form. For each run the
model predicts standard output exactly and the one failure text (if any);
velto must match it, which also shows the invariants that must always hold:
status 0 with nothing on standard error, or status 1 with exactly one failure
text of the system's forms; every printed line well formed; nothing printed
after the failure.

usage: random_scripts.py --velto PATH [--count N] [--seed S] [--sanitized]
"""

import argparse
import math
import random
import re
import subprocess
import sys
import tempfile
from pathlib import Path

WHITESPACE = b" \t\n\v\f\r"
MARKERS = (b"\xe2\x9c\xa8 ", b"** ", b"\xe2\x80\xa2 ", b"- ")
MAX_DEPTH = 2**62 - 1
INT_MIN = -(2**63)

DIGITS = rb"[0-9][0-9_]*"
FLOAT_SYNTAX = re.compile(
    rb"[+-]?(?:(?:[nN][aA][nN]|[iI][nN][fF])|(?:" + DIGITS + rb"(?:\.(?:" + DIGITS + rb")?)?|\.(?:" + DIGITS
    + rb")?)(?:[eE][+-]?" + DIGITS + rb")?)\Z")
INT_SYNTAX = re.compile(rb"[+-]?" + DIGITS + rb"\Z")


class StatementError(Exception):
    """Ends the run with one line on standard error."""


class RaisedFailure(Exception):
    def __init__(self, kind, message, routine):
        super().__init__(message)
        self.kind, self.message, self.routine = kind, message, routine


class OutOfMemory(Exception):
    pass


def trim(text: bytes) -> bytes:
    return text.strip(WHITESPACE)


def parse_float(text: bytes) -> float:
    if not FLOAT_SYNTAX.match(text):
        raise RaisedFailure("ValueError", b"invalid float: " + text, "parseFloat")
    body = text.lstrip(b"+-")
    negative = text.startswith(b"-")
    if body.lower() == b"nan":
        return math.nan
    if body.lower() == b"inf":
        return -math.inf if negative else math.inf
    body = body.replace(b"_", b"")
    mantissa, _, exponent = body.lower().partition(b"e")
    whole, _, fraction = mantissa.partition(b".")
    digits = (whole + fraction) or b"0"
    power = int(exponent or b"0") - len(fraction)
    if abs(power) > 999 and int(digits) == 0:
        return 0.0
    if power > 999:
        return -math.inf if negative else math.inf
    # Python's conversion is correctly rounded for any length and exponent.
    return float((b"-" if negative else b"") + digits + b"e" + str(power).encode())


def parse_int(text: bytes) -> int:
    # The digits are read (and the range checked) before the whole text is.
    position = 1 if text[:1] in (b"+", b"-") else 0
    negative = text[:1] == b"-"
    value = 0
    if position < len(text) and text[position:position + 1].isdigit():
        while position < len(text) and (text[position:position + 1].isdigit() or text[position:position + 1] == b"_"):
            if text[position:position + 1] != b"_":
                value = value * 10 + (text[position] - 48)
                if value > 2**63:
                    raise RaisedFailure("ValueError", b"Parsed integer outside of valid range", "integerOutOfRangeError")
            position += 1
        if value == 2**63 and not negative:
            raise RaisedFailure("ValueError", b"Parsed integer outside of valid range", "integerOutOfRangeError")
    if not INT_SYNTAX.match(text):
        raise RaisedFailure("ValueError", b"invalid integer: " + text, "parseInt")
    return -value if negative else value


class Model:
    """The language, line by line: output lines so far and the record table."""

    def __init__(self):
        self.table = {}
        self.output = bytearray()

    def run(self, script: bytes):
        lines = script.split(b"\n")
        if lines[-1] == b"":
            lines.pop()  # a final line feed ends the last line; it starts none
        for index, line in enumerate(lines):
            ended = index < len(lines) - 1 or script.endswith(b"\n")
            if ended and line.endswith(b"\r"):
                line = line[:-1]
            self.line(trim(line))

    def line(self, line: bytes):
        if not line or line.startswith(b"#"):
            return
        if line.startswith(b"let "):
            return self.let(line)
        if line.startswith(b"text(") and line.endswith(b")"):
            return self.text(line)
        raise StatementError(b"Unknown statement: " + line)

    def let(self, line: bytes):
        declaration = line[4:]
        if b"=" not in declaration:
            raise StatementError(b"Syntax error in let declaration: " + line)
        name, _, expression = declaration.partition(b"=")
        name, expression = trim(name), trim(expression)
        if not (expression.startswith(b"rin(") and expression.endswith(b")")):
            raise StatementError(b"Invalid expression for let: " + expression)
        arguments = [trim(piece) for piece in expression[4:-1].split(b",")]
        if len(arguments) != 3:
            raise StatementError(b"Invalid argument count for rin: " + expression)
        record = (parse_float(arguments[0]), parse_float(arguments[1]), parse_int(arguments[2]))
        self.table[name] = record

    def text(self, line: bytes):
        inner = line[5:-1]
        if b"," not in inner:
            raise StatementError(b"Invalid text() syntax: missing comma")
        name, _, quoted = inner.partition(b",")
        name, quoted = trim(name), trim(quoted)
        if len(quoted) < 2 or quoted[:1] != b'"' or quoted[-1:] != b'"':
            raise StatementError(b"Invalid text content syntax: " + quoted)
        if name not in self.table:
            raise StatementError(b"Undefined variable: " + name)
        spacing, emphasis, depth = self.table[name]
        marker = next((m for m, t in zip(MARKERS, (1.0, 0.7, 0.4)) if emphasis >= t), MARKERS[3])
        if depth < 0 or depth > MAX_DEPTH:
            raise RaisedFailure("RangeDefect", b"value out of range: %d notin 0 .. %d" % (depth, MAX_DEPTH), "sysFatal")
        if depth > 10**6:
            raise OutOfMemory()  # the generator only makes such depths where no memory can hold them
        quotient = spacing / 30.0
        if 1.0 <= quotient < 2.0**63:
            self.output += b"\n" * int(quotient)
        self.output += b"  " * depth + marker + quoted[1:-1] + b"\n"


def expected_report(first_line: bytes, failure: RaisedFailure) -> bytes:
    report = bytearray()
    for piece in (first_line + b"\n", b"Error: unhandled exception: ", failure.message, b" [",
                  failure.kind.encode(), b"]\n"):
        if len(report) + len(piece) < 2000:
            report += piece
    return bytes(report)


RAISE_SITE = re.compile(rb"[A-Za-z0-9_.]+(?:\([1-9][0-9]*\))? +(\S+)\Z")


def check_run(script: bytes, completed) -> list:
    model = Model()
    problems = []
    try:
        model.run(script)
        want_status, want_stderr = 0, b""
    except StatementError as error:
        want_status, want_stderr = 1, error.args[0].split(b"\0")[0] + b"\n"
    except OutOfMemory:
        want_status, want_stderr = 1, b"out of memory\n"
    except RaisedFailure as failure:
        want_status = 1
        first, _, _ = completed.stderr.partition(b"\n")
        found = RAISE_SITE.match(first)
        if not found or found.group(1) != failure.routine.encode():
            problems.append(f"raise-site line {first!r} should name {failure.routine}")
        prefix = first[: len(first) - len(failure.routine)].rstrip(b" ")
        want_padding = 25 - len(prefix) if len(prefix) < 24 else 1
        if len(first) - len(prefix) - len(failure.routine) != want_padding:
            problems.append(f"raise-site padding wrong in {first!r}")
        want_stderr = expected_report(first, failure)
    if completed.returncode != want_status:
        problems.append(f"status {completed.returncode}, want {want_status}")
    if completed.stdout != bytes(model.output):
        problems.append(f"stdout {completed.stdout[:300]!r}..., want {bytes(model.output)[:300]!r}...")
    if completed.stderr != want_stderr:
        problems.append(f"stderr {completed.stderr[:300]!r}, want {want_stderr[:300]!r}")
    return problems


class Generator:
    def __init__(self, rng: random.Random, unallocatable_depths: bool):
        self.rng = rng
        self.unallocatable_depths = unallocatable_depths
        self.names = [b"a", b"b", b"", b"two words", b"x\xff", b"n\0ul", b"A", b"a "]

    def pick(self, *choices):
        return self.rng.choice(choices)

    def space(self) -> bytes:
        return bytes(self.rng.choice(b" \t\v\f\r") for _ in range(self.rng.choice((0, 0, 0, 1, 1, 2))))

    def digits(self, count) -> bytes:
        text = bytes(self.rng.choice(b"0123456789") for _ in range(count))
        if self.rng.random() < 0.2:
            text = b"_".join(text[i:i + 3] for i in range(0, len(text), 3)) + self.pick(b"", b"_")
        return text

    def float_text(self) -> bytes:
        r = self.rng.random()
        if r < 0.3:
            return self.pick(b"0", b"30", b"60", b"90", b"29.9", b"59.99", b"1.0", b"0.9999", b"0.7", b"0.6999",
                             b"0.4", b"0.3999", b"-30", b"-0", b"1e21", b"1.5e3", b"nan", b"-Inf", b"INF", b".",
                             b"-.5", b"1_000", b"2.5_e1", b"3e-324", b"1e-1000", b"1e1000", b"1e999")
        if r < 0.85:
            text = self.pick(b"", b"", b"-", b"+") + self.digits(self.rng.randint(1, 3))
            if self.rng.random() < 0.5:
                text += b"." + self.digits(self.rng.randint(0, 20))
            if self.rng.random() < 0.2:
                text += self.pick(b"e", b"E") + self.pick(b"", b"-", b"+") + self.digits(self.rng.randint(1, 3))
            return text
        return self.pick(b"", b"+", b"e5", b"_1", b"1._5", b"1e", b"1e_5", b"1.5.3", b"0x10", b"1 2", b"nan1",
                         b"infinity", b"--1", b"(1", b"1=2", b"a")

    def spacing_text(self) -> bytes:
        """A float that asks for at most 100,000 empty lines before a text
        line: exponents of 8 and more would ask for up to 2**63 of them, each
        written and flushed, which takes minutes (10**8 took a quarter of an
        hour under the sanitizers)."""
        while True:
            text = self.float_text()
            try:
                lines = parse_float(text) / 30.0
            except RaisedFailure:
                return text
            if not 100_000 < lines < 2.0**63:
                return text

    def int_text(self) -> bytes:
        r = self.rng.random()
        if r < 0.7:
            return self.pick(b"", b"+") + str(self.rng.randint(0, 4)).encode()
        unallocatable = (b"4611686018427387903", b"2305843009213693952") if self.unallocatable_depths else ()
        return self.pick(b"-1", b"-0", b"007", b"1_0", b"4611686018427387904", b"9223372036854775807",
                         b"-9223372036854775808", b"9223372036854775808", b"99999999999999999999x", b"", b"1.0",
                         b"1e5", b"_1", b"0x1", b"3)", *unallocatable)

    def content(self) -> bytes:
        r = self.rng.random()
        if r < 0.05:
            return bytes(self.rng.choice(b"abc ,\"\\") for _ in range(self.rng.randint(8000, 20000)))
        alphabet = b"abcxyz ,\"\\()#\t\0\x1a\x80\xe2\xff"
        return bytes(self.rng.choice(alphabet) for _ in range(self.rng.randint(0, 12)))

    def name(self) -> bytes:
        return self.rng.choice(self.names)

    def line(self) -> bytes:
        s = self.space
        r = self.rng.random()
        if r < 0.35:
            arguments = [self.spacing_text(), self.float_text(), self.int_text()]
            if self.rng.random() < 0.05:
                arguments = arguments[: self.rng.randint(0, 4)] + [b""] * self.rng.randint(0, 1)
            expression = b"rin(" + b",".join(s() + a + s() for a in arguments) + b")"
            if self.rng.random() < 0.03:
                expression = self.pick(b"RIN(0,0,0)", b"rin (0,0,0)", b"rin(0,0,0) # c", b"", b"b = rin(0,0,0)")
            equals = b"" if self.rng.random() < 0.02 else b"="
            return b"let " + s() + self.name() + s() + equals + s() + expression
        if r < 0.8:
            quoted = b'"' + self.content() + b'"'
            if self.rng.random() < 0.05:
                quoted = self.pick(b"", b'"', b"x", b'"x', b'x"', b'"x" y', b'"a", "b"')
            comma = b"" if self.rng.random() < 0.02 else b","
            name = self.name() if self.rng.random() < 0.95 else b"undefined"
            return b"text(" + s() + name + s() + comma + s() + quoted + s() + b")"
        if r < 0.9:
            return self.pick(b"", b"#", b"# comment", s() + b"#text(a, \"x\")", s())
        return self.pick(b"bogus", b"LET a = rin(0,0,0)", b"let", b"text (a, \"x\")", b"text(a, \"x\") # c",
                         b"\xef\xbb\xbflet a = rin(0,0,0)", b"\0", b"Text(a,\"x\")")

    def script(self) -> bytes:
        lines = [b"let a = rin(30, 0.8, 1)"] if self.rng.random() < 0.8 else []
        lines += [self.line() for _ in range(self.rng.randint(0, 12))]
        script = b""
        for line in lines:
            script += self.space() + line + self.space() + self.pick(b"\n", b"\n", b"\n", b"\r\n", b"\r")
        if self.rng.random() < 0.2:
            script = script.rstrip(b"\n")
        return script


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--velto", required=True)
    parser.add_argument("--count", type=int, default=3000)
    parser.add_argument("--seed", type=int, default=20261220)
    parser.add_argument("--sanitized", action="store_true",
                        help="make no depth that cannot be allocated: a sanitizer's allocator aborts on those "
                             "instead of letting velto report \"out of memory\"")
    options = parser.parse_args()
    velto = str(Path(options.velto).resolve())
    generator = Generator(random.Random(options.seed), unallocatable_depths=not options.sanitized)
    failed = 0
    with tempfile.TemporaryDirectory() as folder:
        path = Path(folder, "generated.vlq")
        for index in range(options.count):
            script = generator.script()
            path.write_bytes(script)
            completed = subprocess.run([velto, str(path)], stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
            problems = check_run(script, completed)
            if problems:
                failed += 1
                if failed <= 10:
                    print(f"FAIL script {index}: {script[:400]!r}")
                    for problem in problems:
                        print(f"    {problem}")
    print(f"{options.count - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
