#!/usr/bin/env python3
"""Runs velto against broken surroundings: output that cannot be written, a
stream in non-blocking mode, writes that fail in the middle of a run, a
script path that exists but cannot be opened, and a script whose read fails.

usage: faults.py --velto PATH [unittest options]
"""

import fcntl
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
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
        for script, status, message in ((self.ends, 0, b""), (self.fails, 1, b"Unknown statement: bogus\n")):
            with self.subTest(script=script.name):
                completed = subprocess.run(["sh", "-c", 'exec "$0" "$1" >&-', VELTO, str(script)],
                                           stdin=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=60)
                self.assertEqual((completed.returncode, completed.stderr), (status, message))

    def test_pipe_whose_reader_has_gone(self):
        def reader_gone():
            read_end, write_end = os.pipe()
            os.close(read_end)
            return write_end
        self.check(reader_gone)

    @unittest.skipUnless(Path("/dev/full").exists(), "needs /dev/full")
    def test_full_device(self):
        self.check(lambda: os.open("/dev/full", os.O_WRONLY))


def strace_works():
    """strace needs ptrace, which some containers refuse."""
    if shutil.which("strace") is None:
        return False
    probe = subprocess.run(["strace", "-f", "-o", "/dev/null", "true"], capture_output=True, timeout=60)
    return probe.returncode == 0


class NonBlockingOutput(unittest.TestCase):
    """A stream in non-blocking mode whose reader is slow still receives every byte: velto waits for
    room (without spinning) instead of giving lines up, and the status is the one the run would have had."""

    READER_DELAY = 1.0  # seconds before the reader starts to drain the pipe

    def run_into_slow_pipe(self, script, stream):
        """Runs the script with `stream` ("stdout" or "stderr") a non-blocking pipe that is read only
        after a delay; returns the status, all bytes that arrived and the child's CPU seconds."""
        read_end, write_end = os.pipe()
        flags = fcntl.fcntl(write_end, fcntl.F_GETFL)
        fcntl.fcntl(write_end, fcntl.F_SETFL, flags | os.O_NONBLOCK)
        received = []

        def drain():
            time.sleep(self.READER_DELAY)
            with os.fdopen(read_end, "rb") as reader:
                received.append(reader.read())

        reader = threading.Thread(target=drain)
        reader.start()
        with tempfile.TemporaryDirectory() as folder:
            path = Path(folder, "script.vlq")
            path.write_bytes(script)
            other = subprocess.DEVNULL
            child = subprocess.Popen([VELTO, str(path)], stdin=subprocess.DEVNULL,
                                     stdout=write_end if stream == "stdout" else other,
                                     stderr=write_end if stream == "stderr" else other)
            os.close(write_end)
            _, wait_status, usage = os.wait4(child.pid, 0)
            child.returncode = os.waitstatus_to_exitcode(wait_status)
        reader.join(timeout=60)
        return child.returncode, received[0], usage.ru_utime + usage.ru_stime

    def assert_little_cpu(self, seconds):
        # Spinning on the refused writes would burn about the whole reader delay.
        self.assertLess(seconds, self.READER_DELAY / 3)

    def test_standard_output(self):
        # 2,000 lines of 100 bytes and a few of 100 KB, which the pipe can take only in part.
        lines = [b"x" * 97] * 2000 + [b"y" * 100_000] * 3
        script = b"let a = rin(0, 0.2, 0)\n" + b"".join(b'text(a, "' + line + b'")\n' for line in lines)
        status, received, cpu = self.run_into_slow_pipe(script, "stdout")
        self.assertEqual(status, 0)
        self.assertTrue(received == b"".join(b"- " + line + b"\n" for line in lines),
                        f"{len(received)} bytes arrived")
        self.assert_little_cpu(cpu)

    def test_standard_error(self):
        # A statement error of 200 KB: the message, then its line feed.
        line = b"bogus" + b"z" * 200_000
        status, received, cpu = self.run_into_slow_pipe(line + b"\n", "stderr")
        self.assertEqual(status, 1)
        self.assertTrue(received == b"Unknown statement: " + line + b"\n", f"{len(received)} bytes arrived")
        self.assert_little_cpu(cpu)


@unittest.skipUnless(sys.platform.startswith("linux") and strace_works(), "needs strace and ptrace")
class FailingWrite(unittest.TestCase):
    """A write that fails in the middle of a run loses that line's bytes, never its line feed: the
    next line starts on a line of its own. The failure is injected with strace, binary unchanged."""

    LET = b"let a = rin(0, 0.8, 0)\n"
    LONG = b"w" * 70_000  # longer than the line buffer: written from where its pieces lie

    # (what, script, the system call and which of its calls fails, status, stdout, stderr). A line
    # that fits the line buffer goes out with write(2), a longer one and quit's message with writev(2),
    # and strace counts the calls of each on its own.
    CASES = [
        ("the second of three lines", LET + b'text(a, "first")\ntext(a, "second")\ntext(a, "third")\n',
         "write", 2, 0, b"** first\n\n** third\n", b""),
        ("a line after its empty line", b'let s = rin(30, 0.8, 0)\ntext(s, "one")\ntext(s, "two")\n',
         "write", 2, 0, b"\n\n\n** two\n", b""),
        # An empty line is only its line feed: nothing is left to end, and it is not tried again.
        ("an empty line", b'let s = rin(30, 0.8, 0)\ntext(s, "one")\n', "write", 1, 0, b"** one\n", b""),
        ("a line too long for the buffer", LET + b'text(a, "' + LONG + b'")\ntext(a, "after")\n',
         "writev", 1, 0, b"\n** after\n", b""),
        ("the message of a statement error", LET + b'text(a, "kept")\nbogus\n',
         "writev", 1, 1, b"** kept\n", b"\n"),
    ]

    # LeakSanitizer cannot run under ptrace and would fail a sanitized build's every case; its
    # leak checks run in every other test.
    UNDER_PTRACE = dict(os.environ, ASAN_OPTIONS=":".join(
        option for option in (os.environ.get("ASAN_OPTIONS"), "detect_leaks=0") if option))

    def test_cases(self):
        for what, script, call, nth, status, stdout, stderr in self.CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as folder:
                path = Path(folder, "script.vlq")
                path.write_bytes(script)
                completed = subprocess.run(
                    ["strace", "-f", "-o", "/dev/null", "-e", f"trace={call}",
                     "-e", f"inject={call}:error=EIO:when={nth}", VELTO, str(path)],
                    stdin=subprocess.DEVNULL, capture_output=True, timeout=60, env=self.UNDER_PTRACE)
                self.assertEqual(completed.returncode, status)
                self.assertEqual(completed.stdout, stdout)
                self.assertEqual(completed.stderr, stderr)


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
