#!/usr/bin/env python3
"""The benchmark's workload generator: scripts and the exact output velto
must print for them.

usage: bench/workloads.py DIR [--smoke]   writes every workload into DIR

bench/run imports it and generates into a temporary folder; run alone, it
leaves the scripts for profiling (perf record, valgrind --tool=callgrind).
"""

import argparse
import math
import random
from pathlib import Path

MiB = 1 << 20


# ---------------------------------------------------------------- rendering

MARKERS = ((1.0, "\u2728 "), (0.7, "** "), (0.4, "\u2022 "))


def render(spacing, emphasis, depth, content):
    """The bytes velto prints for one text line (finite, modest numbers only)."""
    quotient = spacing / 30.0  # NaN fails both comparisons
    empty = int(quotient) if 1.0 <= quotient < 2.0**63 else 0
    marker = next((m for threshold, m in MARKERS if emphasis >= threshold), "- ")
    return b"\n" * empty + ("  " * depth + marker).encode() + content + b"\n"


# ---------------------------------------------------------------- workloads

RENDER_RECORDS = (
    ("title", "30", "1.0", "0", 30.0, 1.0, 0),
    ("item", "0", "0.7", "1", 0.0, 0.7, 1),
    ("detail", "0", "0.4", "3", 0.0, 0.4, 3),
    ("aside", "60", "0.1", "2", 60.0, 0.1, 2),
)
RENDER_PATTERN = ("item", "item", "detail", "detail", "item", "detail", "title", "aside")


def render_workload(folder, lines):
    """A script of `lines` text lines over four records, and its output."""
    script, output = [], []
    records = {}
    script.append(b"# render workload: text lines over a few records\n")
    for name, a, b, n, spacing, emphasis, depth in RENDER_RECORDS:
        script.append(f"let {name} = rin({a}, {b}, {n})\n".encode())
        records[name] = (spacing, emphasis, depth)
    for i in range(lines):
        name = RENDER_PATTERN[i % len(RENDER_PATTERN)]
        content = f"line {i} of the render workload, with some words".encode()
        if i % 1000 == 0:
            script.append(b"\n# a new section\n")
        script.append(b"text(" + name.encode() + b', "' + content + b'")\n')
        output.append(render(*records[name], content))
    script_path, output_path = folder / "render.vlq", folder / "render.out"
    script_path.write_bytes(b"".join(script))
    output_path.write_bytes(b"".join(output))
    return script_path, output_path, sum(o.count(b"\n") for o in output)


def depth_workload(folder, depth, lines, label=""):
    """`lines` text lines of one record at `depth`, and their output (which
    is not written to disk: at depth 30,000 it is 60 KB a line)."""
    script = [f"let deep = rin(0, 0.7, {depth})\n".encode()]
    output = []
    for i in range(lines):
        content = f"line {i} at depth {depth}".encode()
        script.append(b'text(deep, "' + content + b'")\n')
        output.append(render(0.0, 0.7, depth, content))
    script_path = folder / f"depth_{depth}{label}.vlq"
    script_path.write_bytes(b"".join(script))
    return script_path, b"".join(output)


# Numerals with the value they denote, every form of the number syntax:
# signs, underscores, exponents, words, and values at the ends of the range.
FLOATS = (("60", 60.0), ("0.8", 0.8), ("1e5", 1e5), ("-0.0", -0.0), (".5", 0.5), ("5.", 5.0),
          ("3.14159265358979", 3.14159265358979), ("1.7976931348623157e308", 1.7976931348623157e308),
          ("2.5e-3", 2.5e-3), ("12345678901234567890", 12345678901234567890.0), ("90", 90.0),
          ("0.7", 0.7), ("1e23", 1e23), ("4e-320", 4e-320),
          ("1_000.5", 1000.5), ("+12", 12.0), ("+.5e0_1", 5.0), ("nan", math.nan),
          ("-inf", -math.inf), ("INF", math.inf), ("2_5e-1", 2.5))
INTS = (("1", 1), ("007", 7), ("0", 0), ("3", 3), ("+2", 2), ("1_0", 10))
NAME_PREFIXES = ("v", "item_", "a_rather_long_variable_name_")


def let_name(i):
    return f"{NAME_PREFIXES[i % 3]}{i}"


def scattered_names(count, names):
    """`count` name numbers below `names`, drawn at random (seeded, so that
    every run writes the same script). Not a fixed stride through the names:
    velto keeps its entries in the order the names were defined, so a stride
    between names is one between addresses, which the processor's stride
    prefetcher follows and a table that places its records by hash does not
    get: 1,000,000 let lines over 100,000 names took 215 ms in a stride of
    7,919 names and 262-293 ms in a random order, where absl's table took
    1.23x of velto's time in the stride and 1.07x in the random order."""
    draw = random.Random(names).randrange
    return [draw(names) for _ in range(count)]


def let_workload(folder, label, lines, names):
    """`lines` let lines over `names` distinct names: the first `names` lines
    define them, the rest redefine names drawn at random. A few text lines at
    the end check what the table holds."""
    floats = FLOATS
    # Spacings that would ask for billions of empty lines stay out of the
    # first argument; every form still appears as the second.
    spacings = tuple(f for f in floats if not (10_000 <= f[1] / 30 < 2.0**63))
    ints = INTS
    order = list(range(min(lines, names))) + scattered_names(max(0, lines - names), names)
    last = {}
    chunks = []
    for k, i in enumerate(order):
        a, b, n = spacings[k % len(spacings)], floats[(k // 3) % len(floats)], ints[k % len(ints)]
        chunks.append(f"let {let_name(i)} = rin({a[0]}, {b[0]}, {n[0]})\n")
        last[i] = (a[1], b[1], n[1])
    expected = []
    for i in sorted({0, names // 3, names // 2, names - 1}):
        spacing, emphasis, depth = last[i]
        chunks.append(f'text({let_name(i)}, "check {i}")\n')
        expected.append(render(spacing, emphasis, depth, f"check {i}".encode()))
    path = folder / f"let_{label}.vlq"
    path.write_text("".join(chunks))
    return path, b"".join(expected)


def text_workload(folder, names, lines):
    """`names` let lines, then `lines` text lines that look up names drawn at
    random."""
    chunks = [f"let {let_name(i)} = rin(0, 0.7, 1)\n" for i in range(names)]
    chunks += [f'text({let_name(i)}, "line {k}")\n' for k, i in enumerate(scattered_names(lines, names))]
    path = folder / f"text_names_{names}.vlq"
    path.write_text("".join(chunks))
    return path


def ordinary_block():
    """About 1 MB of ordinary script lines: comments, blanks, lets and texts."""
    lines = ["# a block of ordinary lines\n", "let a = rin(30, 0.8, 1)\n", "let b = rin(0, 0.4, 2)\n"]
    for i in range(20000):
        if i % 10 == 0:
            lines.append("\n")
        elif i % 10 == 1:
            lines.append(f"# note {i}\n")
        elif i % 10 == 2:
            lines.append(f"let c{i % 50} = rin({i % 90}, 0.{i % 10}, {i % 4})\n")
        else:
            lines.append(f'text({"ab"[i % 2]}, "ordinary line {i}")\n')
    return "".join(lines).encode()


def repeated_script(path, block, size):
    with open(path, "wb") as out:
        written = 0
        while written < size:
            out.write(block)
            written += len(block)
    return written


def long_line_script(path, size):
    with open(path, "wb") as out:
        out.write(b"let a = rin(0, 1, 0)\ntext(a, \"")
        out.write(b"x" * size)
        out.write(b"\")\n")
    return size + len('text(a, "")')


# ---------------------------------------------------------------- sizes

def sizes(smoke):
    """The workload sizes of a full run, or of a smoke run."""
    if smoke:
        return dict(render_lines=2000, let_lines=2000, let_total=20_000, let_names=(1_000, 10_000),
                    ordinary=4_000_000, long_line=2 * MiB, depth_lines=200, depths=(2048, 2049, 30_000),
                    table_names=(1_000, 10_000), table_lines=20_000)
    return dict(render_lines=200_000, let_lines=200_000, let_total=1_000_000,
                let_names=(1_000, 10_000, 100_000, 1_000_000), ordinary=100_000_000, long_line=50 * MiB,
                depth_lines=50_000, depths=(2048, 2049, 30_000),
                table_names=(1_000, 100_000, 1_000_000), table_lines=1_000_000)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("folder", type=Path)
    parser.add_argument("--smoke", action="store_true", help="the small sizes of bench/run --smoke")
    args = parser.parse_args()
    args.folder.mkdir(parents=True, exist_ok=True)
    size = sizes(args.smoke)
    render_workload(args.folder, size["render_lines"])
    for depth in size["depths"]:
        depth_workload(args.folder, depth, size["depth_lines"])
    let_workload(args.folder, "distinct", size["let_lines"], size["let_lines"])
    for names in size["let_names"]:
        let_workload(args.folder, f"names_{names}", size["let_total"], names)
    repeated_script(args.folder / "ordinary.vlq", ordinary_block(), size["ordinary"])
    long_line_script(args.folder / "long_line.vlq", size["long_line"])
    print(f"workloads written to {args.folder}")


if __name__ == "__main__":
    main()
