#!/usr/bin/env python3
"""Fails when a file of src/ includes a header of a layer it does not build on.

usage: check_layers.py SRC --layer NAME=USED,USED... [--layer ...] [--platform LAYER] [--stamp FILE]

Every folder directly under SRC is a layer of the same name (subfolders belong
to it); --layer gives, for each, the layers its files may include: itself and
every layer below it. Files directly in SRC form the top level, which may
include every layer. Linking alone cannot catch a header that is included
upward: an inline function or a type needs no symbol of its layer. Every
project header is included by its path from SRC ("layer/name.hpp").

With --platform, only the files of that layer may ask which system they are
built for (#if defined(_WIN32) and the like): every other layer reaches what
differs through the platform layer's functions.
"""

import argparse
import re
import sys
from pathlib import Path

INCLUDE = re.compile(rb'^\s*#\s*include\s*"([^"]*)"')
PLATFORM_TEST = re.compile(rb"^\s*#\s*(?:if|ifdef|ifndef|elif)\b.*\b(_WIN32|_WIN64|__linux__|__APPLE__|__unix__|__MINGW32__|__MINGW64__|_MSC_VER)\b")


def problems(src, allowed, platform=None):
    found = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".cpp", ".hpp") or not path.is_file():
            continue
        relative = path.relative_to(src)
        layer = relative.parts[0] if len(relative.parts) > 1 else None
        if layer is not None and layer not in allowed:
            found.append(f"{relative}: folder {layer}/ is no declared layer")
            continue
        for number, line in enumerate(path.read_bytes().splitlines(), 1):
            test = PLATFORM_TEST.match(line)
            if test and platform is not None and layer != platform:
                found.append(f"{relative}:{number}: tests for {test.group(1).decode()}; platform differences "
                             f"belong in {platform}/")
            match = INCLUDE.match(line)
            if not match:
                continue
            header = match.group(1).decode(errors="replace")
            target = header.split("/")[0] if "/" in header else None
            where = f"{relative}:{number}"
            if target is None or target not in allowed:
                found.append(f'{where}: "{header}" names no layer; include project headers as "layer/name.hpp"')
            elif layer is not None and target not in allowed[layer]:
                uses = ", ".join(sorted(allowed[layer] - {layer})) or "nothing"
                found.append(f'{where}: {layer} may not include "{header}" ({layer} builds on {uses})')
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("src", type=Path)
    parser.add_argument("--layer", action="append", default=[], metavar="NAME=USED,...")
    parser.add_argument("--platform", help="the one layer that may test which system it is built for")
    parser.add_argument("--stamp", type=Path, help="written when every include is allowed")
    args = parser.parse_args()
    allowed = {}
    for declaration in args.layer:
        name, _, uses = declaration.partition("=")
        allowed[name] = {name} | {use for use in uses.split(",") if use}
    found = problems(args.src, allowed, args.platform)
    for problem in found:
        print(f"check_layers: {problem}", file=sys.stderr)
    if found:
        return 1
    if args.stamp:
        args.stamp.write_text("every include names its own layer or a lower one\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
