#!/usr/bin/env python3
"""Show that each handled signal, delivered from outside to a running velto,
ends the run with its one-line message on standard error and status 1, while
the line printed before it stays on standard output.

velto is kept running by a script that is a FIFO: the test writes two lines,
waits until the first printed line has arrived, sends the signal while velto
is blocked reading the next line, and holds the FIFO open until velto ends.
POSIX only: the signals go to the started process, so --velto must start
velto itself (or exec it, as env does), not run it under an emulator.

Usage: signals.py --velto "COMMAND PREFIX"
"""
import argparse
import os
import shlex
import signal
import subprocess
import sys
import tempfile
import time

SCRIPT = b'let a = rin(60, 0.8, 1)\ntext(a, "x")\n'
PRINTED = b"\n\n  ** x\n"  # 60 / 30 empty lines, the depth's indent and marker, x
TIMEOUT = 10.0

CASES = [
    (signal.SIGINT, b"SIGINT: Interrupted by Ctrl-C.\n"),
    (signal.SIGSEGV, b"SIGSEGV: Illegal storage access. (Attempt to read from nil?)\n"),
    (signal.SIGABRT, b"SIGABRT: Abnormal termination.\n"),
    (signal.SIGFPE, b"SIGFPE: Arithmetic error.\n"),
    (signal.SIGILL, b"SIGILL: Illegal operation.\n"),
]


def open_writer(fifo, process):
    """Opens the FIFO for writing once velto has opened it for reading."""
    deadline = time.monotonic() + TIMEOUT
    while True:
        try:
            return os.open(fifo, os.O_WRONLY | os.O_NONBLOCK)
        except OSError:  # ENXIO: no reader yet
            if process.poll() is not None:
                raise RuntimeError(f"velto ended before it opened the script (status {process.returncode})")
            if time.monotonic() > deadline:
                raise RuntimeError("velto did not open the script")
            time.sleep(0.01)


def wait_for_output(path, want):
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        with open(path, "rb") as stream:
            if stream.read() == want:
                return True
        time.sleep(0.01)
    return False


def run_case(command, number, message, folder):
    fifo = os.path.join(folder, "script.vlq")
    os.mkfifo(fifo)
    stdout_path = os.path.join(folder, "stdout")
    stderr_path = os.path.join(folder, "stderr")
    with open(stdout_path, "wb") as stdout, open(stderr_path, "wb") as stderr:
        process = subprocess.Popen(command + [fifo], stdin=subprocess.DEVNULL, stdout=stdout, stderr=stderr)
    writer = None
    try:
        writer = open_writer(fifo, process)
        os.write(writer, SCRIPT)
        if not wait_for_output(stdout_path, PRINTED):
            return ["the first line did not arrive before the signal"]
        process.send_signal(number)
        status = process.wait(timeout=TIMEOUT)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        if writer is not None:
            os.close(writer)
    with open(stdout_path, "rb") as stream:
        out = stream.read()
    with open(stderr_path, "rb") as stream:
        err = stream.read()
    problems = []
    if status != 1:
        problems.append(f"status {status}, want 1")
    if err != message:
        problems.append(f"stderr {err!r}, want {message!r}")
    if out != PRINTED:
        problems.append(f"stdout {out!r}, want {PRINTED!r}")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--velto", required=True, help="command that starts velto, split like a shell does")
    args = parser.parse_args()
    command = shlex.split(args.velto)

    passed = failed = 0
    for number, message in CASES:
        with tempfile.TemporaryDirectory(prefix="velto-signal-") as folder:
            try:
                problems = run_case(command, number, message, folder)
            except (RuntimeError, subprocess.TimeoutExpired) as error:
                problems = [str(error)]
        name = signal.Signals(number).name
        if problems:
            failed += 1
            print(f"FAIL {name}: " + "; ".join(problems))
        else:
            passed += 1
            print(f"ok   {name}")
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
