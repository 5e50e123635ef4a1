"""The entry point the unittest-based end-to-end tests share: takes --velto
(the binary under test) and hands the rest of the command line to unittest."""

import argparse
import sys
import unittest
from pathlib import Path


def main(module):
    """Sets module.VELTO to the binary's absolute path and runs the module's tests."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--velto", required=True)
    options, rest = parser.parse_known_args()
    module.VELTO = str(Path(options.velto).resolve())
    unittest.main(module=module, argv=[sys.argv[0]] + rest, verbosity=2)
