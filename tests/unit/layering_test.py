#!/usr/bin/env python3
"""The layers include one way down, and only the platform layer sees the system.

src/show -> src/render -> src/window -> src/platform -> src/app (and src/main.cpp):
a file may include its own folder and the folders below it. Within
src/platform, a target's folder (x11, win32, ...) may include the shared
declarations in src/platform/ and its own folder, never another target's.
Outside src/platform, the only angle-bracket includes are the C++ standard
library's (<vector>, <cstdio>): no <windows.h>, <X11/...>, <SDL.h>,
<unistd.h>, <wayland-client.h>. Code that only one system runs (Objective-C,
a web page's JavaScript) lives in that system's folder.

Usage: layering_test.py SRC_DIR
"""
import pathlib
import re
import sys

LAYERS = ["show", "render", "window", "platform", "app"]
INCLUDE = re.compile(r'^\s*#\s*(?:include|import)\s*([<"])([^>"]+)[>"]', re.M)
# Every kind of source file the tree may hold; those of one system only.
C_FAMILY = {".h", ".hpp", ".c", ".cc", ".cpp", ".m", ".mm"}
ONE_SYSTEM = {".m", ".mm", ".js", ".mjs"}


def layer_of(path):
    """The layer and, in the platform layer, the target folder of a file under src/."""
    parts = path.parts
    if len(parts) == 1:  # src/main.cpp
        return "app", None
    target = parts[1] if parts[0] == "platform" and len(parts) > 2 else None
    return parts[0], target


def faults_in(src, path):
    relative = path.relative_to(src)
    layer, target = layer_of(relative)
    if layer not in LAYERS:
        return [f"{relative}: not in a layer folder ({', '.join(LAYERS)})"]
    if path.suffix in ONE_SYSTEM and not target:
        return [f"{relative}: code of one system outside its folder in src/platform/"]
    if path.suffix not in C_FAMILY:
        return []
    faults = []
    for bracket, name in INCLUDE.findall(path.read_text(encoding="utf-8")):
        if bracket == "<":
            if layer != "platform" and ("." in name or "/" in name):
                faults.append(f"{relative}: system header <{name}> outside src/platform/")
            continue
        included = pathlib.PurePosixPath(name)
        other, other_target = layer_of(included)
        if other not in LAYERS:
            faults.append(f'{relative}: "{name}" is not a path from src/')
        elif LAYERS.index(other) > LAYERS.index(layer):
            faults.append(f'{relative}: "{name}" points up, from {layer} to {other}')
        elif other == "platform" and other_target and other_target != target:
            faults.append(f'{relative}: "{name}" belongs to another platform than {target or "the shared one"}')
    return faults


def main():
    src = pathlib.Path(sys.argv[1])
    files = sorted(p for p in src.rglob("*") if p.suffix in C_FAMILY | ONE_SYSTEM)
    faults = [f for p in files for f in faults_in(src, p)]
    for fault in faults:
        print(fault)
    print(f"{len(files) - len({f.split(':')[0] for f in faults})} passed, "
          f"{len({f.split(':')[0] for f in faults})} failed")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
