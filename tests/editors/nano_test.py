#!/usr/bin/env python3
"""Checks velto.nanorc: every regex compiles with the C library's POSIX
regcomp (the one nano uses), the rules paint the shared highlighting cases and
the examples as nano would (later rules over earlier ones, each rule searching
on after its last match), and nano itself starts with the file and reports no
mistake in it. The last check is skipped when there is no nano.

usage: nano_test.py NANORC CASES_JSON EXAMPLES_DIR
"""

import ctypes
import json
import locale
import os
import pty
import select
import shutil
import signal
import sys
import tempfile
import time
import unittest
from pathlib import Path

NANORC, CASES, EXAMPLES = (Path(p) for p in sys.argv[1:4])
del sys.argv[1:4]

ROLES = {"brightblue": "comment", "brightcyan": "keyword", "brightmagenta": "number", "yellow": "string",
         "brightred": "error", "cyan": "punctuation", None: "none"}
# nano paints a keyword and rin alike, and both numerals alike.
SHARED_ROLES = {"function": "keyword", "float": "number", "integer": "number", "name": "none"}

REG_EXTENDED, REG_NOTBOL = 1, 1
libc = ctypes.CDLL(None)


class RegMatch(ctypes.Structure):
    _fields_ = [("rm_so", ctypes.c_int), ("rm_eo", ctypes.c_int)]


class Regex:
    """One POSIX extended regex, compiled by the C library."""

    def __init__(self, pattern: str):
        self.buffer = ctypes.create_string_buffer(256)  # larger than any regex_t
        status = libc.regcomp(self.buffer, pattern.encode(), REG_EXTENDED)
        if status:
            message = ctypes.create_string_buffer(200)
            libc.regerror(status, self.buffer, message, len(message))
            raise ValueError(f"{pattern}: {message.value.decode()}")

    def search(self, text: bytes, start: int):
        match = RegMatch()
        flags = REG_NOTBOL if start else 0
        if libc.regexec(self.buffer, text[start:], 1, ctypes.byref(match), flags):
            return None
        return start + match.rm_so, start + match.rm_eo


def rules(text: str):
    """The color rules of a nanorc as (color, [regex]): a regex runs from a
    quote to the next quote that a blank or the line's end follows."""
    found = []
    for line in text.split("\n"):  # as nano reads them: VT, FF and CR stay in the line
        words = line.split(None, 2)
        if len(words) < 3 or words[0] != "color":
            continue
        rest, patterns = words[2], []
        while rest.startswith('"'):
            end = next(i for i in range(1, len(rest)) if rest[i] == '"' and (i + 1 == len(rest) or rest[i + 1] in " \t"))
            patterns.append(rest[1:end])
            rest = rest[end + 1:].lstrip()
        found.append((words[1].split(",")[0], patterns))
    return found


def paint(compiled, line: bytes):
    """The color of every byte of a line, rule after rule."""
    colors = [None] * len(line)
    for color, regexes in compiled:
        for regex in regexes:
            start = 0
            while start < len(line):
                found = regex.search(line, start)
                if found is None:
                    break
                first, end = found
                if first == end:
                    start = end + 1
                    continue
                colors[first:end] = [color] * (end - first)
                start = end
    return [ROLES.get(c, c) for c in colors]


class NanoRc(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # nano runs in the user's UTF-8 locale; so do its regexes here.
        locale.setlocale(locale.LC_ALL, "C.UTF-8")
        cls.text = NANORC.read_bytes().decode("utf-8")  # CR bytes in its patterns stay
        cls.compiled = [(color, [Regex(p) for p in patterns]) for color, patterns in rules(cls.text)]

    def test_file_type(self):
        self.assertIn('syntax velto "\\.vlq$"', self.text)
        self.assertIn('comment "#"', self.text)
        self.assertGreater(len(self.compiled), 5)

    def test_shared_cases(self):
        wrong = []
        for case in json.loads(CASES.read_text(encoding="utf-8"))["cases"]:
            if "nano" in case.get("skip", []):
                continue
            line = case["line"].encode()
            roles = paint(self.compiled, line)
            start = 0
            for piece, role in case.get("nano", case["pieces"]):
                piece = piece.encode()
                at = line.find(piece, start)
                self.assertGreaterEqual(at, 0, f"{line!r}: no {piece!r}")
                got = "+".join(dict.fromkeys(roles[at:at + len(piece)]))
                if role != "any" and got != SHARED_ROLES.get(role, role):
                    wrong.append(f"{line!r} {piece!r}: {got}, want {role}")
                start = at + len(piece)
        self.assertEqual(wrong, [])

    def test_examples(self):
        wrong = []
        for example in sorted(EXAMPLES.glob("*.vlq")):
            for number, line in enumerate(example.read_bytes().splitlines(), 1):
                stripped = line.strip(b" \t\v\f\r")
                if not stripped:
                    continue
                roles = paint(self.compiled, line)
                first = line.index(stripped[:1])
                wants = ["comment"] if stripped.startswith(b"#") else ["keyword", "number"] if stripped.startswith(b"let ") else ["keyword", "string"]
                if roles[first] != wants[0] or "error" in roles or any(w not in roles for w in wants):
                    wrong.append(f"{example.name}:{number}: {' '.join(dict.fromkeys(roles))}")
        self.assertEqual(wrong, [])

    @unittest.skipIf(shutil.which("nano") is None, "no nano on PATH")
    def test_nano_reads_it_without_mistakes(self):
        """nano names a faulty rc file on its status line ("Mistakes in ...")."""
        with tempfile.TemporaryDirectory() as scratch:
            script = Path(scratch, "s.vlq")
            script.write_text('let a = rin(0, 1, 0)\ntext(a, "x")\n')
            screen = run_nano(NANORC, script, scratch)
            self.assertIn(b"s.vlq", screen)
            self.assertNotIn(b"Mistakes in", screen)
            self.assertNotIn(b"Error in", screen)
            # The same way of running nano does see a broken file.
            broken = Path(scratch, "broken.nanorc")
            broken.write_text('syntax velto "\\.vlq$"\ncolor brightred "a("\n')
            self.assertIn(b"Mistakes in", run_nano(broken, script, scratch))


def run_nano(rcfile: Path, script: Path, home: str) -> bytes:
    """What nano shows in its first second with the rc file, on a terminal."""
    pid, terminal = pty.fork()
    if pid == 0:
        os.environ.update(TERM="xterm", HOME=home, LANG="C.UTF-8")
        os.execvp("nano", ["nano", "--rcfile=" + str(rcfile), str(script)])
    screen = b""
    deadline = time.monotonic() + 1.0
    while time.monotonic() < deadline:
        ready, _, _ = select.select([terminal], [], [], 0.1)
        if ready:
            try:
                screen += os.read(terminal, 65536)
            except OSError:
                break
    os.kill(pid, signal.SIGKILL)
    os.waitpid(pid, 0)
    os.close(terminal)
    return screen


if __name__ == "__main__":
    unittest.main(verbosity=2)
