#!/usr/bin/env python3
"""A build compiles the system files its configuration header names, and no
others: the picks in platform/build_config.h against compile_commands.json.

For each concern the header names (png=posix/png.cpp ...), that file is
compiled and no other folder's file of the same name is; each window system
it names has its folder's <name>_backend.cpp compiled and no other backend
is; and every file compiled from a folder of src/platform/ comes from a
picked folder.

Usage: picks_test.py BUILD_DIR...   (a folder not built yet is skipped: 77)
"""
import json
import pathlib
import re
import sys


def faults_in(build):
    header = build / "config/platform/build_config.h"
    commands = build / "compile_commands.json"
    picks_line = re.search(r'#define CURVESHOW_PICKS "([^"]*)"', header.read_text())
    if not picks_line:
        return [f"{header}: no CURVESHOW_PICKS"]
    picks = dict(item.split("=", 1) for item in picks_line.group(1).split())
    backends = [b for b in picks.pop("backends", "").split(",") if b]
    compiled = set()
    for entry in json.loads(commands.read_text()):
        path = pathlib.PurePosixPath(pathlib.Path(entry["directory"], entry["file"]).resolve().as_posix())
        parts = path.parts
        if "src" in parts and parts[parts.index("src") + 1:][:1] == ("platform",):
            rest = parts[parts.index("src") + 2:]
            if len(rest) == 2:  # a file of one folder's
                compiled.add(f"{rest[0]}/{rest[1]}")
    faults = []
    for concern, file in picks.items():
        name = file.split("/")[1]
        if file not in compiled:
            faults.append(f"{concern}: {file} is picked but not compiled")
        others = sorted(c for c in compiled if c.split("/")[1] == name and c != file)
        if others:
            faults.append(f"{concern}: {file} is picked, yet {', '.join(others)} is compiled too")
    compiled_backends = sorted(c.split("/")[0] for c in compiled if c.endswith("_backend.cpp"))
    if compiled_backends != sorted(backends):
        faults.append(f"window systems: the header names {backends}, the build compiles {compiled_backends}")
    folders = {file.split("/")[0] for file in picks.values()} | set(backends)
    strays = sorted(c for c in compiled if c.split("/")[0] not in folders)
    if strays:
        faults.append(f"compiled from folders nobody picked: {', '.join(strays)}")
    return faults


def main(builds):
    checked = 0
    failed = False
    for build in map(pathlib.Path, builds):
        if not (build / "compile_commands.json").exists():
            print(f"{build}: not built")
            continue
        checked += 1
        faults = faults_in(build)
        for fault in faults:
            print(f"FAIL: {build}: {fault}")
        if not faults:
            print(f"ok: {build}")
        failed |= bool(faults)
    if failed:
        return 1
    return 0 if checked else 77


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
