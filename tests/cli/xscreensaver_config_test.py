#!/usr/bin/env python3
"""The XScreenSaver configuration file, checked as xscreensaver-settings reads
it: the elements and attributes of its hacks/config format, sane sliders,
and every argument it would pass accepted by the program itself.
Usage: xscreensaver_config_test.py CONFIG PROGRAM"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import check, report  # noqa: E402
import xml.etree.ElementTree as ET

config, program = sys.argv[1], sys.argv[2]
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

report()
