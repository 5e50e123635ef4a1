#!/usr/bin/env python3
"""Builds the Windows zip from a configured cross build and checks that it
holds velto.exe and velto-check.exe (64-bit Windows programs that need no
MinGW DLL), the manual and the examples.

usage: check_zip.py BUILD_DIR
"""

import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path


def main() -> int:
    build_dir = Path(sys.argv[1])
    with tempfile.TemporaryDirectory() as scratch:
        subprocess.run(["cpack", "--config", str(build_dir / "CPackConfig.cmake"), "-G", "ZIP", "-B", scratch],
                       check=True, stdout=subprocess.DEVNULL)
        [package] = Path(scratch).glob("*.zip")
        with zipfile.ZipFile(package) as archive:
            names = {Path(name).relative_to(Path(name).parts[0]).as_posix() for name in archive.namelist()}
            wanted = {"velto.exe", "velto-check.exe", "language.md", "README.md", "examples/tour.vlq"}
            missing = wanted - names
            if missing:
                print(f"{package.name} lacks {sorted(missing)}; it holds {sorted(names)}")
                return 1
            programs = {program: archive.read(next(n for n in archive.namelist() if n.endswith("/" + program)))
                        for program in ("velto.exe", "velto-check.exe")}
        for program, executable in programs.items():
            # A PE image for x86-64 (machine 0x8664) that imports no MinGW runtime DLL.
            header = int.from_bytes(executable[0x3C:0x40], "little")
            if executable[:2] != b"MZ" or executable[header:header + 6] != b"PE\0\0\x64\x86":
                print(f"{program} is not a 64-bit Windows program")
                return 1
            for dll in (b"libstdc++-6.dll", b"libgcc_s_seh-1.dll", b"libwinpthread-1.dll"):
                if dll in executable:
                    print(f"{program} needs {dll.decode()}")
                    return 1
        print(f"{package.name}: {len(names)} files, velto.exe and velto-check.exe run alone")
    return 0


if __name__ == "__main__":
    sys.exit(main())
