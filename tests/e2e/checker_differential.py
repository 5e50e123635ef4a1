#!/usr/bin/env python3
"""Checks velto-check against velto itself on many generated scripts.

Each script mixes clean lines with faulty ones (typos, missing commas, quotes
and parentheses, wrong argument counts, bad and out-of-range numerals, bad
depths, undefined names, faulty let lines whose names later lines use) and
with the reader's hard bytes (CR LF, lone CR, tabs, vertical tabs, a byte
order mark, NUL, byte 26, long lines). velto-check reads the whole script once;
velto is the oracle for every line on its own:

  For line k, velto runs on a prefix script made of the lines before k that
  velto accepted, then line k. Earlier faulty lines are left out, except that
  a faulty let line that has an "=" is replaced by "let NAME = rin(0, 0, 0)":
  velto-check lets such a line declare its name (with a record that cannot
  fail a later text line), so that one mistake gives one diagnostic and not a
  cascade of "Undefined variable". Running velto on the plain prefix up to k
  would stop at the first earlier fault, and leaving faulty let lines out
  altogether would make velto report names that velto-check knows.

  If velto ends that run with status 0, line k is clean and velto-check must
  say nothing about it. Otherwise velto's message is what velto-check must
  print for line k: a statement error's line, or for a raised failure the last
  line of the report without "Error: unhandled exception: ". "out of memory"
  (a depth too deep to indent) is what only running can tell: no diagnostic.

The column is checked against the rule velto-check documents: the 1-based byte
column, in the line as read, of the piece at fault (where trimming left an
empty piece: the end of that piece), and of the statement's first byte when the
message names no piece. Which argument a conversion failure belongs to is
asked of velto too, one argument at a time.

A clean script must give no output and status 0; a faulty one status 1 and
exactly the expected lines. Every tenth script goes through standard input.

usage: checker_differential.py --velto "COMMAND PREFIX" --checker "COMMAND PREFIX"
                               [--count N] [--seed S] [--sanitized] [--emulated]
"""

import argparse
import random
import re
import shlex
import sys
import tempfile
from pathlib import Path

from program_run import run_on_files

WHITESPACE = b" \t\n\v\f\r"
TIMEOUT = 60
# Set by --emulated: the programs run under wine.
EMULATED = False
REPORT_PREFIX = b"Error: unhandled exception: "
RAISE_SITE = re.compile(rb"[A-Za-z0-9_.+-]+(?:\([1-9][0-9]*\))? +\S+\Z")
CONVERSION_KINDS = (b"invalid float: ", b"invalid integer: ", b"Parsed integer outside of valid range")
STDIN_NAME = b"<stdin>"
CHECKED = "checked.vlq"


def trim(text: bytes) -> bytes:
    return text.strip(WHITESPACE)


def run(command: list, folder: Path, stdin: bytes = b""):
    """Runs command in `folder`; returns (status, stdout, stderr)."""
    completed = run_on_files(command, cwd=folder, stdin=stdin, timeout=TIMEOUT, emulated=EMULATED)
    return completed.returncode, completed.stdout, completed.stderr


def script_lines(script: bytes) -> list:
    """The lines as the reader sees them: cut at LF, a CR right before the LF dropped."""
    lines = script.split(b"\n")
    last = lines.pop()
    lines = [line[:-1] if line.endswith(b"\r") else line for line in lines]
    if last:
        lines.append(last)
    return lines


# ---------------------------------------------------------------- velto, the oracle

class Oracle:
    def __init__(self, velto: list, folder: Path):
        self.velto = velto
        self.folder = folder
        self.runs = 0

    def run(self, lines: list):
        """velto's verdict on the last of `lines`, the others being clean:
        None when it passes, "oom" when only memory stopped it, else the message."""
        (self.folder / "prefix.vlq").write_bytes(b"".join(line + b"\n" for line in lines))
        self.runs += 1
        status, _, stderr = run(self.velto + ["prefix.vlq"], self.folder)
        if status == 0:
            if stderr:
                raise AssertionError(f"velto passed with {stderr!r} on standard error")
            return None
        if status != 1:
            raise AssertionError(f"velto ended with status {status}: {stderr[:300]!r}")
        if stderr == b"out of memory\n":
            return "oom"
        site, newline, rest = stderr.partition(b"\n")
        if newline and RAISE_SITE.match(site) and rest.startswith(REPORT_PREFIX):
            last = rest[len(REPORT_PREFIX):]
            return last[:-1] if last.endswith(b"\n") else last
        if stderr.count(b"\n") != 1 or not stderr.endswith(b"\n"):
            raise AssertionError(f"velto wrote neither a statement error nor a report: {stderr[:300]!r}")
        return stderr[:-1]

    def failing_argument(self, arguments: list) -> int:
        """Which of the three arguments velto's conversions reject first."""
        probes = ([a, b"0", b"0"] for a in arguments[:2])
        for index, probe in enumerate(list(probes) + [[b"0", b"0", arguments[2]]]):
            if self.run([b"let probe = rin(" + b", ".join(probe) + b")"]) is not None:
                return index
        raise AssertionError(f"no argument of {arguments!r} fails on its own")


# ---------------------------------------------------------------- the column rule

def trimmed_piece(line: bytes, start: int, end: int) -> int:
    """Where trimming leaves line[start:end]: its first byte, or its end when it is all whitespace."""
    while start < end and line[start] in WHITESPACE:
        start += 1
    return start if start < end else end


def expected_column(line: bytes, message: bytes, oracle: Oracle) -> int:
    """The 1-based column velto-check gives `message` for `line` (the line as read)."""
    begin = trimmed_piece(line, 0, len(line))
    end = len(trim(line)) + begin
    if message.startswith(b"Unknown statement: ") or message.startswith(b"Syntax error in let declaration: "):
        return begin + 1
    if line[begin:].startswith(b"let "):
        equals = line.index(b"=", begin + 4)
        expression = trimmed_piece(line, equals + 1, end)
        if message.startswith(b"Invalid expression for let: ") or message.startswith(b"Invalid argument count"):
            return expression + 1
        if message.startswith(CONVERSION_KINDS) or message.endswith(b"[ValueError]"):
            starts = [expression + 4]
            starts += [i + 1 for i in range(expression + 4, end - 1) if line[i] == ord(",")]
            ends = [s - 1 for s in starts[1:]] + [end - 1]
            arguments = [trim(line[s:e]) for s, e in zip(starts, ends)]
            index = oracle.failing_argument(arguments)
            return trimmed_piece(line, starts[index], ends[index]) + 1
        raise AssertionError(f"no column rule for {message!r} on a let line")
    inner = begin + 5
    comma = line.find(b",", inner, end - 1)
    if message == b"Invalid text() syntax: missing comma":
        return inner + 1
    if message.startswith(b"Invalid text content syntax: "):
        return trimmed_piece(line, comma + 1, end - 1) + 1
    if message.startswith(b"Undefined variable: "):
        return trimmed_piece(line, inner, comma) + 1
    if message.endswith(b"[RangeDefect]"):
        return begin + 1
    raise AssertionError(f"no column rule for {message!r} on a text line")


def declared_name(line: bytes):
    """The name a faulty let line declares for the lines after it, or None."""
    trimmed = trim(line)
    if not trimmed.startswith(b"let "):
        return None
    name, equals, _ = trimmed[4:].partition(b"=")
    return trim(name) if equals else None


def expected_diagnostics(lines: list, oracle: Oracle, path: bytes) -> list:
    accepted = []
    diagnostics = []
    for number, line in enumerate(lines, 1):
        verdict = oracle.run(accepted + [line])
        if verdict is None:
            accepted.append(line)
            continue
        if verdict == "oom":
            continue
        column = expected_column(line, verdict, oracle)
        diagnostics.append(b"%s:%d:%d: %s" % (path, number, column, verdict))
        name = declared_name(line)
        if name is not None:
            accepted.append(b"let " + name + b" = rin(0, 0, 0)")
    return diagnostics


# ---------------------------------------------------------------- generated scripts

class Generator:
    NAMES = (b"a", b"b", b"item", b"two words", b"", b"x\xff", b"n\0ul")

    def __init__(self, rng: random.Random, unallocatable_depths: bool):
        self.rng = rng
        self.unallocatable_depths = unallocatable_depths

    def pick(self, *choices):
        return self.rng.choice(choices)

    def chance(self, p: float) -> bool:
        return self.rng.random() < p

    def space(self) -> bytes:
        return bytes(self.rng.choice(b" \t\v\f") for _ in range(self.pick(0, 0, 0, 1, 2)))

    def spacing(self) -> bytes:
        return self.pick(b"0", b"30", b"60", b"29.9", b"-30", b"nan", b"inf", b"1e21", b"1_0", b".5", b"+3e1")

    def emphasis(self) -> bytes:
        return self.pick(b"0.8", b"1", b"0.4", b"0.3999", b"nan", b"-inf", b"7e-1", b"1_0.0")

    def depth(self) -> bytes:
        return self.pick(b"0", b"1", b"2", b"+2", b"-0", b"007", b"1_0")

    def bad_float(self) -> bytes:
        return self.pick(b"1e", b"0x", b"0x10", b"_1", b"1e_5", b"1.5.3", b"", b"1 2", b"nan1", b"--1", b"(1",
                         b"e5", b"1._5", b"inf.", b"1\0", b"1\x1a", b"a", b"1" * 3000 + b"e",
                         b"0." + b"0" * 2500 + b"x")

    def bad_int(self) -> bytes:
        return self.pick(b"1e5", b"1.0", b"0x1", b"_1", b"", b"9223372036854775808", b"-9223372036854775809",
                         b"99999999999999999999x", b"3)", b"1 2", b"+", b"9" * 2500)

    def odd_depth(self) -> bytes:
        """Depths that a let line accepts but no text line can render."""
        unallocatable = (b"4611686018427387903",) if self.unallocatable_depths else ()
        return self.pick(b"-1", b"-9223372036854775808", b"4611686018427387904", b"9223372036854775807",
                         *unallocatable)

    def content(self) -> bytes:
        # Past velto's 8,000-byte buffer, and now and then past the checker's 64 KiB.
        if self.chance(0.005):
            piece = bytes(self.rng.choice(b"ab ,\"\\") for _ in range(64))
            return piece * self.rng.randint(1030, 1100)
        if self.chance(0.04):
            return bytes(self.rng.choice(b"ab ,\"\\") for _ in range(self.rng.randint(8000, 12000)))
        alphabet = b"abcxyz ,\"\\()#\t\0\x1a\x80\xe2\xff"
        return bytes(self.rng.choice(alphabet) for _ in range(self.rng.randint(0, 10)))

    def name(self) -> bytes:
        if self.chance(0.02):
            return b"n" * 5000
        return b"a" if self.chance(0.4) else self.rng.choice(self.NAMES)

    def let_line(self) -> bytes:
        s = self.space
        arguments = [self.spacing(), self.emphasis(), self.depth()]
        r = self.rng.random()
        if r < 0.2:
            index = self.rng.randrange(3)
            arguments[index] = self.bad_int() if index == 2 else self.bad_float()
        elif r < 0.36:
            arguments[2] = self.odd_depth()
        elif r < 0.41:
            arguments = arguments[: self.pick(0, 1, 2)] + [b""] * self.pick(0, 1) if self.chance(0.5) \
                else arguments + [self.pick(b"", b"1")]
        expression = b"rin(" + b",".join(s() + a + s() for a in arguments) + b")"
        r = self.rng.random()
        if r < 0.06:
            expression = self.pick(b"RIN(0, 0, 0)", b"rin (0, 0, 0)", b"rin(0, 0, 0", b"rin(0, 0, 0) # c",
                                   b"rin(0, 0, 0) # (c)", b"", b"b = rin(0, 0, 0)", b"rin(0, 0, 0))", b"rin(0, 0, 0)x")
        equals = b"" if self.chance(0.04) else b"="
        return b"let " + s() + self.name() + s() + equals + s() + expression

    def text_line(self) -> bytes:
        s = self.space
        quoted = b'"' + self.content() + b'"'
        if self.chance(0.1):
            quoted = self.pick(b"", b'"', b"x", b'"x', b'x"', b'"x" y', b'"a", "b"', b"'x'")
        comma = b"" if self.chance(0.05) else b","
        name = self.name() if self.chance(0.9) else self.pick(b"undefined", b"A", b"a a")
        line = b"text(" + s() + name + s() + comma + s() + quoted + s() + b")"
        if self.chance(0.05):
            line = self.pick(line[:-1], b"txet" + line[4:], b"Text" + line[4:], b"text " + line[4:],
                             line + b" # c", line + b" # (c)")
        return line

    def line(self) -> bytes:
        r = self.rng.random()
        if r < 0.4:
            return self.let_line()
        if r < 0.85:
            return self.text_line()
        if r < 0.93:
            return self.pick(b"", b"#", b"# comment", b"#text(a, \"x\")", b"\v\f", b"\r")
        return self.pick(b"bogus", b"LET a = rin(0, 0, 0)", b"let", b"let\ta = rin(0, 0, 0)", b"lett a = rin(0, 0, 0)",
                         b"\0", b"\x1a", b"\x1atext(a, \"x\")", b"let a = rin(0,\r0, 0)", b"text(a,\r\"x\")")

    def clean_line(self, defined: list) -> bytes:
        """A line velto accepts, using only names defined before it."""
        s = self.space
        r = self.rng.random()
        if r < 0.3 or not defined:
            name = self.rng.choice(self.NAMES)
            defined.append(name)
            arguments = (self.spacing(), self.emphasis(), self.depth())
            return b"let " + s() + name + s() + b"=" + s() + b"rin(" + b",".join(s() + a + s() for a in arguments) + b")"
        if r < 0.9:
            name = self.rng.choice(defined)
            return b"text(" + s() + name + s() + b"," + s() + b'"' + self.content() + b'"' + s() + b")"
        return self.pick(b"", b"# comment", b"\v\f", b"#text(a)")

    def script(self) -> bytes:
        ends = (b"\n",) * 6 + (b"\r\n",) * 3 + (b"\r",)
        if self.chance(0.2):
            defined = []
            lines = [self.clean_line(defined) for _ in range(self.rng.randint(0, 14))]
            ends = ends[:-1]  # a lone CR would join two lines into one
        else:
            lines = [b"let a = rin(30, 0.8, 1)"] if self.chance(0.7) else []
            lines += [self.line() for _ in range(self.rng.randint(0, 14))]
        script = b""
        for line in lines:
            script += self.space() + line + self.space() + self.rng.choice(ends)
        if self.chance(0.2):
            script = script.rstrip(b"\n")
        if self.chance(0.04):
            script = b"\xef\xbb\xbf" + script
        return script


# ---------------------------------------------------------------- the checker

def run_checker(checker: list, folder: Path, script: bytes, through_stdin: bool):
    if through_stdin:
        return run(checker + ["-"], folder, stdin=script)
    (folder / CHECKED).write_bytes(script)
    return run(checker + [CHECKED], folder)


def problems_of(completed, want: list) -> list:
    status, stdout, stderr = completed
    got = stdout.split(b"\n")
    problems = []
    if got.pop() != b"":
        problems.append("standard output does not end with a line feed")
    if stderr:
        problems.append(f"stderr {stderr[:300]!r}")
    want_status = 1 if want else 0
    if status != want_status:
        problems.append(f"status {status}, want {want_status}")
    for index in range(max(len(got), len(want))):
        have = got[index] if index < len(got) else b"(nothing)"
        expected = want[index] if index < len(want) else b"(nothing)"
        if have != expected:
            problems.append(f"diagnostic {index + 1}:\n      got  {have[:300]!r}\n      want {expected[:300]!r}")
    return problems


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--velto", required=True, help="the command that starts velto, split like a shell")
    parser.add_argument("--checker", required=True, help="the command that starts velto-check, split like a shell")
    parser.add_argument("--count", type=int, default=400)
    parser.add_argument("--seed", type=int, default=20261220)
    parser.add_argument("--emulated", action="store_true",
                        help="the programs run under an emulator: a start it ends silently is made again")
    parser.add_argument("--sanitized", action="store_true",
                        help="make no depth that cannot be allocated: a sanitizer's allocator aborts on those "
                             "instead of letting velto report \"out of memory\"")
    options = parser.parse_args()
    global EMULATED
    EMULATED = options.emulated
    # The programs run inside the scratch folder: paths to them are made absolute.
    absolute = lambda command: [str(Path(word).resolve()) if "/" in word and Path(word).exists() else word
                                for word in shlex.split(command)]
    velto, checker = absolute(options.velto), absolute(options.checker)
    generator = Generator(random.Random(options.seed), unallocatable_depths=not options.sanitized)
    failed = diagnostics = clean = 0
    with tempfile.TemporaryDirectory() as folder:
        oracle = Oracle(velto, Path(folder))
        for index in range(options.count):
            script = generator.script()
            through_stdin = index % 10 == 9
            shown = STDIN_NAME if through_stdin else CHECKED.encode()
            want = expected_diagnostics(script_lines(script), oracle, shown)
            diagnostics += len(want)
            clean += not want
            problems = problems_of(run_checker(checker, Path(folder), script, through_stdin), want)
            if problems:
                failed += 1
                if failed <= 10:
                    print(f"FAIL script {index}{' (standard input)' if through_stdin else ''}: {script[:400]!r}")
                    for problem in problems:
                        print(f"    {problem}")
    print(f"{options.count - failed} passed, {failed} failed "
          f"({diagnostics} diagnostics, {clean} clean scripts, {oracle.runs} velto runs)")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
