#!/usr/bin/env python3
"""Show that velto.exe behaves in a real Windows console: the code pages it
switches to UTF-8 for the run are back at every ending, its markers show as
the characters they are, and a Ctrl-C typed at the console ends the run with
its message.

wine started in a pseudo-terminal gives its programs a real console with code
pages and Ctrl-C. console_host.exe (built beside velto.exe) sets the console's
pages, runs velto.exe in that console and reports, after it, velto's status,
the pages it left and those seen while it ran.

usage: console_tests.py --wine "EMULATOR COMMAND" --host console_host.exe --velto velto.exe [unittest options]
"""

import argparse
import re
import shlex
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "e2e"))
from terminal import Terminal  # noqa: E402

WINE = None
HOST = None
VELTO = None

# wine's first start in a prefix can take long; later ones take seconds.
START_TIMEOUT = 120
STEP_TIMEOUT = 60

MARKERS = b'let a = rin(0, 1.0, 1)\ntext(a, "x")\nlet b = rin(0, 0.5, 0)\ntext(b, "y")\n'
MARKER_LINES = ["  \u2728 x", "\u2022 y"]
EXIT_LINE = re.compile(r"console_host: exit (\d+) pages (\d+) (\d+) seen(.*)")


class ConsoleRun:
    """velto.exe with the given arguments, under console_host in a new console."""

    def __init__(self, test, output_cp, input_cp, arguments, folder):
        self.test = test
        self.start_line = f"console_host: pages {output_cp} {input_cp}"
        argv = shlex.split(WINE) + [HOST, str(output_cp), str(input_cp), VELTO] + arguments
        self.terminal = Terminal(argv, cwd=folder)
        test.addCleanup(self.terminal.close)

    def started(self):
        """Waits until the host has set the pages (and read them back as asked)."""
        if not self.terminal.wait_for_line(self.start_line, START_TIMEOUT):
            self.test.fail(f"the console did not start with its pages set:\n{self.terminal.text()}")

    def reading(self):
        """Waits until velto reads the console, so that what is typed reaches it as typed."""
        if not self.terminal.wait_for_raw_mode(START_TIMEOUT):
            self.test.fail(f"velto did not start reading the console:\n{self.terminal.text()}")

    def wait_for_line(self, line):
        if not self.terminal.wait_for_line(line, STEP_TIMEOUT):
            self.test.fail(f"no line {line!r} on the console:\n{self.terminal.text()}")

    def finish(self):
        """velto's status, the pages after it, the pages seen during it, the console's lines."""
        if self.terminal.wait(START_TIMEOUT) is None:
            self.test.fail(f"the run did not end:\n{self.terminal.text()}")
        lines = self.terminal.lines()
        endings = [match for match in map(EXIT_LINE.fullmatch, lines) if match]
        self.test.assertEqual(len(endings), 1, "\n".join(lines))
        status, output_cp, input_cp, seen = endings[0].groups()
        seen_pages = [tuple(int(page) for page in pair.split()) for pair in seen.split(",") if pair.strip()]
        return int(status), (int(output_cp), int(input_cp)), seen_pages, lines


class ConsoleTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def script(self, name, content):
        Path(self.folder.name, name).write_bytes(content)
        return name

    def run_in_console(self, output_cp, input_cp, arguments):
        return ConsoleRun(self, output_cp, input_cp, arguments, self.folder.name)


class CodePagesAtEveryEnding(ConsoleTest):
    """A console in code page 850 shows the UTF-8 markers as themselves, and has
    both its pages back after each way a run can end."""

    def test_endings(self):
        cases = [
            ("normal end", [self.script("markers.vlq", MARKERS)], 0, MARKER_LINES),
            ("statement error", [self.script("bogus.vlq", MARKERS + b"bogus\n")], 1,
             MARKER_LINES + ["Unknown statement: bogus"]),
            ("front-end failure: no such file", ["missing.vlq"], 1, ["Error: file not found: missing.vlq"]),
            ("front-end failure: no argument", [], 1, None),
            ("unhandled-failure report", [self.script("number.vlq", MARKERS + b"let c = rin(zz, 1, 1)\n")], 1,
             MARKER_LINES + ["Error: unhandled exception: invalid float: zz [ValueError]"]),
        ]
        for name, arguments, want_status, want_lines in cases:
            with self.subTest(name):
                run = self.run_in_console(850, 850, arguments)
                run.started()
                status, pages, _, lines = run.finish()
                self.assertEqual(status, want_status, "\n".join(lines))
                self.assertEqual(pages, (850, 850), "\n".join(lines))
                if want_lines is None:
                    self.assertTrue(any(line.startswith("Usage: ") and line.endswith(" script.vlq") for line in lines),
                                    "\n".join(lines))
                else:
                    for line in want_lines:
                        self.assertIn(line, lines)


class InterruptAndPages(ConsoleTest):
    """Runs that wait for console input, so that the pages during the run are
    seen too; each ends with a Ctrl-C typed at the console."""

    def interrupted_run(self, output_cp, input_cp):
        run = self.run_in_console(output_cp, input_cp, ["CON"])
        run.started()
        run.reading()
        run.terminal.type(b'let a = rin(0, 1.0, 1)\r')
        run.terminal.type(b'text(a, "x")\r')
        run.wait_for_line(MARKER_LINES[0])
        run.terminal.type(b"\x03")
        status, pages, seen, lines = run.finish()
        self.assertEqual(status, 1, "\n".join(lines))
        self.assertIn("SIGINT: Interrupted by Ctrl-C.", lines)
        self.assertIn(MARKER_LINES[0], lines)
        # The line written before the interrupt is still there, above the message.
        self.assertLess(lines.index(MARKER_LINES[0]), lines.index("SIGINT: Interrupted by Ctrl-C."))
        return pages, seen, lines

    def test_ctrl_c_ends_the_run_and_restores_both_pages(self):
        pages, seen, lines = self.interrupted_run(850, 850)
        self.assertEqual(pages, (850, 850), "\n".join(lines))
        self.assertIn((65001, 65001), seen, "\n".join(lines))

    def test_only_the_input_page_is_switched_when_the_output_page_is_utf8(self):
        pages, seen, lines = self.interrupted_run(65001, 852)
        self.assertEqual(pages, (65001, 852), "\n".join(lines))
        self.assertIn((65001, 65001), seen, "\n".join(lines))
        self.assertEqual({output for output, _ in seen}, {65001}, "\n".join(lines))


def main():
    global WINE, HOST, VELTO
    parser = argparse.ArgumentParser()
    parser.add_argument("--wine", required=True, help="the shell-quoted command that starts a Windows program")
    parser.add_argument("--host", required=True)
    parser.add_argument("--velto", required=True)
    options, rest = parser.parse_known_args()
    WINE = options.wine
    HOST = str(Path(options.host).resolve())
    VELTO = str(Path(options.velto).resolve())
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
