#!/usr/bin/env python3
"""The XScreenSaver configuration file, checked as xscreensaver-settings reads
it: the elements and attributes of its hacks/config format, sane sliders,
and every argument it would pass accepted by the program itself.
Usage: xscreensaver_config_test.py CONFIG PROGRAM"""
import subprocess
import sys
import xml.etree.ElementTree as ET

config, program = sys.argv[1], sys.argv[2]
failures = []
passed = 0


def check(ok, what):
    global passed
    if ok:
        passed += 1
    else:
        failures.append(what)
        print("FAIL:", what)


root = ET.parse(config).getroot()
check(root.tag == "screensaver", "the root element is <screensaver>")
check(root.get("name") == "curveshow" and root.get("_label"), "<screensaver> has name and _label")

known = {"command", "number", "boolean", "select", "string", "file", "hgroup", "vgroup",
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
for boolean in root.iter("boolean"):
    check(boolean.get("id") and (boolean.get("arg-set") or boolean.get("arg-unset")), "a <boolean> has an id and an arg")
    arguments.append(boolean.get("arg-set") or boolean.get("arg-unset"))

# The program parses every argument the settings can produce, all together.
words = " ".join(arguments).split()
run = subprocess.run([program, *words, "--version"], capture_output=True, text=True)
check(run.returncode == 0, f"the program accepts {' '.join(words)}: {run.stderr.strip()}")

print(f"{passed} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
