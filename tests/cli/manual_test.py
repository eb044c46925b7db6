#!/usr/bin/env python3
"""The manual page as man shows it: well-formed, and naming every option that
--help lists (both come from one table, so neither may lose one).
Usage: manual_test.py MANUAL PROGRAM"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import check, report  # noqa: E402

manual, program = sys.argv[1], sys.argv[2]
env = dict(os.environ, MANWIDTH="100", LC_ALL="C.UTF-8")
groff = subprocess.run(["groff", "-man", "-Tutf8", "-ww", "-z", manual], capture_output=True, text=True)
check(groff.returncode == 0 and not groff.stderr, f"groff has no warnings: {groff.stderr.strip()}")
shown = subprocess.run(["man", "-l", manual], capture_output=True, text=True, env=env).stdout
shown = re.sub(".\b", "", shown).replace("\u2010", "-")  # no bold, no typographic hyphens
check("OPTIONS" in shown and "EXIT STATUS" in shown and "FILES" in shown, "the manual has its sections")
check(re.search(r"^\s*130\b", shown, re.M) is not None, "EXIT STATUS names 130")
check("curveshow.xml" in shown, "FILES names the XScreenSaver settings")

helped = subprocess.run([program, "--help"], capture_output=True, text=True).stdout
option = re.compile(r"(?<![\w-])(--?[a-z][a-z-]*[a-z])")
in_help = set(option.findall(helped))
options_section = shown.split("OPTIONS", 1)[-1].split("\nSCENES", 1)[0]
in_manual = set(option.findall(options_section))
check(len(in_help) > 20, f"--help lists the options: {sorted(in_help)}")
for name in sorted(in_help):
    check(name in in_manual, f"{name} from --help is in the manual's OPTIONS")
for name in sorted(in_manual):
    check(name in in_help, f"{name} from the manual's OPTIONS is in --help")

report()
