"""Counting checks for the Python tests, closing with the line test runners read."""
import sys

_passed = 0
_failed = 0


def check(ok, what):
    """Counts a check; prints what was wanted when it fails."""
    global _passed, _failed
    if ok:
        _passed += 1
    else:
        _failed += 1
        print("FAIL:", what)


def report():
    """Prints the closing line and ends the test with its status."""
    print(f"{_passed} passed, {_failed} failed")
    sys.exit(1 if _failed else 0)
