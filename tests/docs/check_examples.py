#!/usr/bin/env python3
"""Runs every example of the user documentation and compares what velto prints.

In a Markdown file, a fenced block marked `velto` is a script; the `stdout` and
`stderr` blocks that follow it (before the next `velto` block) are what the
run must print, and the exit status must be 1 exactly when a `stderr` block is
given. Both are compared byte for byte, raise-site lines included: the manual
shows what this version prints, its source lines too.

usage: check_examples.py --velto PATH FILE.md...
"""

import argparse
import re
import subprocess
import sys
import tempfile
from pathlib import Path

FENCE = re.compile(r"^```([\w-]*)\s*$")

# The case runner's comparison and its report of a failed run.
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "e2e"))
import run_cases  # noqa: E402


def blocks(markdown: str):
    """Yields (info, text, line number) for every fenced block."""
    info, lines, start = None, [], 0
    for number, line in enumerate(markdown.split("\n"), 1):
        found = FENCE.match(line)
        if info is None and found:
            info, lines, start = found.group(1), [], number
        elif info is not None and line.rstrip() == "```":
            yield info, "".join(l + "\n" for l in lines), start
            info = None
        elif info is not None:
            lines.append(line)


def examples(markdown: str):
    current = None
    for info, text, line in blocks(markdown):
        if info == "velto":
            if current:
                yield current
            current = {"script": text, "stdout": "", "stderr": None, "velto-check": None, "line": line}
        elif info in ("stdout", "stderr", "velto-check") and current is not None:
            current[info] = text
    if current:
        yield current


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--velto", required=True)
    parser.add_argument("--checker")
    parser.add_argument("files", nargs="+", type=Path)
    options = parser.parse_args()
    velto = str(Path(options.velto).resolve())
    checker = str(Path(options.checker).resolve()) if options.checker else None
    passed = failed = 0
    with tempfile.TemporaryDirectory() as folder:
        script = Path(folder, "example.vlq")
        for path in options.files:
            for example in examples(path.read_text(encoding="utf-8")):
                script.write_bytes(example["script"].encode())
                completed = subprocess.run([velto, str(script)], stdin=subprocess.DEVNULL, capture_output=True,
                                           timeout=60)
                want_stderr = (example["stderr"] or "").encode()
                want_status = 1 if example["stderr"] is not None else 0
                problems = run_cases.compare(completed, example["stdout"].encode(), want_stderr, want_status)
                shown = example["velto-check"]
                if checker and shown is not None:
                    name = shown.partition(":")[0]
                    Path(folder, name).write_bytes(example["script"].encode())
                    checked = subprocess.run([checker, name], cwd=folder, stdin=subprocess.DEVNULL,
                                             capture_output=True, timeout=60)
                    problems += run_cases.compare(checked, shown.encode(), b"", 1)
                if run_cases.report(f"{path}:{example['line']}", problems):
                    passed += 1
                else:
                    failed += 1
    print(f"{passed} passed, {failed} failed")
    return 1 if failed or passed == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
