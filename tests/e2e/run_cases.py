#!/usr/bin/env python3
"""Runs velto on end-to-end case files and compares what it did, byte for byte.

A case is a base name NAME in a cases folder with some of these files:
  NAME.vlq     the script (passed as the only argument unless NAME.args exists)
  NAME.args    the arguments, one per line ("{script}" stands for NAME.vlq);
               an empty file means no argument at all, an empty line an empty one
  NAME.stdout  the exact bytes expected on standard output (missing: none)
  NAME.stderr  the bytes expected on standard error (missing: none); a line
               "@raise-site ROUTINE" matches a raise-site line by its shape
  NAME.status  the expected exit status (missing: 0)
In expected output, "{program}" stands for the program name velto was started as
(the last word of --velto, unless --program names what velto sees instead).

Each case runs with its own folder as the working directory, so paths in
messages are the relative names written in the case files.

usage: run_cases.py --velto "COMMAND PREFIX" [--program NAME] [--exceptions FILE] CASES_DIR...
"""

import argparse
import os
import re
import shlex
import subprocess
import sys
import tempfile
from pathlib import Path

CASE_SUFFIXES = (".vlq", ".args")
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


def read_optional(path: Path, default: bytes = b"") -> bytes:
    return path.read_bytes() if path.exists() else default


def case_arguments(folder: Path, name: str) -> list:
    args_file = folder / (name + ".args")
    if not args_file.exists():
        return [name + ".vlq"]
    text = args_file.read_bytes().decode("utf-8")
    if text == "":
        return []
    if text.endswith("\n"):
        text = text[:-1]
    return [line.replace("{script}", name + ".vlq") for line in text.split("\n")]


def load_exceptions(path):
    """Cases that cannot hold on a platform: 'folder/NAME  reason' per line."""
    exceptions = {}
    if path:
        for line in Path(path).read_text(encoding="utf-8").splitlines():
            line = line.strip()
            if line and not line.startswith("#"):
                case, _, reason = line.partition(" ")
                exceptions[case] = reason.strip()
    return exceptions


def discover(cases_dir: Path):
    seen = set()
    for path in sorted(cases_dir.rglob("*")):
        if path.suffix in CASE_SUFFIXES and path.is_file():
            key = (path.parent, path.stem)
            if key not in seen:
                seen.add(key)
                yield key


def run_case(command, program: str, folder: Path, name: str):
    """Returns a list of problems (empty when the case passes)."""
    # Output goes to files, not pipes: a helper that inherits the streams and
    # outlives velto (wine's services do) must not keep the case waiting.
    with tempfile.TemporaryFile() as stdout, tempfile.TemporaryFile() as stderr:
        returncode = subprocess.run(
            command + case_arguments(folder, name),
            cwd=folder,
            stdin=subprocess.DEVNULL,
            stdout=stdout,
            stderr=stderr,
            timeout=TIMEOUT_SECONDS,
        ).returncode
        stdout.seek(0)
        stderr.seek(0)
        completed = subprocess.CompletedProcess(command, returncode, stdout.read(), stderr.read())
    substitute = lambda data: data.replace(b"{program}", program.encode("utf-8"))
    want_stdout = substitute(read_optional(folder / (name + ".stdout")))
    want_stderr = substitute(read_optional(folder / (name + ".stderr")))
    want_status = int(read_optional(folder / (name + ".status"), b"0").strip())
    return compare(completed, want_stdout, want_stderr, want_status)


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


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--velto", required=True, help="the command that starts velto, split like a shell would")
    parser.add_argument("--program", help="the program name velto sees, when it is not the last word of --velto")
    parser.add_argument("--exceptions", help="file of cases that cannot hold on this platform, with reasons")
    parser.add_argument("cases", nargs="+", type=Path)
    options = parser.parse_args()

    # Cases run in their own folders, so relative paths in the command are
    # made absolute first.
    command = [str(Path(word).resolve()) if "/" in word and Path(word).exists() else word
               for word in shlex.split(options.velto)]
    program = options.program if options.program is not None else command[-1]
    exceptions = load_exceptions(options.exceptions)
    passed = failed = skipped = 0
    for cases_dir in options.cases:
        for folder, name in discover(cases_dir):
            relative = folder.relative_to(cases_dir).as_posix()
            label = name if relative == "." else f"{relative}/{name}"
            if label in exceptions:
                print(f"SKIP {label}: {exceptions[label]}")
                skipped += 1
                continue
            if report(label, run_case(command, program, folder, name)):
                passed += 1
            else:
                failed += 1
    print(f"{passed} passed, {failed} failed, {skipped} skipped")
    return 1 if failed or passed == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
