#!/usr/bin/env python3
"""Runs velto on end-to-end cases and compares what it did, byte for byte.

A case lives in a cases folder in one of two forms. Its label, by which runs
and exception lists name it, is its folder under the cases folder and its
name ("let/four_arguments"); no two cases of a folder share a name.

File cases: a base name NAME with some of these files:
  NAME.vlq     the script (passed as the only argument unless NAME.args exists)
  NAME.args    the arguments, one per line ("{script}" stands for NAME.vlq);
               lines that start with "#" are comments; a file without
               arguments means no argument at all, an empty line an empty one
  NAME.stdout  the exact bytes expected on standard output (missing: none)
  NAME.stderr  the bytes expected on standard error (missing: none); a line
               "@raise-site ROUTINE" matches a raise-site line by its shape
  NAME.status  the expected exit status (missing: 0)
The case opens with its one-line "# " header: the first line of NAME.args, or
of NAME.vlq when there is no NAME.args.

Grouped cases: a file GROUP.cases holds many small cases of one feature.
Blank lines and "#" comments may come before the first case. Each case is a
header line, then sections, each opened by a marker line, then its status:
  === NAME: One sentence of what the case shows.
  --- script      the script, run from a scratch folder as NAME.vlq
  --- args        the arguments, as in NAME.args
  --- stdout      the expected standard output (missing: none)
  --- stderr      the expected standard error, as in NAME.stderr (missing: none)
  --- status N    the expected exit status; it ends the case
A case has a script, arguments or both. A section's body is every line up to
the next marker, each line with its line feed, so a body keeps every empty
line; blank lines after the status line separate the cases. Bytes that an
editor would drop or hide are written as escapes, and a .cases file that
holds them raw is refused (a control byte other than LF, a line ending in a
space, a file whose last line has no LF):
  \\t tab   \\r CR   \\0 NUL   \\s space   \\\\ backslash   \\xHH any byte
and a backslash at the very end of a line drops that line's line feed: a body
that must end without one ends its last line with a backslash. A body line that would read as a marker
starts with an escape ("\\x2D-- ...").

In expected output, "{program}" stands for the program name velto was started as
(the last word of --velto, unless --program names what velto sees instead).

Each case runs with its own folder (a grouped case: a fresh scratch folder) as
the working directory, so paths in messages are the relative names written in
the cases.

An exception list names cases that cannot hold on a platform, one a line:
the label, then the reason. An entry without a reason, or one that names no
case, fails the run.

usage: run_cases.py --velto "COMMAND PREFIX" [--program NAME] [--exceptions FILE]
                    [--only FOLDER] [--emulated] CASES_DIR...
"""

import argparse
import re
import shlex
import subprocess
import sys
import tempfile
from dataclasses import dataclass
from pathlib import Path
from typing import Optional

from program_run import run_on_files

FILE_CASE_SUFFIXES = (".vlq", ".args")
GROUP_SUFFIX = ".cases"
TIMEOUT_SECONDS = 60

# The first line of the unhandled-failure report: the source unit, an optional
# "(line)", padding that brings the line to 25 bytes (a single space once the
# prefix has 24 bytes or more), then the routine.
RAISE_SITE = re.compile(rb"^([A-Za-z0-9_.+-]+(?:\((\d+)\))?)( +)(\S+)$")


def raise_site_matches(line: bytes, routine: bytes) -> bool:
    found = RAISE_SITE.match(line)
    if not found:
        return False
    prefix, number, padding, name = found.group(1), found.group(2), found.group(3), found.group(4)
    if number is not None and int(number) <= 0:
        return False
    want_padding = 25 - len(prefix) if len(prefix) < 24 else 1
    return len(padding) == want_padding and name == routine


def stderr_matches(actual: bytes, expected: bytes) -> bool:
    actual_lines = actual.split(b"\n")
    expected_lines = expected.split(b"\n")
    if len(actual_lines) != len(expected_lines):
        return False
    for got, want in zip(actual_lines, expected_lines):
        if want.startswith(b"@raise-site "):
            if not raise_site_matches(got, want[len(b"@raise-site "):]):
                return False
        elif got != want:
            return False
    return True


@dataclass
class Case:
    """One case, whichever form it was written in."""
    label: str
    where: str                 # the file (and line) that holds it, for reports
    folder: Optional[Path]     # where a file case runs; None: a scratch folder
    name: str
    script: Optional[bytes]    # a grouped case's script, written before the run
    args: Optional[bytes]      # the arguments' text; None: just the script
    stdout: bytes = b""
    stderr: bytes = b""
    status: int = 0


class FormatError(Exception):
    """A cases file that does not follow its form; the run fails on it."""


def parse_arguments(text: bytes, name: str) -> list:
    """The argument list that an .args text stands for."""
    if text == b"":
        return []
    if text.endswith(b"\n"):
        text = text[:-1]
    lines = [line for line in text.split(b"\n") if not line.startswith(b"#")]
    return [line.decode("utf-8").replace("{script}", name + ".vlq") for line in lines]


def read_optional(path: Path, default: bytes = b"") -> bytes:
    return path.read_bytes() if path.exists() else default


def parse_status(text: bytes, where: str) -> int:
    try:
        return int(text.strip())
    except ValueError:
        raise FormatError(f"{where}: the status is not a number: {text!r}") from None


def header_problem(first_line: bytes) -> Optional[str]:
    if not first_line.startswith(b"# ") or not first_line[2:].strip():
        return "the case does not open with a one-line '# ' header"
    return None


def file_case(cases_dir: Path, folder: Path, name: str) -> Case:
    relative = folder.relative_to(cases_dir).as_posix()
    label = name if relative == "." else f"{relative}/{name}"
    args_path = folder / (name + ".args")
    script_path = folder / (name + ".vlq")
    opening = args_path if args_path.exists() else script_path
    problem = header_problem(opening.read_bytes().split(b"\n", 1)[0])
    if problem:
        raise FormatError(f"{opening}: {problem}")
    return Case(
        label=label,
        where=str(opening),
        folder=folder,
        name=name,
        script=None,
        args=args_path.read_bytes() if args_path.exists() else None,
        stdout=read_optional(folder / (name + ".stdout")),
        stderr=read_optional(folder / (name + ".stderr")),
        status=parse_status(read_optional(folder / (name + ".status"), b"0"), str(folder / (name + ".status"))),
    )


ESCAPES = {ord("t"): b"\t", ord("r"): b"\r", ord("0"): b"\0", ord("s"): b" ", ord("\\"): b"\\"}
HEX_DIGITS = re.compile(rb"[0-9A-Fa-f]{2}")


def unescape_line(line: bytes, where: str) -> bytes:
    """A body line's bytes, its line feed included unless a backslash drops it."""
    out = bytearray()
    i = 0
    while i < len(line):
        byte = line[i]
        if byte != ord("\\"):
            out.append(byte)
            i += 1
        elif i + 1 == len(line):
            return bytes(out)
        elif line[i + 1] in ESCAPES:
            out += ESCAPES[line[i + 1]]
            i += 2
        elif line[i + 1] == ord("x") and HEX_DIGITS.fullmatch(line[i + 2:i + 4]):
            out.append(int(line[i + 2:i + 4], 16))
            i += 4
        else:
            raise FormatError(f"{where}: unknown escape {line[i:i + 4]!r}")
    out += b"\n"
    return bytes(out)


CASE_HEADER = re.compile(rb"^=== ([A-Za-z0-9_-]+): (.*)$")
SECTION_MARKER = re.compile(rb"^--- (script|args|stdout|stderr|status (\d+))$")


def raw_line_problem(line: bytes) -> Optional[str]:
    for byte in line:
        if byte < 0x20 or byte == 0x7F:
            return f"raw control byte 0x{byte:02X}: write it as an escape"
    if line.endswith(b" "):
        return r"the line ends in a space: write the last one as \s"
    return None


def one_sentence(text: bytes) -> bool:
    return bool(text.strip()) and text.endswith(b".") and b". " not in text


def grouped_cases(cases_dir: Path, path: Path) -> list:
    """The cases of a .cases file, in their order."""
    relative = path.parent.relative_to(cases_dir).as_posix()
    data = path.read_bytes()
    if data and not data.endswith(b"\n"):
        raise FormatError(f"{path}: the last line has no line feed")
    cases, case, section, sections_seen = [], None, None, set()

    def close_case(number):
        if case is None:
            return
        if case.script is None and case.args is None:
            raise FormatError(f"{path}:{number}: case {case.name} has neither a script nor arguments")
        if section != "status":
            raise FormatError(f"{path}:{number}: case {case.name} does not end with its status line")

    lines = data.split(b"\n")[:-1] if data else []
    for number, line in enumerate(lines, 1):
        where = f"{path}:{number}"
        problem = raw_line_problem(line)
        if problem:
            raise FormatError(f"{where}: {problem}")
        header = CASE_HEADER.match(line)
        marker = SECTION_MARKER.match(line)
        if header:
            close_case(number)
            name, sentence = header.group(1).decode(), header.group(2)
            if not one_sentence(sentence):
                raise FormatError(f"{where}: the header of {name} is not one sentence ending in '.'")
            label = name if relative == "." else f"{relative}/{name}"
            case, section, sections_seen = Case(label, where, None, name, None, None), None, set()
            cases.append(case)
        elif marker:
            if case is None:
                raise FormatError(f"{where}: a section before the first case header")
            section = marker.group(1).split(b" ")[0].decode()
            if "status" in sections_seen:
                raise FormatError(f"{where}: a section after the status line of {case.name}")
            if section in sections_seen:
                raise FormatError(f"{where}: a second {section} section in {case.name}")
            sections_seen.add(section)
            if section == "status":
                case.status = int(marker.group(2))
            else:
                setattr(case, section, b"")
        elif line.startswith((b"=== ", b"--- ")):
            raise FormatError(f"{where}: not a case header or section marker: {line!r}")
        elif case is None:
            if line and not line.startswith(b"#"):
                raise FormatError(f"{where}: only comments may come before the first case")
        elif section == "status":
            if line:
                raise FormatError(f"{where}: a line after the status line of {case.name}")
        elif section is None:
            raise FormatError(f"{where}: a line outside any section of {case.name}")
        else:
            setattr(case, section, getattr(case, section) + unescape_line(line, where))
    close_case(len(lines))
    return cases


def discover(cases_dir: Path) -> list:
    """Every case under cases_dir, file cases and grouped ones, by label."""
    cases, seen = [], set()
    for path in sorted(cases_dir.rglob("*")):
        if not path.is_file():
            continue
        if path.suffix == GROUP_SUFFIX:
            cases.extend(grouped_cases(cases_dir, path))
        elif path.suffix in FILE_CASE_SUFFIXES and (path.parent, path.stem) not in seen:
            seen.add((path.parent, path.stem))
            cases.append(file_case(cases_dir, path.parent, path.stem))
    where_by_label = {}
    for case in cases:
        if case.label in where_by_label:
            raise FormatError(f"{case.where}: the case name {case.label} is taken by {where_by_label[case.label]}")
        where_by_label[case.label] = case.where
    return cases


def execute(command, case: Case, folder: Path, emulated: bool) -> subprocess.CompletedProcess:
    arguments = [case.name + ".vlq"] if case.args is None else parse_arguments(case.args, case.name)
    return run_on_files(command + arguments, cwd=folder, timeout=TIMEOUT_SECONDS, emulated=emulated)


def run_case(command, program: str, case: Case, emulated: bool = False):
    """Returns a list of problems (empty when the case passes)."""
    if case.folder is not None:
        completed = execute(command, case, case.folder, emulated)
    else:
        with tempfile.TemporaryDirectory(prefix="velto-case-") as scratch:
            if case.script is not None:
                Path(scratch, case.name + ".vlq").write_bytes(case.script)
            completed = execute(command, case, Path(scratch), emulated)
    substitute = lambda data: data.replace(b"{program}", program.encode("utf-8"))
    return compare(completed, substitute(case.stdout), substitute(case.stderr), case.status)


def compare(completed, want_stdout: bytes, want_stderr: bytes, want_status: int):
    """The differences between a finished run and what was expected of it."""
    problems = []
    if completed.stdout != want_stdout:
        problems.append(f"stdout: want {want_stdout!r}\n            got  {completed.stdout!r}")
    if not stderr_matches(completed.stderr, want_stderr):
        problems.append(f"stderr: want {want_stderr!r}\n            got  {completed.stderr!r}")
    if completed.returncode != want_status:
        problems.append(f"status: want {want_status}, got {completed.returncode}")
    return problems


def report(label: str, problems) -> bool:
    """Prints a failed run's problems under its label; True when it passed."""
    if not problems:
        return True
    print(f"FAIL {label}")
    for problem in problems:
        print(f"    {problem}")
    return False


def load_exceptions(path) -> dict:
    """Cases that cannot hold on a platform: 'LABEL  reason' per line."""
    exceptions = {}
    if path:
        for number, line in enumerate(Path(path).read_text(encoding="utf-8").splitlines(), 1):
            line = line.strip()
            if line and not line.startswith("#"):
                label, _, reason = line.partition(" ")
                if not reason.strip():
                    raise FormatError(f"{path}:{number}: the exception for {label} gives no reason")
                exceptions[label] = reason.strip()
    return exceptions


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--velto", required=True, help="the command that starts velto, split like a shell would")
    parser.add_argument("--program", help="the program name velto sees, when it is not the last word of --velto")
    parser.add_argument("--exceptions", help="file of cases that cannot hold on this platform, with reasons")
    parser.add_argument("--emulated", action="store_true",
                        help="velto runs under an emulator: a start it ends silently is made again")
    parser.add_argument("--only", help="run only the cases under this folder of the cases folders")
    parser.add_argument("cases", nargs="+", type=Path)
    options = parser.parse_args()

    # Cases run in their own folders, so relative paths in the command are
    # made absolute first.
    command = [str(Path(word).resolve()) if "/" in word and Path(word).exists() else word
               for word in shlex.split(options.velto)]
    program = options.program if options.program is not None else command[-1]
    try:
        exceptions = load_exceptions(options.exceptions)
        cases = [case for cases_dir in options.cases for case in discover(cases_dir)]
    except FormatError as error:
        print(f"FAIL {error}")
        print("0 passed, 1 failed, 0 skipped")
        return 1

    passed = failed = skipped = 0
    # An exception must name a case of the whole tree, not only of the part
    # that --only runs, so that a stale entry shows on every run.
    labels = {case.label for case in cases}
    for label in exceptions:
        if label not in labels:
            print(f"FAIL {options.exceptions}: the exception for {label} names no case")
            failed += 1
    for case in cases:
        if options.only and not case.label.startswith(options.only.rstrip("/") + "/"):
            continue
        if case.label in exceptions:
            print(f"SKIP {case.label}: {exceptions[case.label]}")
            skipped += 1
        elif report(f"{case.label} ({case.where})", run_case(command, program, case, options.emulated)):
            passed += 1
        else:
            failed += 1
    print(f"{passed} passed, {failed} failed, {skipped} skipped")
    return 1 if failed or passed == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
