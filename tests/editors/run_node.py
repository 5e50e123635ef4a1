#!/usr/bin/env python3
"""The VS Code checks' two steps: install the TextMate engine from the npm
registry into a folder of the build, then run vscode_test.js with it. Either
step exits 77 (a skipped test) when node or npm is missing.

usage: run_node.py install PREFIX
       run_node.py test PREFIX EXTENSION_DIR CASES_JSON EXAMPLES_DIR
"""

import shutil
import subprocess
import sys
from pathlib import Path

SKIPPED = 77
HERE = Path(__file__).resolve().parent


def install(prefix: Path) -> int:
    npm = shutil.which("npm")
    if npm is None:
        print("no npm on PATH: skipped")
        return SKIPPED
    prefix.mkdir(parents=True, exist_ok=True)
    lock = (HERE / "package-lock.json").read_bytes()
    stamp = prefix / "installed-package-lock.json"
    if stamp.exists() and stamp.read_bytes() == lock and (prefix / "node_modules").is_dir():
        print("the locked packages are installed already")
        return 0
    for name in ("package.json", "package-lock.json"):
        shutil.copyfile(HERE / name, prefix / name)
    # The packages run no install scripts; only their files are needed.
    subprocess.run([npm, "ci", "--ignore-scripts", "--no-audit", "--no-fund"], cwd=prefix, check=True, timeout=300)
    stamp.write_bytes(lock)
    return 0


def run(prefix: Path, arguments: list[str]) -> int:
    node = shutil.which("node")
    if node is None or not (prefix / "node_modules").is_dir():
        print("no node, or no npm to install its packages: skipped")
        return SKIPPED
    return subprocess.run([node, str(HERE / "vscode_test.js"), str(prefix), *arguments], timeout=300).returncode


def main() -> int:
    step, prefix = sys.argv[1], Path(sys.argv[2])
    return install(prefix) if step == "install" else run(prefix, sys.argv[3:])


if __name__ == "__main__":
    sys.exit(main())
