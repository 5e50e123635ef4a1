#!/usr/bin/env python3
"""Runs velto against broken surroundings: output that cannot be written, a
script path that exists but cannot be opened, and a script whose read fails.

usage: faults.py --velto PATH [unittest options]
"""

import os
import re
import socket
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

VELTO = None

PRINTS_THEN_ENDS = b'let a = rin(0, 0.8, 0)\ntext(a, "one")\ntext(a, "two")\n'
PRINTS_THEN_FAILS = PRINTS_THEN_ENDS + b"bogus\n"
RAISE_SITE = r"[A-Za-z0-9_.]+(\(\d+\))? +"


def run(script_path, **streams):
    return subprocess.run([VELTO, str(script_path)], stdin=subprocess.DEVNULL, timeout=60, **streams)


class BrokenOutput(unittest.TestCase):
    """Lines that cannot be written are lost silently; the status is the one the run would have had."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.ends = Path(self.folder.name, "ends.vlq")
        self.ends.write_bytes(PRINTS_THEN_ENDS)
        self.fails = Path(self.folder.name, "fails.vlq")
        self.fails.write_bytes(PRINTS_THEN_FAILS)

    def tearDown(self):
        self.folder.cleanup()

    def check(self, make_stdout):
        for script, status, message in ((self.ends, 0, b""), (self.fails, 1, b"Unknown statement: bogus\n")):
            with self.subTest(script=script.name):
                stdout = make_stdout()
                try:
                    completed = run(script, stdout=stdout, stderr=subprocess.PIPE)
                finally:
                    os.close(stdout)
                self.assertEqual(completed.returncode, status)
                self.assertEqual(completed.stderr, message)

    def test_closed_standard_output(self):
        # The child starts with descriptor 1 closed (a shell's >&-).
        for script, status in ((self.ends, 0), (self.fails, 1)):
            with self.subTest(script=script.name):
                completed = subprocess.run(["sh", "-c", 'exec "$0" "$1" >&-', VELTO, str(script)],
                                           stdin=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=60)
                self.assertEqual(completed.returncode, status)

    def test_pipe_whose_reader_has_gone(self):
        def reader_gone():
            read_end, write_end = os.pipe()
            os.close(read_end)
            return write_end
        self.check(reader_gone)

    @unittest.skipUnless(Path("/dev/full").exists(), "needs /dev/full")
    def test_full_device(self):
        self.check(lambda: os.open("/dev/full", os.O_WRONLY))


def wait_until_asleep(pid, seconds=20):
    """Waits until the process sleeps (state S in /proc), or has ended."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            stat = Path(f"/proc/{pid}/stat").read_text()
        except OSError:
            return
        # The state follows the program's name, which is in parentheses.
        if stat[stat.rindex(")") + 2] in "SZ":
            return
        time.sleep(0.001)


class UnreadableScript(unittest.TestCase):
    """A script that exists but cannot be opened or read is a raised failure, reported in two lines."""

    def assert_report(self, completed, routine, message):
        self.assertEqual(completed.returncode, 1)
        self.assertEqual(completed.stdout, b"")
        lines = completed.stderr.split(b"\n")
        self.assertEqual(len(lines), 3, completed.stderr)
        self.assertRegex(lines[0].decode(), "^" + RAISE_SITE + re.escape(routine) + "$")
        self.assertEqual(lines[1], b"Error: unhandled exception: " + message + b" [IOError]")
        self.assertEqual(lines[2], b"")

    def test_socket_file_cannot_be_opened(self):
        # Permission bits do not stop root, but a UNIX socket exists and cannot be opened.
        with tempfile.TemporaryDirectory() as folder:
            path = Path(folder, "script.sock")
            server = socket.socket(socket.AF_UNIX)
            try:
                server.bind(str(path))
                completed = run(path, capture_output=True)
            finally:
                server.close()
            self.assert_report(completed, "open", b"cannot open: " + str(path).encode())

    @unittest.skipUnless(Path("/proc/self/mem").exists(), "needs /proc")
    def test_read_error(self):
        # /proc/self/mem opens, but reading at offset 0 (never mapped) fails with EIO.
        completed = run("/proc/self/mem", capture_output=True)
        self.assert_report(completed, "raiseEIO", b"errno: 5 `Input/output error`")

    def test_read_error_after_output(self):
        # The script is a terminal: velto reads the lines written to it and
        # runs them, then its next read fails with EIO once the terminal's
        # other side has gone. The output of those lines stays.
        try:
            controller, terminal = os.openpty()
        except OSError as error:
            self.skipTest(f"no pseudo-terminal: {error}")
        try:
            velto = subprocess.Popen([VELTO, os.ttyname(terminal)], stdin=subprocess.DEVNULL,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            os.write(controller, b'let a = rin(0, 0.8, 0)\ntext(a, "printed before")\n')
            # Once the line is out, velto goes on to its next read. It must be
            # asleep in that read when the other side goes: a read that
            # starts after the hang-up sees the end of the file instead.
            printed = velto.stdout.read(len(b"** printed before\n"))
            wait_until_asleep(velto.pid)
        finally:
            os.close(terminal)
            os.close(controller)
        rest, stderr = velto.communicate(timeout=60)
        completed = subprocess.CompletedProcess(velto.args, velto.returncode, rest, stderr)
        self.assertEqual(printed, b"** printed before\n")
        self.assert_report(completed, "raiseEIO", b"errno: 5 `Input/output error`")


if __name__ == "__main__":
    import velto_unittest
    velto_unittest.main(sys.modules[__name__])
