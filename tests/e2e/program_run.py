"""Starting a program under test and collecting what it wrote.

The streams are files, not pipes: under wine a helper process may inherit them
and outlive the program, and whoever waits for a pipe's end waits for it too.

Under wine, on a prefix made moments before, a start now and then ends at
once with status 1 and nothing written (about one differential run of 225
starts in ten, wine64 itself gone after 0.01 s). velto and velto-check never end
with status 1 without their text, so under an emulator such a start is made
again, twice at most, and said on standard output; a program that really ends
so still does it on the last start, and its case fails as it should.
"""

import subprocess
import tempfile
from typing import Optional

SILENT_START_RETRIES = 2


def run_on_files(command: list, cwd=None, stdin: Optional[bytes] = None, timeout: float = 60,
                 emulated: bool = False) -> subprocess.CompletedProcess:
    """Runs command in cwd with stdin as its input (None: /dev/null)."""
    completed = run_once(command, cwd, stdin, timeout)
    for _ in range(SILENT_START_RETRIES if emulated else 0):
        if not ended_silently(completed):
            break
        print(f"note: the emulator ended `{' '.join(command[-2:])}` at once with status 1 and nothing written;"
              " started again", flush=True)
        completed = run_once(command, cwd, stdin, timeout)
    return completed


def ended_silently(completed: subprocess.CompletedProcess) -> bool:
    return completed.returncode == 1 and not completed.stdout and not completed.stderr


def run_once(command: list, cwd, stdin: Optional[bytes], timeout: float) -> subprocess.CompletedProcess:
    with tempfile.TemporaryFile() as given, tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        if stdin is not None:
            given.write(stdin)
            given.seek(0)
        status = subprocess.run(command, cwd=cwd, stdin=subprocess.DEVNULL if stdin is None else given,
                                stdout=out, stderr=err, timeout=timeout).returncode
        out.seek(0)
        err.seek(0)
        return subprocess.CompletedProcess(command, status, out.read(), err.read())
