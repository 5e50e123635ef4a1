#!/usr/bin/env python3
"""Exact cases of velto-check: the column of every message, what a faulty let
line leaves behind, message bytes, several files, standard input, files that
cannot be read, the command line and the exit status.

usage: checker_cases.py --checker "COMMAND PREFIX" --version VERSION [--windows] [unittest options]
"""

import argparse
import fcntl
import os
import shlex
import socket
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

from program_run import run_on_files

CHECKER = []
VERSION = ""
WINDOWS = False
USAGE = b"Usage: velto-check [--help] [--version] [--utf16-columns] FILE...\n"

# One script, one line per message kind; each line with what velto-check
# prints about it (None: nothing). Leading blanks and tabs count in the column.
COLUMNS = (
    (b'let a = rin(60, 0.8, 1)', None),
    (b'   txet(a, "x")', b'4: Unknown statement: txet(a, "x")'),
    (b'\tlet b rin(0, 0, 0)', b"2: Syntax error in let declaration: let b rin(0, 0, 0)"),
    (b"let c =  RIN(0, 0, 0)", b"10: Invalid expression for let: RIN(0, 0, 0)"),
    (b"let c = rin(0, 0)", b"9: Invalid argument count for rin: rin(0, 0)"),
    (b"let d = rin(1e, 0, 0)", b"13: invalid float: 1e [ValueError]"),
    (b"let d = rin(0,  0x, 0)", b"17: invalid float: 0x [ValueError]"),
    (b"let d = rin(0, 0, _1)", b"19: invalid integer: _1 [ValueError]"),
    (b"let d = rin(0, 0, 9223372036854775808)", b"19: Parsed integer outside of valid range [ValueError]"),
    # An empty argument is where trimming leaves it: at the ")" after it.
    (b"let d = rin(0, 0, )", b"19: invalid integer:  [ValueError]"),
    (b'text(a "x")', b"6: Invalid text() syntax: missing comma"),
    (b"text(a,  x)", b"10: Invalid text content syntax: x"),
    (b"text(a, )", b"9: Invalid text content syntax: "),
    (b'text( zz, "x")', b"7: Undefined variable: zz"),
    (b'text(, "x")', b"6: Undefined variable: "),
    (b"let e = rin(0, 0, -1)", None),
    (b'text(e, "x")', b"1: value out of range: -1 notin 0 .. 4611686018427387903 [RangeDefect]"),
    (b'  text(e, "x")', b"3: value out of range: -1 notin 0 .. 4611686018427387903 [RangeDefect]"),
    # Faulty let lines with an "=" declared c and d; the one without declared no b.
    (b'text(c, "x")', None),
    (b'text(d, "x")', None),
    (b'text(b, "x")', b"6: Undefined variable: b"),
    # A faulty let replaces the record it names: its depth cannot fail a later line.
    (b"let e = rin(x, 0, 0)", b"13: invalid float: x [ValueError]"),
    (b'text(e, "x")', None),
)


def run(arguments, stdin=b"", cwd=None):
    completed = run_on_files(CHECKER + arguments, cwd=cwd, stdin=stdin, emulated=WINDOWS)
    return completed.returncode, completed.stdout, completed.stderr


class Folder(unittest.TestCase):
    """Each test writes its scripts into a folder of its own and runs there."""

    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.folder = Path(self.scratch.name)

    def tearDown(self):
        self.scratch.cleanup()

    def script(self, name, content: bytes) -> str:
        (self.folder / name).write_bytes(content)
        return name

    def check(self, arguments, status, stdout=b"", stderr=b"", stdin=b""):
        got = run(arguments, stdin=stdin, cwd=self.folder)
        self.assertEqual(got, (status, stdout, stderr))


class Columns(Folder):
    """Every message is reported at the piece it is about, in the line as read."""

    def test_every_message_kind(self):
        script = b"".join(line + b"\n" for line, _ in COLUMNS)
        want = b"".join(b"s.vlq:%d:%s\n" % (number, column_and_message)
                        for number, (_, column_and_message) in enumerate(COLUMNS, 1) if column_and_message)
        self.check([self.script("s.vlq", script)], 1, want)

    def test_line_ends_and_hard_bytes(self):
        # CR LF reads as LF; a lone CR is a byte of the line, so line 1 runs on
        # and "bogus" after it is line 2; the byte order mark is part of line 3.
        script = (b"let a = rin(0, 0, 0)\rx\r\n"
                  b"bogus\r\n"
                  b"\xef\xbb\xbflet b = rin(0, 0, 0)\n"
                  b"\v\f\x1a text(a, \"\x00\")\n"
                  b"text(a,\t\"x\")\tno")
        want = (b"s.vlq:1:9: Invalid expression for let: rin(0, 0, 0)\rx\n"
                b"s.vlq:2:1: Unknown statement: bogus\n"
                b"s.vlq:3:1: Unknown statement: \xef\xbb\xbflet b = rin(0, 0, 0)\n"
                b"s.vlq:4:3: Unknown statement: \x1a text(a, \"\n"
                b"s.vlq:5:1: Unknown statement: text(a,\t\"x\")\tno\n")
        self.check([self.script("s.vlq", script)], 1, want)


class Messages(Folder):
    """A message is what velto prints, byte for byte."""

    def test_bytes_of_messages(self):
        cases = (
            # A statement error stops at its first NUL, as velto's does.
            (b'let n\x00ul = rin(0, 0, 0)\ntext(n\x00ul, x)', b"2:12: Invalid text content syntax: x"),
            (b'text(n\x00ul, "x")', b"1:6: Undefined variable: n"),
            # A raised failure keeps it, as velto's report does.
            (b"let a = rin(1\x00, 0, 0)", b"1:13: invalid float: 1\x00 [ValueError]"),
            # A message too long for velto's report is left out of it, here too.
            (b"let a = rin(" + b"1" * 3000 + b"e, 0, 0)", b"1:13:  [ValueError]"),
            (b"let a = rin(0, 0, " + b"9" * 3000 + b")", b"1:19: Parsed integer outside of valid range [ValueError]"),
            # Only the first faulty argument of a line is reported, as velto reports it.
            (b"let a = rin(x, y, z)", b"1:13: invalid float: x [ValueError]"),
            (b'text(a, x)', b"1:9: Invalid text content syntax: x"),
        )
        for script, want in cases:
            with self.subTest(script=script[:60]):
                self.check([self.script("m.vlq", script)], 1, b"m.vlq:" + want + b"\n")

    def test_a_usual_text_line_is_judged_on_its_record_as_it_is_now(self):
        # Lines in the form scripts write them take a shorter way, which keeps
        # the records of recent names: each use still reads the record anew.
        range_fault = b"value out of range: %s notin 0 .. 4611686018427387903 [RangeDefect]"
        script = (b"let d = rin(0, 0, -1)\n"
                  b'text(d, "some content")\n'
                  b'text(d, "some content")\n'
                  b"let d = rin(0, 0, 1)\n"
                  b'text(d, "some content")\n'
                  b"let d = rin(0, 0, 4611686018427387904)\n"
                  b'text(d, "some content")\n'
                  b'text(u, "some content")\n')
        want = (b"p.vlq:2:1: " + range_fault % b"-1" + b"\n"
                b"p.vlq:3:1: " + range_fault % b"-1" + b"\n"
                b"p.vlq:7:1: " + range_fault % b"4611686018427387904" + b"\n"
                b"p.vlq:8:6: Undefined variable: u\n")
        self.check([self.script("p.vlq", script)], 1, want)

    def test_what_only_running_tells_is_not_reported(self):
        # Indenting this deep needs more memory than there is, and this spacing
        # asks for 10^14 empty lines: velto finds out by running, the check does not.
        script = (b"let deep = rin(0, 0, 4611686018427387903)\ntext(deep, \"x\")\n"
                  b"let far = rin(3e15, 0, 0)\ntext(far, \"x\")\n")
        self.check([self.script("r.vlq", script)], 0)

    def test_clean_scripts_say_nothing(self):
        for script in (b"", b"\n\n# only a comment\n", b'let a = rin(60, 0.8, 1)\ntext(a, "x")',
                       b'let  = rin(0,0,0)\r\ntext( , "")\r\n'):
            with self.subTest(script=script):
                self.check([self.script("c.vlq", script)], 0)


class Files(Folder):
    """Several files, standard input and files that cannot be read."""

    def test_each_file_starts_afresh(self):
        one = self.script("one.vlq", b'let a = rin(0, 0, 0)\ntext(a, "x")\nbogus\n')
        two = self.script("two.vlq", b'text(a, "x")\n')
        self.check([one, two, one], 1, b"one.vlq:3:1: Unknown statement: bogus\n"
                                       b"two.vlq:1:6: Undefined variable: a\n"
                                       b"one.vlq:3:1: Unknown statement: bogus\n")

    def test_standard_input(self):
        bad = self.script("bad.vlq", b"bogus\n")
        self.check(["-", bad], 1, b"<stdin>:2:1: Unknown statement: also\nbad.vlq:1:1: Unknown statement: bogus\n",
                   stdin=b"# first\nalso\n")
        self.check(["-"], 0, stdin=b'let a = rin(0, 0, 0)\r\ntext(a, "x")\r\n')

    def test_standard_input_in_non_blocking_mode(self):
        # A parent may hand its standard input over in non-blocking mode: the
        # checker waits for lines that have not arrived yet, without spinning,
        # instead of failing the read that finds none.
        if WINDOWS:
            self.skipTest("non-blocking descriptors are a POSIX matter")
        read_end, write_end = os.pipe()
        fcntl.fcntl(read_end, fcntl.F_SETFL, fcntl.fcntl(read_end, fcntl.F_GETFL) | os.O_NONBLOCK)
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            child = subprocess.Popen(CHECKER + ["-"], stdin=read_end, stdout=out, stderr=err, cwd=self.folder)
            os.close(read_end)
            try:
                for part in (b"# first\n", b"also\n"):
                    time.sleep(0.5)
                    os.write(write_end, part)
            except BrokenPipeError:
                pass  # the checker gave up: its status and message tell how
            os.close(write_end)
            _, wait_status, usage = os.wait4(child.pid, 0)
            child.returncode = os.waitstatus_to_exitcode(wait_status)
            out.seek(0)
            err.seek(0)
            self.assertEqual((child.returncode, out.read(), err.read()),
                             (1, b"<stdin>:2:1: Unknown statement: also\n", b""))
        # Spinning on the refused reads would burn about the whole second.
        self.assertLess(usage.ru_utime + usage.ru_stime, 0.3)

    def test_file_that_cannot_be_read(self):
        bad = self.script("bad.vlq", b"bogus\n")
        good = self.script("good.vlq", b"# fine\n")
        (self.folder / "folder").mkdir()
        self.check(["missing.vlq", bad, "folder", good], 2, b"bad.vlq:1:1: Unknown statement: bogus\n",
                   b"velto-check: missing.vlq: file not found\nvelto-check: folder: file not found\n")
        self.check(["missing.vlq", good], 2, b"", b"velto-check: missing.vlq: file not found\n")

    def test_read_error(self):
        if WINDOWS:
            self.skipTest("a directory as standard input is a POSIX shell's redirection")
        bad = self.script("bad.vlq", b"bogus\n")
        directory = os.open(self.folder, os.O_RDONLY)
        try:
            status = subprocess.run(CHECKER + ["-", bad], stdin=directory, capture_output=True, cwd=self.folder,
                                    timeout=60)
        finally:
            os.close(directory)
        self.assertEqual((status.returncode, status.stdout, status.stderr),
                         (2, b"bad.vlq:1:1: Unknown statement: bogus\n",
                          b"velto-check: <stdin>: errno: 21 `Is a directory` [IOError]\n"))

    def test_file_that_cannot_be_opened(self):
        if WINDOWS or os.geteuid() == 0:
            self.skipTest("root opens every file; Windows has no mode bits")
        locked = self.script("locked.vlq", b"# fine\n")
        os.chmod(self.folder / locked, 0)
        self.check([locked], 2, b"", b"velto-check: locked.vlq: cannot open: locked.vlq [IOError]\n")

    def test_socket_that_cannot_be_opened(self):
        # It exists and is no directory, yet no one can open it, root included.
        if WINDOWS:
            self.skipTest("no UNIX sockets in a Windows file system")
        server = socket.socket(socket.AF_UNIX)
        try:
            server.bind(str(self.folder / "s.vlq"))
            self.check(["s.vlq"], 2, b"", b"velto-check: s.vlq: cannot open: s.vlq [IOError]\n")
        finally:
            server.close()


class CommandLine(Folder):
    """Options, usage errors and the exit status."""

    def test_usage_errors(self):
        self.script("x.vlq", b"bogus\n")
        cases = (
            ([], b"velto-check: no FILE given\n"),
            (["--utf16-columns"], b"velto-check: no FILE given\n"),
            (["--frobnicate", "x.vlq"], b"velto-check: unknown option: --frobnicate\n"),
            (["x.vlq", "-q"], b"velto-check: unknown option: -q\n"),
        )
        for arguments, message in cases:
            with self.subTest(arguments=arguments):
                self.check(arguments, 2, b"", message + USAGE)

    def test_after_double_dash_every_argument_is_a_file(self):
        dashed = self.script("-x.vlq", b"bogus\n")
        self.check(["--", dashed, "--help"], 2, b"-x.vlq:1:1: Unknown statement: bogus\n",
                   b"velto-check: --help: file not found\n")

    def test_utf16_columns(self):
        # \u00e9 and \u20ac are one unit each, \U0001F600 two; bytes that form
        # no character one U+FFFD for each piece that could have begun one.
        script = self.script("wide.vlq", "\n".join((
            "let \u00e9t\u00e9 = rin(0, x, 0)",
            'text(\u20ac, "\U0001F600", z)',
            "let \U0001F600 = rin(0, 0, y)",
        )).encode() + b"\nlet \xe2\x82\xff = rin(\x80\x80, 0, 0)\n")
        bytes_out = (b"wide.vlq:1:20: invalid float: x [ValueError]\n"
                     b'wide.vlq:2:11: Invalid text content syntax: "\xf0\x9f\x98\x80", z\n'
                     b"wide.vlq:3:22: invalid integer: y [ValueError]\n"
                     b"wide.vlq:4:15: invalid float: \x80\x80 [ValueError]\n")
        self.check([script], 1, bytes_out)
        utf16_out = (b"wide.vlq:1:18: invalid float: x [ValueError]\n"
                     b'wide.vlq:2:9: Invalid text content syntax: "\xf0\x9f\x98\x80", z\n'
                     b"wide.vlq:3:20: invalid integer: y [ValueError]\n"
                     b"wide.vlq:4:14: invalid float: \x80\x80 [ValueError]\n")
        # Anywhere before a "--", for every file; after it, a file's name.
        self.check(["--utf16-columns", script], 1, utf16_out)
        self.check([script, "--utf16-columns"], 1, utf16_out)
        self.check([script, "--", "--utf16-columns"], 2, bytes_out, b"velto-check: --utf16-columns: file not found\n")

    def test_utf16_columns_take_a_lone_cr_for_a_line_end(self):
        # VS Code ends a line at a CR that no LF follows, so its lines run
        # ahead of velto's from there on; CR LF and LF are one line end each.
        content = (b"let a = rin(0,\r x, 0)\n"
                   b'text(a, "one")\r\r\n'
                   b"let b = rin(0, 0, \xc3\xa9)\r\n"
                   b"let c = rin(\r\r0, 0, \xc3\xa9)")
        script = self.script("returns.vlq", content)
        self.check([script], 1, b"returns.vlq:1:17: invalid float: x [ValueError]\n"
                                b"returns.vlq:3:19: invalid integer: \xc3\xa9 [ValueError]\n"
                                b"returns.vlq:4:21: invalid integer: \xc3\xa9 [ValueError]\n")
        vs_code = (b"%s:2:2: invalid float: x [ValueError]\n"
                   b"%s:5:19: invalid integer: \xc3\xa9 [ValueError]\n"
                   b"%s:8:7: invalid integer: \xc3\xa9 [ValueError]\n")
        self.check(["--utf16-columns", script], 1, vs_code % ((b"returns.vlq",) * 3))
        self.check(["--utf16-columns", "-"], 1, vs_code % ((b"<stdin>",) * 3), stdin=content)

    def test_utf16_lines_across_reads(self):
        # The checker reads 65,536 bytes at a time: a CR LF that a read
        # splits is one line end, lone CRs in a line longer than a read each
        # one more, and a CR that ends the file without an LF none after it.
        fill = b"#" + b"y" * 65534  # 65,535 bytes: its CR is a read's last byte
        cases = [
            (fill + b"\r\nlet b = rin(0, x, 0)\n", b"2:16"),
            (b"\r" * 70000 + b"\nlet b = rin(0,\r x, 0)\n", b"70002:2"),
            (b"#\r\r\nlet b = rin(0, x, 0)\r", b"3:16"),
        ]
        for content, position in cases:
            with self.subTest(position=position):
                script = self.script("reads.vlq", content)
                self.check(["--utf16-columns", script], 1,
                           b"reads.vlq:" + position + b": invalid float: x [ValueError]\n")

    def test_help_and_version(self):
        status, stdout, stderr = run(["--help"])
        self.assertEqual((status, stderr), (0, b""))
        self.assertTrue(stdout.startswith(USAGE), stdout)
        for promise in (b"PATH:LINE:COLUMN: MESSAGE", b"standard input"):
            self.assertIn(promise, stdout)
        # An 80-column terminal shows every line whole.
        for line in stdout.decode().splitlines():
            self.assertLessEqual(len(line), 79, line)
        self.check(["--version"], 0, b"velto-check " + VERSION.encode() + b"\n")
        # The first of them decides; no file is read.
        self.check(["--version", "--help", "missing.vlq"], 0, b"velto-check " + VERSION.encode() + b"\n")


def main():
    global CHECKER, VERSION, WINDOWS
    parser = argparse.ArgumentParser()
    parser.add_argument("--checker", required=True, help="the command that starts velto-check, split like a shell")
    parser.add_argument("--version", required=True, help="the version velto-check must print")
    parser.add_argument("--windows", action="store_true",
                        help="velto-check is a Windows program under wine (a start that wine ended silently is "
                             "made again)")
    options, rest = parser.parse_known_args()
    CHECKER = [str(Path(word).resolve()) if "/" in word and Path(word).exists() else word
               for word in shlex.split(options.checker)]
    VERSION, WINDOWS = options.version, options.windows
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
