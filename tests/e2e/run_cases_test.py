#!/usr/bin/env python3
"""Tests of the case runner itself: that the grouped form hands velto and the
comparison the exact bytes it spells, that it refuses what would hide bytes,
and that a wrong expectation or a stale exception fails the run. A runner
that passed everything would leave every end-to-end case without force.

usage: run_cases_test.py --velto PATH [unittest options]
"""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import program_run  # noqa: E402
import run_cases  # noqa: E402
import velto_unittest  # noqa: E402

VELTO = None
RUNNER = Path(run_cases.__file__).resolve()


class Fixture(unittest.TestCase):
    """A scratch cases folder, filled by each test."""

    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.root = Path(self.scratch.name, "cases")
        self.root.mkdir()

    def tearDown(self):
        self.scratch.cleanup()

    def write(self, relative: str, data: bytes) -> Path:
        path = self.root / relative
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
        return path

    def run_runner(self, *options):
        return subprocess.run([sys.executable, str(RUNNER), "--velto", VELTO, *options, str(self.root)],
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=120)


class Escapes(unittest.TestCase):
    def test_each_escape_stands_for_its_byte(self):
        cases = [
            (rb"a\tb", b"a\tb\n"),
            (rb"\r", b"\r\n"),
            (rb"x\0y", b"x\0y\n"),
            (rb"ends in\s", b"ends in \n"),
            (rb"back\\slash", b"back\\slash\n"),
            (rb"\x00\x1A\xef\xBB\xBF", b"\x00\x1a\xef\xbb\xbf\n"),
            (b"no line feed\\", b"no line feed"),
            (b"a backslash, then the line feed\\\\", b"a backslash, then the line feed\\\n"),
            (b"", b"\n"),
            (b"\\", b""),
        ]
        for line, want in cases:
            with self.subTest(line=line):
                self.assertEqual(run_cases.unescape_line(line, "here"), want)

    def test_unknown_or_short_escapes_are_refused(self):
        for line in (rb"\q", rb"\x4", rb"\x4g", rb"\n", rb"\ "):
            with self.subTest(line=line):
                with self.assertRaises(run_cases.FormatError):
                    run_cases.unescape_line(line, "here")


class GroupedForm(Fixture):
    def parse(self, text: bytes):
        return run_cases.grouped_cases(self.root, self.write("feature/group.cases", text))

    def test_sections_keep_exact_bytes(self):
        [case] = self.parse(b"# A comment about the group.\n\n"
                            b"=== exact: Bodies keep their empty lines and escapes.\n"
                            b"--- args\n\n{script}\n"
                            b"--- script\nlet a = rin(0,0,0)\\rtext(a, \"x\")\\r\\\n"
                            b"--- stdout\n\n\n  * x\\s\n"
                            b"--- stderr\n@raise-site parseInt\n"
                            b"--- status 3\n\n\n")
        self.assertEqual(case.label, "feature/exact")
        self.assertEqual(case.args, b"\n{script}\n")
        self.assertEqual(case.script, b'let a = rin(0,0,0)\rtext(a, "x")\r')
        self.assertEqual(case.stdout, b"\n\n  * x \n")
        self.assertEqual(case.stderr, b"@raise-site parseInt\n")
        self.assertEqual(case.status, 3)

    def test_an_empty_section_is_empty_and_a_missing_one_expects_nothing(self):
        [case] = self.parse(b"=== empty: An empty script.\n--- script\n--- status 0\n")
        self.assertEqual((case.script, case.args, case.stdout, case.stderr), (b"", None, b"", b""))

    def test_what_would_hide_or_lose_bytes_is_refused(self):
        good = b"=== ok: A case.\n--- script\nlet a = rin(0, 0, 0)\n--- status 0\n"
        broken = {
            "raw tab": good.replace(b"rin(0, 0", b"rin(0,\t0"),
            "raw CR": good.replace(b"0)\n", b"0)\r\n"),
            "raw NUL": good.replace(b"let a", b"let\0a"),
            "trailing space": good.replace(b"0)\n", b"0) \n"),
            "no final line feed": good[:-1],
            "no status line": good.replace(b"--- status 0\n", b""),
            "section after the status": good + b"--- stdout\n",
            "line after the status": good + b"stray\n",
            "misspelt marker": good.replace(b"--- script", b"--- scrpit"),
            "status without number": good.replace(b"status 0", b"status"),
            "header without sentence": good.replace(b"A case.", b""),
            "header of two sentences": good.replace(b"A case.", b"A case. Another one."),
            "header without full stop": good.replace(b"A case.", b"A case"),
            "neither script nor arguments": b"=== bare: Nothing to run.\n--- stdout\nx\n--- status 0\n",
            "second script": good.replace(b"--- status", b"--- script\n--- status"),
            "section before any case": b"--- script\n" + good,
            "text before any case": b"not a comment\n" + good,
            "unknown escape": good.replace(b"rin(", b"rin\\q("),
        }
        self.parse(good)
        for problem, text in broken.items():
            with self.subTest(problem=problem):
                with self.assertRaises(run_cases.FormatError):
                    self.parse(text)


class WholeRuns(Fixture):
    PASSING = (b"=== prints: One line is printed.\n"
               b"--- script\nlet a = rin(0, 0.8, 0)\ntext(a, \"x\\0y\")\\\n"
               b"--- stdout\n** x\\0y\n"
               b"--- status 0\n\n"
               b"=== fails: An unknown line ends the run.\n"
               b"--- script\nbogus\n"
               b"--- stderr\nUnknown statement: bogus\n"
               b"--- status 1\n")

    def test_passing_cases_pass_and_the_closing_line_counts_them(self):
        self.write("feature/group.cases", self.PASSING)
        self.write("feature/single.vlq", b"# A file case beside the group.\n")
        completed = self.run_runner()
        self.assertEqual(completed.returncode, 0, completed.stdout)
        self.assertTrue(completed.stdout.endswith(b"3 passed, 0 failed, 0 skipped\n"), completed.stdout)

    def test_one_byte_off_in_any_expectation_fails(self):
        changes = {
            "stdout": (b"** x\\0y\n", b"** x\\0z\n"),
            "stderr": (b"bogus\n--- status", b"bogus\\s\n--- status"),
            "status": (b"--- status 1", b"--- status 0"),
            "script": (b"--- script\nbogus\n", b"--- script\nbogus2\n"),
        }
        for what, (old, new) in changes.items():
            with self.subTest(what=what):
                self.write("feature/group.cases", self.PASSING.replace(old, new, 1))
                completed = self.run_runner()
                self.assertEqual(completed.returncode, 1, completed.stdout)
                self.assertIn(b"FAIL feature/", completed.stdout)
                self.assertTrue(completed.stdout.endswith(b"1 passed, 1 failed, 0 skipped\n"), completed.stdout)

    def test_a_refused_file_fails_the_run(self):
        self.write("feature/group.cases", self.PASSING.replace(b"bogus\n--- stderr", b"bogus \n--- stderr"))
        completed = self.run_runner()
        self.assertEqual(completed.returncode, 1)
        self.assertIn(b"ends in a space", completed.stdout)
        self.assertTrue(completed.stdout.endswith(b"0 passed, 1 failed, 0 skipped\n"), completed.stdout)

    def test_a_file_case_without_its_header_fails_the_run(self):
        self.write("feature/group.cases", self.PASSING)
        self.write("feature/headless.args", b"headless.vlq\n")
        completed = self.run_runner()
        self.assertEqual(completed.returncode, 1)
        self.assertIn(b"headless.args: the case does not open", completed.stdout)

    def test_a_name_taken_twice_in_a_folder_fails_the_run(self):
        self.write("feature/group.cases", self.PASSING)
        self.write("feature/prints.vlq", b"# The same name as a grouped case.\n")
        completed = self.run_runner()
        self.assertEqual(completed.returncode, 1)
        self.assertIn(b"the case name feature/prints is taken", completed.stdout)

    def test_exceptions_skip_named_cases_and_fail_on_stale_entries(self):
        self.write("feature/group.cases", self.PASSING.replace(b"--- status 1", b"--- status 0"))
        exceptions = Path(self.scratch.name, "exceptions.txt")
        entries = {
            b"# A comment.\nfeature/fails  cannot hold here\n": (0, b"1 passed, 0 failed, 1 skipped\n"),
            b"feature/fails  cannot hold here\nfeature/gone  a case that was removed\n":
                (1, b"1 passed, 1 failed, 1 skipped\n"),
            b"feature/fails\n": (1, b"0 passed, 1 failed, 0 skipped\n"),
        }
        for text, (status, closing) in entries.items():
            with self.subTest(entries=text):
                exceptions.write_bytes(text)
                completed = self.run_runner("--exceptions", str(exceptions))
                self.assertEqual(completed.returncode, status, completed.stdout)
                self.assertTrue(completed.stdout.endswith(closing), completed.stdout)

    def test_only_runs_one_folder_but_checks_exceptions_against_all(self):
        self.write("feature/group.cases", self.PASSING)
        self.write("other/group.cases", self.PASSING.replace(b"--- status 1", b"--- status 0"))
        exceptions = Path(self.scratch.name, "exceptions.txt")
        exceptions.write_bytes(b"other/fails  not run by --only feature anyway\n")
        completed = self.run_runner("--only", "feature", "--exceptions", str(exceptions))
        self.assertEqual(completed.returncode, 0, completed.stdout)
        self.assertTrue(completed.stdout.endswith(b"2 passed, 0 failed, 0 skipped\n"), completed.stdout)
        exceptions.write_bytes(b"other/gone  names no case\n")
        completed = self.run_runner("--only", "feature", "--exceptions", str(exceptions))
        self.assertEqual(completed.returncode, 1, completed.stdout)
        self.assertIn(b"the exception for other/gone names no case", completed.stdout)


class Arguments(unittest.TestCase):
    def test_comments_and_empty_lines(self):
        cases = [
            (b"# No argument at all.\n", []),
            (b"# One empty argument.\n\n", [""]),
            (b"# Two arguments, a comment between them.\n{script}\n# a note\nsecond\n", ["c.vlq", "second"]),
            (b"", []),
            (b"\n", [""]),
        ]
        for text, want in cases:
            with self.subTest(text=text):
                self.assertEqual(run_cases.parse_arguments(text, "c"), want)


class SilentStarts(unittest.TestCase):
    """A start that an emulator ends with status 1 and nothing written is made again,
    only under an emulator, only twice and with the same input: a program that
    always ends so still shows it, and any other ending is kept as it is."""

    def program(self, folder: Path, failed_starts: int, status: int, writes: str) -> list:
        # Counts its starts in a file; the first failed_starts end with `status`
        # after writing x to `writes` (nothing when empty), the next one tells
        # its start, whether its input is a device (/dev/null) and the input.
        counter = folder / "starts"
        counter.write_text("0")
        failing = {"": "", "stdout": "printf x; ", "stderr": "printf x >&2; "}[writes]
        script = (f"n=$(($(cat '{counter}') + 1)); echo $n > '{counter}'; "
                  f"if [ $n -le {failed_starts} ]; then {failing}exit {status}; fi; "
                  f"printf 'started %d:' $n; [ -c /dev/stdin ] && printf 'device:'; cat")
        return ["sh", "-c", script]

    def test_only_an_emulated_silent_start_is_made_again_with_the_same_input(self):
        cases = [  # (failed starts, their status, what they write, emulated, stdin), (status, stdout, stderr, starts)
            ((0, 1, "", True, None), (0, b"started 1:device:", b"", 1)),
            ((1, 1, "", True, b"abc"), (0, b"started 2:abc", b"", 2)),
            ((2, 1, "", True, None), (0, b"started 3:device:", b"", 3)),
            ((3, 1, "", True, b"abc"), (1, b"", b"", 3)),
            ((1, 1, "", False, None), (1, b"", b"", 1)),
            ((1, 2, "", True, None), (2, b"", b"", 1)),
            ((1, 1, "stdout", True, None), (1, b"x", b"", 1)),
            ((1, 1, "stderr", True, None), (1, b"", b"x", 1)),
        ]
        for (failed_starts, status, writes, emulated, stdin), want in cases:
            with self.subTest(failed_starts=failed_starts, status=status, writes=writes, emulated=emulated,
                              stdin=stdin), tempfile.TemporaryDirectory() as folder:
                command = self.program(Path(folder), failed_starts, status, writes)
                completed = program_run.run_on_files(command, stdin=stdin, emulated=emulated)
                starts = int(Path(folder, "starts").read_text())
                self.assertEqual((completed.returncode, completed.stdout, completed.stderr, starts), want)


if __name__ == "__main__":
    velto_unittest.main(sys.modules[__name__])
