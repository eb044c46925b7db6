#!/usr/bin/env python3
"""The manual page as man shows it, installed as users install it (the
package's prefix, /usr, staged with DESTDIR, and a user's own ~/.local):
well-formed, naming every option that --help lists (both come from one
table, so neither may lose one), and naming the files where that install put
them, every path it names under the prefix there. Its XScreenSaver steps are
the text README.md and debian/README.Debian hold for the package, word for
word (data/xscreensaver-steps.md, the one source).
Usage: manual_test.py BUILD_DIR PROGRAM SOURCE_DIR"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import check, report  # noqa: E402

build, program, source = (os.path.abspath(a) for a in sys.argv[1:4])
steps = open(os.path.join(source, "data/xscreensaver-steps.md"), encoding="utf-8").read()
PACKAGE = {"{bindir}": "/usr/bin", "{config_dir}": "/usr/share/xscreensaver/config"}


def filled(text, paths):
    for name, path in paths.items():
        text = text.replace(name, path)
    return text


def words(text):
    """Text as a reader sees it: no Markdown marks, any space one space."""
    return " ".join(text.replace("`", "").split())


# README.md and README.Debian describe the package: the steps as they are for it.
for doc in ["README.md", "debian/README.Debian"]:
    held = open(os.path.join(source, doc), encoding="utf-8").read()
    check(filled(steps, PACKAGE) in held, f"{doc} holds data/xscreensaver-steps.md for the package, word for word")

helped = subprocess.run([program, "--help"], capture_output=True, text=True).stdout
option = re.compile(r"(?<![\w-])(--?[a-z][a-z-]*[a-z])")
in_help = set(option.findall(helped))
check(len(in_help) > 20, f"--help lists the options: {sorted(in_help)}")

scratch = tempfile.mkdtemp()
user_prefix = os.path.join(scratch, "home", ".local")
# (install, prefix, staged under)
for name, prefix, stage in [("package", "/usr", os.path.join(scratch, "stage")), ("user", user_prefix, "")]:
    env = dict(os.environ, DESTDIR=stage) if stage else {k: v for k, v in os.environ.items() if k != "DESTDIR"}
    run = subprocess.run(["cmake", "--install", build, "--prefix", prefix], env=env, capture_output=True, text=True)
    check(run.returncode == 0, f"{name}: cmake --install: {run.stderr.strip()}")
    manual = stage + prefix + "/share/man/man6/curveshow.6"
    groff = subprocess.run(["groff", "-man", "-Tutf8", "-ww", "-z", manual], capture_output=True, text=True)
    check(groff.returncode == 0 and not groff.stderr, f"{name}: groff has no warnings: {groff.stderr.strip()}")
    shown = subprocess.run(["man", "-l", manual], capture_output=True, text=True,
                           env=dict(os.environ, MANWIDTH="100", LC_ALL="C.UTF-8")).stdout
    shown = re.sub(".\b", "", shown).replace("\u2010", "-")  # no bold, no typographic hyphens
    check("OPTIONS" in shown and "EXIT STATUS" in shown and "FILES" in shown, f"{name}: the manual has its sections")
    check(re.search(r"^\s*130\b", shown, re.M) is not None, f"{name}: EXIT STATUS names 130")

    options_section = shown.split("OPTIONS", 1)[-1].split("\nSCENES", 1)[0]
    in_manual = set(option.findall(options_section))
    for opt in sorted(in_help ^ in_manual):
        check(False, f"{name}: {opt} is in {'--help' if opt in in_help else 'the manual'} only")

    # The steps, for this install's paths, as man shows them.
    paths = {"{bindir}": prefix + "/bin", "{config_dir}": prefix + "/share/xscreensaver/config"}
    section = shown.split("\nSCREENSAVER\n", 1)[-1].split("\nFILES\n", 1)[0]
    check(words(filled(steps, paths)) == words(section),
          f"{name}: the manual's SCREENSAVER section is the steps' text:\n{section}")
    named = {p.replace("\0", prefix).rstrip(".")
             for p in re.findall(r"\0(?:/[\w.+-]+)*", shown.replace(prefix, "\0"))}
    check(prefix + "/bin/curveshow" in named and prefix + "/share/xscreensaver/config/curveshow.xml" in named,
          f"{name}: the manual names the program and its settings under {prefix}: {sorted(named)}")
    for path in sorted(named):
        check(os.path.exists(stage + path), f"{name}: the manual names {path}, which the install has not")
    others = {"package": [user_prefix], "user": ["/usr/local", "/usr/bin/curveshow", "cmake --install"]}[name]
    for other in others:
        check(other not in shown, f"{name}: the manual names {other}")
shutil.rmtree(scratch)

report()
