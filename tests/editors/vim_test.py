#!/usr/bin/env python3
"""Runs vim_checks.vim in a headless Vim with velto's Vim files first on the
runtime path and reports its checks. Exits 77 (a skipped test) when there is
no Vim.

usage: vim_test.py EDITORS_VIM CASES_JSON EXAMPLES_DIR VELTO_CHECK

VELTO_CHECK is the built checker, which :make runs from the compiler file.
"""

import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

SKIPPED = 77


def main() -> int:
    vim_files, cases, examples, checker = (str(Path(a).resolve()) for a in sys.argv[1:5])
    vim = shutil.which("vim")
    if vim is None:
        print("no vim on PATH: skipped")
        return SKIPPED
    checks = Path(__file__).with_name("vim_checks.vim")
    with tempfile.TemporaryDirectory() as scratch:
        result = Path(scratch) / "result"
        environment = dict(os.environ, VELTO_CASES=cases, VELTO_EXAMPLES=examples, VELTO_RESULT=str(result),
                           VELTO_SCRATCH=scratch, HOME=scratch,
                           PATH=os.pathsep.join((str(Path(checker).parent), os.environ.get("PATH", ""))))
        # -es: no screen; -u NONE and -i NONE: none of the user's files; the
        # runtime path keeps Vim's own files for the standard groups' links.
        subprocess.run([vim, "-Nu", "NONE", "-i", "NONE", "-es", "--cmd", f"set rtp^={vim_files}",
                        "-S", str(checks)], env=environment, stdin=subprocess.DEVNULL, timeout=120, check=False)
        lines = result.read_text(encoding="utf-8").splitlines() if result.exists() else []
    print("\n".join(lines))
    failed = [line for line in lines if line.startswith("FAIL")]
    if not lines or lines[-1] != "done":
        print("vim_checks.vim did not run to its end")
        return 1
    print(f"{len(lines) - 1 - len(failed)} passed, {len(failed)} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
