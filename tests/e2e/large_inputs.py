#!/usr/bin/env python3
"""Runs velto on large inputs: a 100 MB script, a script of one 50 MB line and a
million distinct names. Each run must give exactly the expected output, and its
memory must stay bounded: a script is streamed, never held whole.

usage: large_inputs.py --velto PATH [unittest options]
"""

import hashlib
import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

VELTO = None
MIB = 1024 * 1024


def run_measured(script: Path):
    """Runs velto with standard output in a file; returns (status, stdout digest, stderr, peak RSS bytes)."""
    with tempfile.TemporaryFile() as stdout, tempfile.TemporaryFile() as stderr:
        process = subprocess.Popen([VELTO, str(script)], stdin=subprocess.DEVNULL, stdout=stdout, stderr=stderr)
        _, status, usage = os.wait4(process.pid, 0)
        process.returncode = os.waitstatus_to_exitcode(status)
        stdout.seek(0)
        digest = hashlib.sha256()
        for block in iter(lambda: stdout.read(MIB), b""):
            digest.update(block)
        stderr.seek(0)
        return process.returncode, digest.hexdigest(), stderr.read(), usage.ru_maxrss * 1024


class LargeInputs(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.script = Path(self.folder.name, "large.vlq")

    def tearDown(self):
        self.folder.cleanup()

    def test_hundred_megabyte_script_is_streamed(self):
        header = b'let item = rin(30, 0.7, 1)\nlet note = rin(0, 0.2, 0)\n'
        block = b'text(item, "an ordinary line of a long script")\n# a comment line\ntext(note, "x")\n'
        repeats = 100 * MIB // len(block)
        expected = hashlib.sha256()
        one = b'\n  ** an ordinary line of a long script\n- x\n'
        with self.script.open("wb") as script:
            script.write(header)
            chunk = block * 1000
            expected_chunk = one * 1000
            for _ in range(repeats // 1000):
                script.write(chunk)
                expected.update(expected_chunk)
        status, digest, stderr, peak = run_measured(self.script)
        self.assertEqual((status, stderr), (0, b""))
        self.assertEqual(digest, expected.hexdigest())
        self.assertLess(peak, 32 * MIB, "memory grows with the length of the script")

    def test_one_fifty_megabyte_line(self):
        content = b"0123456789abcdef" * (50 * MIB // 16)
        self.script.write_bytes(b'let big = rin(0, 1, 0)\ntext(big, "' + content + b'")\n')
        status, digest, stderr, peak = run_measured(self.script)
        self.assertEqual((status, stderr), (0, b""))
        self.assertEqual(digest, hashlib.sha256(b"\xe2\x9c\xa8 " + content + b"\n").hexdigest())
        self.assertLess(peak, 4 * len(content), "a long line is copied more often than it needs")

    def test_million_distinct_names_each_retrievable(self):
        count = 1_000_000
        # Every record differs from its neighbours, so a lookup that finds the wrong name shows.
        emphasis = (b"1", b"0.7", b"0.4", b"0")
        markers = (b"\xe2\x9c\xa8 ", b"** ", b"\xe2\x80\xa2 ", b"- ")
        with self.script.open("wb") as script:
            script.writelines(b"let n%d = rin(0, %s, %d)\n" % (i, emphasis[i % 4], i % 3) for i in range(count))
            script.writelines(b'text(n%d, "%d")\n' % (i, i) for i in range(count - 1, -1, -1))
        expected = hashlib.sha256()
        for i in range(count - 1, -1, -1):
            expected.update(b"  " * (i % 3) + markers[i % 4] + b"%d\n" % i)
        status, digest, stderr, _ = run_measured(self.script)
        self.assertEqual((status, stderr), (0, b""))
        self.assertEqual(digest, expected.hexdigest())


if __name__ == "__main__":
    import velto_unittest
    velto_unittest.main(sys.modules[__name__])
