"""A program run in a pseudo-terminal, for the tests that need a real
terminal or console: what it writes is kept both as raw bytes and as the
screen a terminal would show, and keys are typed into it.

The screen is what a terminal makes of the bytes: wine's console draws its
text with cursor movements and erasures (a space may come as "erase, move
right"), so tests compare the screen, not the raw stream. Only what a line
terminal and wine's console send is understood; every character takes one
cell, and the window is made tall and wide enough that nothing scrolls or
wraps.
"""

import codecs
import errno
import fcntl
import os
import pty
import re
import signal
import struct
import termios
import threading
import time

ROWS = 200
COLUMNS = 250

# Control sequences: CSI with parameters, OSC up to BEL or ST, and any other
# two-byte escape.
CONTROL = re.compile(r"\x1b\[([0-9;?]*)([ -/]*)([@-~])|\x1b\][^\x07\x1b]*(?:\x07|\x1b\\)|\x1b[@-Z\\-_]")


class Screen:
    """The cells a terminal would show, fed with decoded text."""

    def __init__(self):
        self.rows = [[]]
        self.row = 0
        self.column = 0
        self.pending = ""

    def _line(self):
        while len(self.rows) <= self.row:
            self.rows.append([])
        return self.rows[self.row]

    def _put(self, character):
        line = self._line()
        while len(line) < self.column:
            line.append(" ")
        if self.column < len(line):
            line[self.column] = character
        else:
            line.append(character)
        self.column += 1

    def _erase_line(self, mode):
        line = self._line()
        if mode == 0:
            del line[self.column:]
        elif mode == 1:
            for i in range(min(self.column + 1, len(line))):
                line[i] = " "
        else:
            line.clear()

    def _control(self, parameters, final):
        private = parameters.startswith("?")
        numbers = [int(p) if p else None for p in parameters.lstrip("?").split(";")]
        first = numbers[0] if numbers[0] is not None else None
        count = first if first else 1
        if private or final in "mhlnrtsu":
            return
        if final == "C":
            self.column += count
        elif final == "D":
            self.column = max(0, self.column - count)
        elif final == "A":
            self.row = max(0, self.row - count)
        elif final == "B":
            self.row += count
        elif final == "G":
            self.column = count - 1
        elif final == "d":
            self.row = count - 1
        elif final in "Hf":
            row = numbers[0] if numbers and numbers[0] else 1
            column = numbers[1] if len(numbers) > 1 and numbers[1] else 1
            self.row, self.column = row - 1, column - 1
        elif final == "K":
            self._erase_line(first or 0)
        elif final == "X":
            line = self._line()
            for i in range(self.column, min(self.column + count, len(line))):
                line[i] = " "
        elif final == "J":
            if (first or 0) == 0:
                del self._line()[self.column:]
                del self.rows[self.row + 1:]
            else:
                self.rows = [[] for _ in range(self.row + 1)]

    def feed(self, text):
        text = self.pending + text
        self.pending = ""
        at = 0
        while at < len(text):
            character = text[at]
            if character == "\x1b":
                match = CONTROL.match(text, at)
                if match is None:
                    # Cut off at the end of what has arrived: wait for the rest.
                    if len(text) - at < 64:
                        self.pending = text[at:]
                        return
                    at += 1
                    continue
                if match.group(3) is not None:
                    self._control(match.group(1), match.group(3))
                at = match.end()
                continue
            if character == "\r":
                self.column = 0
            elif character == "\n":
                self.row += 1
            elif character == "\b":
                self.column = max(0, self.column - 1)
            elif character == "\t":
                self.column = (self.column // 8 + 1) * 8
            elif character >= " " and character != "\x7f":
                self._put(character)
            at += 1

    def lines(self):
        """The screen's lines, trailing blanks removed, without the empty lines at the bottom."""
        lines = ["".join(row).rstrip(" ") for row in self.rows]
        while lines and not lines[-1]:
            lines.pop()
        return lines


class Terminal:
    """Runs argv in a new pseudo-terminal with the given environment.

    With suspend_key false a Ctrl-Z (Ctrl+Z) does not suspend the program: it
    reaches it as the character 26, as it reaches a program at a Windows
    console. Ctrl-C still interrupts."""

    def __init__(self, argv, env=None, cwd=None, suspend_key=True):
        self.raw = bytearray()
        self.screen = Screen()
        self.decoder = codecs.getincrementaldecoder("utf-8")("replace")
        self.lock = threading.Condition()
        self.closed = False
        self.status = None
        pid, fd = pty.fork()
        if pid == 0:
            try:
                fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
                if not suspend_key:
                    attributes = termios.tcgetattr(0)
                    attributes[6][termios.VSUSP] = b"\0"  # the key disabled
                    termios.tcsetattr(0, termios.TCSANOW, attributes)
                if cwd is not None:
                    os.chdir(cwd)
                os.execvpe(argv[0], argv, env if env is not None else os.environ)
            finally:
                os._exit(127)
        self.pid = pid
        self.fd = fd
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        while True:
            try:
                data = os.read(self.fd, 65536)
            except OSError as error:
                if error.errno == errno.EINTR:
                    continue
                data = b""  # EIO: every holder of the terminal's other end has gone
            with self.lock:
                if not data:
                    self.closed = True
                    self.lock.notify_all()
                    return
                self.raw += data
                self.screen.feed(self.decoder.decode(data))
                self.lock.notify_all()

    def lines(self):
        with self.lock:
            return self.screen.lines()

    def text(self):
        return "\n".join(self.lines())

    def wait_for(self, predicate, timeout):
        """Waits until predicate(screen lines) holds; True if it did in time."""
        deadline = time.monotonic() + timeout
        with self.lock:
            while not predicate(self.screen.lines()):
                left = deadline - time.monotonic()
                if left <= 0 or self.closed:
                    return predicate(self.screen.lines())
                self.lock.wait(min(left, 0.2))
            return True

    def wait_for_line(self, line, timeout):
        return self.wait_for(lambda lines: line in lines, timeout)

    def wait_for_raw_mode(self, timeout):
        """Waits until the program has taken the terminal out of line mode; True if in time.
        wine's console does that once a program first asks it for input: keys typed
        before then are echoed and turned into line feeds by the line discipline, and
        the console no longer sees the Enter key in them."""
        deadline = time.monotonic() + timeout
        while termios.tcgetattr(self.fd)[3] & termios.ICANON:
            if time.monotonic() > deadline or self.closed:
                return False
            time.sleep(0.02)
        return True

    def type(self, keys):
        os.write(self.fd, keys)

    def wait(self, timeout):
        """The exit status of the program once it has ended and the terminal has gone
        quiet, or None if it did not end in time."""
        deadline = time.monotonic() + timeout
        while self.status is None:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.status = os.waitstatus_to_exitcode(status)
                break
            if time.monotonic() > deadline:
                return None
            time.sleep(0.02)
        # What the program's helpers still had to draw arrives once they go.
        with self.lock:
            while not self.closed and time.monotonic() < deadline:
                self.lock.wait(0.2)
        return self.status

    def close(self):
        """Ends whatever still runs in the terminal's session and releases it."""
        if self.status is None:
            try:
                os.killpg(self.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            os.waitpid(self.pid, 0)
            self.status = -signal.SIGKILL
        # The reader ends once the last holder of the other end has gone;
        # only then is the descriptor free to close.
        self.reader.join(timeout=10)
        if not self.reader.is_alive():
            os.close(self.fd)
