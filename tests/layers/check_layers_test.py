#!/usr/bin/env python3
"""The layer check on small trees: it passes includes of the own and lower
layers and fails, naming file and line, on every other project include."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

CHECK = Path(__file__).resolve().parents[2] / "cmake" / "check_layers.py"
LAYERS = ["--layer", "low=low", "--layer", "mid=mid,low", "--layer", "side=side,low", "--platform", "low"]


def check(files):
    """Writes `files` (path: text) under a fresh src/ and runs the check on it."""
    with tempfile.TemporaryDirectory() as folder:
        src = Path(folder) / "src"
        for name, text in files.items():
            (src / name).parent.mkdir(parents=True, exist_ok=True)
            (src / name).write_text(text)
        stamp = Path(folder) / "stamp"
        result = subprocess.run([sys.executable, str(CHECK), str(src), *LAYERS, "--stamp", str(stamp)],
                                capture_output=True, text=True)
        return result.returncode, result.stderr, stamp.exists()


class CheckLayers(unittest.TestCase):
    def test_own_and_lower_layers_and_the_top_level_pass(self):
        status, errors, stamped = check({
            "low/a.hpp": "#pragma once\n#include <vector>\n#if defined(_WIN32)\n#endif\n",
            "mid/b.hpp": '#include "low/a.hpp"\n#include "mid/c.hpp"\n',
            "mid/c.hpp": "",
            "side/s.cpp": '  #  include "low/a.hpp"\n',
            "main.cpp": '#include "mid/b.hpp"\n#include "side/s.hpp"\n',
        })
        self.assertEqual((status, errors, stamped), (0, "", True))

    def test_an_upward_or_sideways_include_fails_with_its_place(self):
        status, errors, stamped = check({
            "low/a.hpp": '#pragma once\n\n#include "mid/b.hpp"\n',
            "mid/b.hpp": "",
            "side/deep/s.cpp": '#include "mid/b.hpp"\n',
        })
        self.assertEqual(status, 1)
        self.assertFalse(stamped)
        self.assertIn('low/a.hpp:3: low may not include "mid/b.hpp" (low builds on nothing)', errors)
        self.assertIn('side/deep/s.cpp:1: side may not include "mid/b.hpp" (side builds on low)', errors)

    def test_a_folder_or_include_outside_the_layers_fails(self):
        status, errors, _ = check({
            "stray/x.cpp": "",
            "low/a.cpp": '#include "a.hpp"\n#include "../mid/b.hpp"\n',
        })
        self.assertEqual(status, 1)
        self.assertIn("stray/x.cpp: folder stray/ is no declared layer", errors)
        self.assertIn('low/a.cpp:1: "a.hpp" names no layer', errors)
        self.assertIn('low/a.cpp:2: "../mid/b.hpp" names no layer', errors)

    def test_a_platform_test_outside_the_platform_layer_fails(self):
        status, errors, _ = check({
            "low/posix/a.cpp": "#ifdef __linux__\n#endif\n",
            "mid/b.cpp": "// _WIN32 in a comment is no test\n#if !defined(_WIN32)\n#endif\n",
            "side/c.hpp": "#elif defined(__APPLE__) || 1\n",
        })
        self.assertEqual(status, 1)
        self.assertIn("mid/b.cpp:2: tests for _WIN32; platform differences belong in low/", errors)
        self.assertIn("side/c.hpp:1: tests for __APPLE__", errors)
        self.assertNotIn("low/posix/a.cpp", errors)
        self.assertNotIn("mid/b.cpp:1", errors)


if __name__ == "__main__":
    unittest.main(verbosity=2)
