#!/usr/bin/env python3
"""Show that a terminal works as the script (`velto /dev/tty`): each line typed
runs as soon as Enter is pressed, before the next one is typed, and Ctrl-D at
the start of a line ends the input with status 0. POSIX only.

usage: tty_script.py --velto PATH [unittest options]
"""

import unittest

import velto_unittest
from terminal import Terminal

VELTO = None
TIMEOUT = 30

LET = b"let a = rin(60, 0.8, 1)\r"
PRINTED = "  ** x"  # after two empty lines


class TerminalAsScript(unittest.TestCase):
    def start(self):
        terminal = Terminal([VELTO, "/dev/tty"])
        self.addCleanup(terminal.close)
        return terminal

    def expect_line(self, terminal, line):
        if not terminal.wait_for_line(line, TIMEOUT):
            self.fail(f"no line {line!r} on the terminal:\n{terminal.text()}")

    def ended(self, terminal):
        status = terminal.wait(TIMEOUT)
        self.assertIsNotNone(status, f"velto did not end:\n{terminal.text()}")
        return status, terminal.lines()

    def test_each_line_runs_when_entered_and_ctrl_d_ends(self):
        terminal = self.start()
        terminal.type(LET)
        terminal.type(b'text(a, "x")\r')
        self.expect_line(terminal, PRINTED)
        terminal.type(b'text(a, "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80")\r')
        self.expect_line(terminal, "  ** \u00e9 \u20ac \U0001F600")
        terminal.type(b"\x04")
        status, lines = self.ended(terminal)
        self.assertEqual(status, 0, "\n".join(lines))
        # Typed lines are echoed, each followed by what it printed.
        self.assertEqual(lines, ['let a = rin(60, 0.8, 1)', 'text(a, "x")', "", "", PRINTED,
                                 'text(a, "\u00e9 \u20ac \U0001F600")', "", "", "  ** \u00e9 \u20ac \U0001F600"])

    def test_ctrl_d_inside_a_line_hands_it_over_and_a_second_one_ends(self):
        # The first Ctrl-D passes the bytes typed so far without a line end;
        # they become the last line once the second finds nothing more.
        terminal = self.start()
        terminal.type(LET)
        terminal.type(b'text(a, "last")\x04')
        terminal.type(b"\x04")
        status, lines = self.ended(terminal)
        self.assertEqual(status, 0, "\n".join(lines))
        self.assertEqual(lines[-1], "  ** last")

    def test_a_failing_line_ends_the_run_at_once(self):
        terminal = self.start()
        terminal.type(LET)
        terminal.type(b'text(a, "x")\r')
        self.expect_line(terminal, PRINTED)
        terminal.type(b"bogus\r")
        status, lines = self.ended(terminal)
        self.assertEqual(status, 1, "\n".join(lines))
        self.assertEqual(lines[-2:], ["bogus", "Unknown statement: bogus"])

    def test_ctrl_c_interrupts_a_run_waiting_for_input(self):
        terminal = self.start()
        terminal.type(LET)
        terminal.type(b'text(a, "x")\r')
        self.expect_line(terminal, PRINTED)
        terminal.type(b"\x03")
        status, lines = self.ended(terminal)
        self.assertEqual(status, 1, "\n".join(lines))
        self.assertEqual(lines[-2], PRINTED, "\n".join(lines))
        # The terminal echoes the Ctrl-C as "^C" in front of the message.
        self.assertTrue(lines[-1].endswith("SIGINT: Interrupted by Ctrl-C."), "\n".join(lines))


if __name__ == "__main__":
    velto_unittest.main(__import__(__name__))
