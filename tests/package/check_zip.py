#!/usr/bin/env python3
"""Builds the Windows zip from a configured cross build and checks that it
holds velto.exe and velto-check.exe (64-bit Windows programs that need no
MinGW DLL, with a version resource of this version), README.txt and LICENSE.txt with CRLF line
ends, the manual, and every example beside its expected output, and that the
README's links lead to files in the zip.

usage: check_zip.py BUILD_DIR VERSION
"""

import re
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path, PurePosixPath

ROOT = Path(__file__).resolve().parent.parent.parent


def crlf_problem(text: bytes) -> str | None:
    """Why `text` is not a text file with CRLF line ends, or None."""
    if not text.endswith(b"\r\n"):
        return "does not end with CR LF"
    if text.count(b"\n") != text.count(b"\r\n"):
        return "has a line end without CR"
    if text.count(b"\r") != text.count(b"\r\n"):
        return "has a CR without LF"
    return None


def version_strings(executable: bytes) -> dict[str, str]:
    """The StringFileInfo values of a PE version resource (UTF-16LE pairs of
    name and value, each ended by a NUL and padded to 4 bytes)."""
    values = {}
    for name in ("FileVersion", "ProductVersion", "FileDescription", "LegalCopyright", "OriginalFilename"):
        key = (name + "\0").encode("utf-16-le")
        at = executable.find(key)
        if at < 0:
            continue
        at += len(key)
        at += (4 - at % 4) % 4  # the value starts on a 4-byte boundary of the resource, which is aligned
        end = at
        while executable[end:end + 2] != b"\0\0":
            end += 2
        values[name] = executable[at:end].decode("utf-16-le")
    return values


def main() -> int:
    build_dir = Path(sys.argv[1])
    version = sys.argv[2]
    problems = []
    with tempfile.TemporaryDirectory() as scratch:
        subprocess.run(["cpack", "--config", str(build_dir / "CPackConfig.cmake"), "-G", "ZIP", "-B", scratch],
                       check=True, stdout=subprocess.DEVNULL)
        [package] = Path(scratch).glob("*.zip")
        with zipfile.ZipFile(package) as archive:
            files = {PurePosixPath(*PurePosixPath(name).parts[1:]).as_posix(): archive.read(name)
                     for name in archive.namelist() if not name.endswith("/")}

    examples = sorted(path.name for path in (ROOT / "examples").iterdir() if path.suffix in (".vlq", ".stdout"))
    wanted = {"velto.exe", "velto-check.exe", "README.txt", "LICENSE.txt", "README.md", "CHANGELOG.md", "docs/language.md"}
    wanted |= {f"examples/{name}" for name in examples}
    missing = wanted - files.keys()
    if missing:
        problems.append(f"lacks {sorted(missing)}; it holds {sorted(files)}")
    for name in examples:
        if files.get(f"examples/{name}", b"") != (ROOT / "examples" / name).read_bytes():
            problems.append(f"examples/{name} differs from the source")

    for name in ("README.txt", "LICENSE.txt"):
        problem = crlf_problem(files.get(name, b""))
        if problem:
            problems.append(f"{name} {problem}")
    readme = files.get("README.txt", b"").decode("ascii", errors="replace")
    if f"velto {version}" not in readme or "@" in readme:
        problems.append("README.txt does not name this version, or holds a placeholder")
    if "Copyright (c) 2026 the velto authors" not in files.get("LICENSE.txt", b"").decode("utf-8", "replace"):
        problems.append("LICENSE.txt lacks the copyright line")

    # README.md's relative links, as a reader of the unpacked zip follows them.
    for link in re.findall(rb"\]\(([^)#:]+)\)", files.get("README.md", b"")):
        if link.decode() not in files:
            problems.append(f"README.md links to {link.decode()}, which is not in the zip")

    for program in ("velto.exe", "velto-check.exe"):
        executable = files.get(program, b"")
        # A PE image for x86-64 (machine 0x8664) that imports no MinGW runtime DLL.
        header = int.from_bytes(executable[0x3C:0x40], "little")
        if executable[:2] != b"MZ" or executable[header:header + 6] != b"PE\0\0\x64\x86":
            problems.append(f"{program} is not a 64-bit Windows program")
        for dll in (b"libstdc++-6.dll", b"libgcc_s_seh-1.dll", b"libwinpthread-1.dll"):
            if dll in executable:
                problems.append(f"{program} needs {dll.decode()}")
        strings = version_strings(executable)
        for name, want in (("FileVersion", version), ("ProductVersion", version), ("OriginalFilename", program)):
            if strings.get(name) != want:
                problems.append(f"{program}'s version resource has {name} {strings.get(name)!r}, not {want!r}")
        if "MIT" not in strings.get("LegalCopyright", ""):
            problems.append(f"{program}'s version resource names no licence: {strings.get('LegalCopyright')!r}")

    for problem in problems:
        print(f"{package.name}: {problem}")
    if problems:
        return 1
    print(f"{package.name}: {len(files)} files, velto.exe and velto-check.exe {version} run alone, README.txt and LICENSE.txt in CRLF")
    return 0


if __name__ == "__main__":
    sys.exit(main())
