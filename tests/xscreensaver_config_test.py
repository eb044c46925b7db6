#!/usr/bin/env python3
"""The XScreenSaver configuration file, checked as xscreensaver-settings reads
it: the elements and attributes of its hacks/config format, sane sliders,
and every argument it would pass accepted by the program itself. Given the
build folder too: installed with the default prefix (into a staging folder,
DESTDIR), it lands in the folder where the installed XScreenSaver keeps its
own hacks' settings, the one its settings dialog reads.
Usage: xscreensaver_config_test.py CONFIG PROGRAM [BUILD_DIR]"""
import glob
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
from checks import check, report  # noqa: E402
import tempfile
import xml.etree.ElementTree as ET

config, program = sys.argv[1], sys.argv[2]
build = sys.argv[3] if len(sys.argv) > 3 else None
root = ET.parse(config).getroot()
check(root.tag == "screensaver", "the root element is <screensaver>")
check(root.get("name") == "curveshow" and root.get("_label"), "<screensaver> has name and _label")

known = {"command", "number", "boolean", "select", "option", "string", "file", "hgroup", "vgroup",
         "xscreensaver-text", "xscreensaver-image", "xscreensaver-updater", "video", "_description"}
for element in root.iter():
    if element is not root:
        check(element.tag in known, f"<{element.tag}> is an element of the format")

commands = root.findall("command")
check(len(commands) == 1 and commands[0].get("arg") == "--root", "one <command arg=\"--root\">")
check(bool((root.findtext("_description") or "").strip()), "a description")

arguments = [commands[0].get("arg")] if commands else []
for number in root.iter("number"):
    low, high, default = (float(number.get(k)) for k in ("low", "high", "default"))
    check(number.get("id") and number.get("type") in ("slider", "spinbutton"), "a <number> has an id and a type")
    check("%" in number.get("arg", ""), f"<number id={number.get('id')}> passes its value with %")
    check(low <= default <= high, f"<number id={number.get('id')}> default lies between low and high")
    arguments += [number.get("arg").replace("%", repr(v)) for v in (low, high, default)]
    # The default sits in the middle of the track, where a click in the middle lands.
    if number.get("convert") == "ratio":
        check(low < 1 == default < high, f"<number id={number.get('id')}> ratio slider centred on 1")
    else:
        check(abs(default - (low + high) / 2) <= (high - low) / 10, f"<number id={number.get('id')}> default mid-track")
for select in root.iter("select"):
    options = select.findall("option")
    check(select.get("id") and options and all(o.get("id") and o.get("_label") for o in options),
          "a <select> has an id and labelled options")
    check(sum(o.get("arg-set") is None for o in options) == 1, f"<select id={select.get('id')}> has one default")
    for option in options:
        if option.get("arg-set"):
            run = subprocess.run([program, "--root", *option.get("arg-set").split(), "--version"],
                                 capture_output=True, text=True)
            check(run.returncode == 0, f"the program accepts {option.get('arg-set')}: {run.stderr.strip()}")
for boolean in root.iter("boolean"):
    check(boolean.get("id") and (boolean.get("arg-set") or boolean.get("arg-unset")), "a <boolean> has an id and an arg")
    arguments.append(boolean.get("arg-set") or boolean.get("arg-unset"))

# The program parses every argument the settings can produce, all together.
words = " ".join(arguments).split()
run = subprocess.run([program, *words, "--version"], capture_output=True, text=True)
check(run.returncode == 0, f"the program accepts {' '.join(words)}: {run.stderr.strip()}")

if build:
    # The installed XScreenSaver's own hacks' settings: the folder its dialog reads.
    stock = [os.path.dirname(p) for p in glob.glob("/usr/share/xscreensaver/config/*.xml") +
             glob.glob("/usr/local/share/xscreensaver/config/*.xml") if not p.endswith("/curveshow.xml")]
    check(bool(stock), "XScreenSaver's own hacks' settings are installed (scripts/deps test)")
    stage = tempfile.mkdtemp()
    try:
        run = subprocess.run(["cmake", "--install", build], env=dict(os.environ, DESTDIR=stage),
                             capture_output=True, text=True)
        check(run.returncode == 0, f"cmake --install: {run.stderr.strip()}")
        cache = open(os.path.join(build, "CMakeCache.txt")).read()
        prefix = next(line.split("=", 1)[1] for line in cache.splitlines()
                      if line.startswith("CMAKE_INSTALL_PREFIX:"))
        check(os.access(stage + prefix + "/bin/curveshow", os.X_OK), f"the program in {prefix}/bin")
        check(os.path.isfile(stage + prefix + "/share/man/man6/curveshow.6"), f"the manual in {prefix}/share/man/man6")
        if stock:
            folder = max(set(stock), key=stock.count)
            check(os.path.isfile(stage + folder + "/curveshow.xml"), f"the settings in the dialog's folder {folder}: "
                  + " ".join(p[len(stage):] for p in glob.glob(stage + "/**/curveshow.xml", recursive=True)))
    finally:
        shutil.rmtree(stage)

report()
