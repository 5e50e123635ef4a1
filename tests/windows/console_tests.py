#!/usr/bin/env python3
"""Show that velto.exe behaves in a real Windows console: the code pages it
switches to UTF-8 for the run are back at every ending, its markers show as
the characters they are, a Ctrl-C typed at the console ends the run with its
message, and a Ctrl+Break ends it as it ends any console program, but with
the pages back.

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
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "e2e"))
from program_run import SILENT_START_RETRIES  # noqa: E402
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


class Ending:
    """How a run ended, as console_host reported it, and what the console showed."""

    def __init__(self, status, pages, seen, lines, shown):
        self.status = status
        self.pages = pages  # (output, input) after the run
        self.seen = seen  # the (output, input) pairs sampled during it
        self.lines = lines
        self.shown = shown  # for failure messages


class ConsoleRun:
    """velto.exe with the given arguments, under console_host in a new console."""

    def __init__(self, test, output_cp, input_cp, arguments, folder, output_file=None, break_file=None):
        self.test = test
        self.start_line = f"console_host: pages {output_cp} {input_cp}"
        self.output_file = output_file
        self.break_file = break_file
        options = ["--output", output_file.name] if output_file else []
        options += ["--break-on", break_file.name] if break_file else []
        self.argv = shlex.split(WINE) + [HOST] + options + [str(output_cp), str(input_cp), VELTO] + arguments
        self.folder = folder
        self.start()

    def start(self):
        # Ctrl+Z goes to the console as the key it is on Windows. A Ctrl-C
        # stays the pseudo-terminal's interrupt, which wine hands to each
        # program of the console as a console Ctrl-C, on a thread of its own.
        self.terminal = Terminal(self.argv, cwd=self.folder, suspend_key=False)
        self.test.addCleanup(self.terminal.close)

    def shown(self):
        """The console's screen and the bytes it was drawn from, for failure messages."""
        return f"screen:\n{self.terminal.text()}\nbytes: {bytes(self.terminal.raw)!r}"

    def started(self):
        """Waits until the host has set the pages (and read them back as asked).
        Now and then wine ends a start at once with nothing drawn (see
        program_run): the host, whose first line comes before it starts velto,
        has not run then, so such a start is made again, twice at most, and
        said on standard output."""
        for attempt in range(SILENT_START_RETRIES + 1):
            if self.terminal.wait_for_line(self.start_line, START_TIMEOUT):
                return
            status = self.terminal.wait(STEP_TIMEOUT)
            if attempt == SILENT_START_RETRIES or status is None or self.terminal.raw:
                break
            print(f"note: wine ended the console host at once with status {status} and nothing drawn; started again",
                  flush=True)
            self.start()
        self.test.fail(f"the console did not start with its pages set\n{self.shown()}")

    def reading(self):
        """Waits until velto reads the console, so that what is typed reaches it as typed."""
        if not self.terminal.wait_for_raw_mode(START_TIMEOUT):
            self.test.fail(f"velto did not start reading the console\n{self.shown()}")

    def type(self, keys):
        self.terminal.type(keys)

    def send_ctrl_break(self):
        """Has the host deliver a Ctrl+Break to velto."""
        self.break_file.touch()

    def wait_for_output(self, want):
        """Waits until velto's standard output (sent to a file) holds exactly `want`."""
        deadline = time.monotonic() + STEP_TIMEOUT
        while time.monotonic() < deadline:
            if self.output_file.exists() and self.output_file.read_bytes() == want:
                return
            time.sleep(0.05)
        got = self.output_file.read_bytes() if self.output_file.exists() else None
        self.test.fail(f"standard output is {got!r}, not {want!r}\n{self.shown()}")

    def wait_for_line(self, line):
        if not self.terminal.wait_for_line(line, STEP_TIMEOUT):
            self.test.fail(f"no line {line!r} on the console\n{self.shown()}")

    def finish(self):
        if self.terminal.wait(START_TIMEOUT) is None:
            self.test.fail(f"the run did not end\n{self.shown()}")
        lines = self.terminal.lines()
        endings = [match for match in map(EXIT_LINE.fullmatch, lines) if match]
        self.test.assertEqual(len(endings), 1, self.shown())
        status, output_cp, input_cp, seen = endings[0].groups()
        seen_pages = [tuple(int(page) for page in pair.split()) for pair in seen.split(",") if pair.strip()]
        return Ending(int(status), (int(output_cp), int(input_cp)), seen_pages, lines, self.shown())


class ConsoleTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def script(self, name, content):
        Path(self.folder.name, name).write_bytes(content)
        return name

    def run_in_console(self, output_cp, input_cp, arguments, output_file=None, break_file=None):
        return ConsoleRun(self, output_cp, input_cp, arguments, self.folder.name, output_file, break_file)


class CodePagesAtEveryEnding(ConsoleTest):
    """A console in code page 850 shows the UTF-8 markers as themselves (read
    in 850 their bytes would show as other characters), and has both its
    pages back after each way a run can end."""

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
                ending = run.finish()
                self.assertEqual(ending.status, want_status, ending.shown)
                self.assertEqual(ending.pages, (850, 850), ending.shown)
                if want_lines is None:
                    usage = [line for line in ending.lines if line.startswith("Usage: ") and line.endswith(" script.vlq")]
                    self.assertTrue(usage, ending.shown)
                else:
                    for line in want_lines:
                        self.assertIn(line, ending.lines, ending.shown)


class InterruptAndPages(ConsoleTest):
    """Runs that wait for console input, so that the pages during the run are
    seen too; each ends with a Ctrl-C typed at the console, or a Ctrl+Break."""

    def waiting_run(self, output_cp, input_cp, break_file=None):
        """A run that has printed a line and waits for the next."""
        run = self.run_in_console(output_cp, input_cp, ["CON"], break_file=break_file)
        run.started()
        run.reading()
        run.type(b"let a = rin(0, 1.0, 1)\r")
        run.type(b'text(a, "x")\r')
        run.wait_for_line(MARKER_LINES[0])
        return run

    def interrupted_run(self, output_cp, input_cp):
        run = self.waiting_run(output_cp, input_cp)
        run.type(b"\x03")
        ending = run.finish()
        self.assertEqual(ending.status, 1, ending.shown)
        # The line written before the interrupt is still there, above the message.
        self.assertIn("SIGINT: Interrupted by Ctrl-C.", ending.lines, ending.shown)
        self.assertIn(MARKER_LINES[0], ending.lines, ending.shown)
        self.assertLess(ending.lines.index(MARKER_LINES[0]), ending.lines.index("SIGINT: Interrupted by Ctrl-C."),
                        ending.shown)
        return ending

    def test_ctrl_c_ends_the_run_and_restores_both_pages(self):
        ending = self.interrupted_run(850, 850)
        self.assertEqual(ending.pages, (850, 850), ending.shown)
        self.assertIn((65001, 65001), ending.seen, ending.shown)

    def test_only_the_input_page_is_switched_when_the_output_page_is_utf8(self):
        ending = self.interrupted_run(65001, 852)
        self.assertEqual(ending.pages, (65001, 852), ending.shown)
        self.assertIn((65001, 65001), ending.seen, ending.shown)
        self.assertEqual({output for output, _ in ending.seen}, {65001}, ending.shown)

    def test_ctrl_break_ends_the_run_as_the_system_does_with_both_pages_back(self):
        # Ctrl+Break is no signal velto handles: no message, and the status
        # the system gives a console program it ends (STATUS_CONTROL_C_EXIT).
        run = self.waiting_run(850, 850, Path(self.folder.name, "break"))
        run.send_ctrl_break()
        ending = run.finish()
        self.assertFalse([line for line in ending.lines if line.startswith("console_host: cannot")], ending.shown)
        self.assertEqual(ending.status, 0xC000013A, ending.shown)
        self.assertEqual(ending.pages, (850, 850), ending.shown)
        self.assertIn((65001, 65001), ending.seen, ending.shown)
        self.assertNotIn("SIGINT: Interrupted by Ctrl-C.", ending.lines, ending.shown)


class ConsoleAsScript(ConsoleTest):
    """`velto.exe CON`: lines typed at the console run as soon as Enter is
    pressed, whatever characters they hold, and a Ctrl+Z ends the input.
    velto's standard output goes to a file, where its bytes can be checked
    exactly (wine's console draws a character outside the BMP as two
    replacement characters)."""

    def typed_run(self):
        output = Path(self.folder.name, "stdout")
        run = self.run_in_console(850, 850, ["CON"], output)
        run.started()
        run.reading()
        run.type(b"let a = rin(0, 0.5, 0)\r")
        return run

    def test_typed_lines_run_as_typed_and_ctrl_z_ends_the_input(self):
        run = self.typed_run()
        run.type('text(a, "\u00e9 \u20ac \U0001F600")\r'.encode())
        printed = "\u2022 \u00e9 \u20ac \U0001F600\n".encode()
        run.wait_for_output(printed)
        # The next line is typed only once the one before has printed.
        run.type(b'text(a, "next")\r')
        printed += "\u2022 next\n".encode()
        run.wait_for_output(printed)
        run.type(b"\x1a\r")
        ending = run.finish()
        self.assertEqual(ending.status, 0, ending.shown)
        self.assertEqual(ending.pages, (850, 850), ending.shown)
        self.assertEqual(run.output_file.read_bytes(), printed)

    def test_ctrl_z_inside_a_line_makes_it_the_last(self):
        run = self.typed_run()
        run.type(b'text(a, "last")\x1atext(a, "never")\r')
        ending = run.finish()
        self.assertEqual(ending.status, 0, ending.shown)
        self.assertEqual(ending.pages, (850, 850), ending.shown)
        self.assertEqual(run.output_file.read_bytes(), "\u2022 last\n".encode())

    def test_blank_lines_and_comments_then_ctrl_z(self):
        run = self.typed_run()
        run.type(b"\r")
        run.type(b"  # a comment\r")
        run.type(b"\x1a\r")
        ending = run.finish()
        self.assertEqual(ending.status, 0, ending.shown)
        self.assertEqual(run.output_file.read_bytes(), b"")

    def test_a_failing_line_ends_the_run_at_once(self):
        run = self.typed_run()
        run.type(b'text(a, "x")\r')
        run.wait_for_output("\u2022 x\n".encode())
        run.type(b"bogus\r")
        ending = run.finish()
        self.assertEqual(ending.status, 1, ending.shown)
        self.assertEqual(ending.pages, (850, 850), ending.shown)
        self.assertIn("Unknown statement: bogus", ending.lines, ending.shown)

    def test_a_failed_console_read_is_an_io_error(self):
        # The console's screen buffer has a console mode too, but takes no reads.
        run = self.run_in_console(850, 850, ["CONOUT$"])
        run.started()
        ending = run.finish()
        self.assertEqual(ending.status, 1, ending.shown)
        self.assertEqual(ending.pages, (850, 850), ending.shown)
        report = [line for line in ending.lines if line.startswith("Error: unhandled exception: ")]
        self.assertEqual(len(report), 1, ending.shown)
        self.assertRegex(report[0], r"^Error: unhandled exception: error: [1-9][0-9]* `[^`]+` \[IOError\]$")
        site = ending.lines[ending.lines.index(report[0]) - 1]
        self.assertRegex(site, r"^[A-Za-z0-9_.]+(\(\d+\))? +raiseEIO$")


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
