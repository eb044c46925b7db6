#!/usr/bin/env python3
"""The layers include one way down, and only the platform layer sees the system.

src/show -> src/render -> src/window -> src/platform -> src/app:
a file may include its own folder and the folders below it. Within
src/platform, a target's folder (x11, win32, ...) may include the shared
declarations in src/platform/ and its own folder, never another target's.
Outside src/platform, the only angle-bracket includes are the C++ standard
library's (<vector>, <cstdio>): no <windows.h>, <X11/...>, <SDL.h>,
<unistd.h>, <wayland-client.h>. Code that only one system runs (Objective-C,
a web page's JavaScript) lives in that system's folder.

Inside src/app, the rooms do the same, one way down:
app/cli -> app/outputs -> app/saver -> app (Main and the runs) -> app/web ->
app/entries (each home's entry, at the top): a room includes itself and the
rooms before it.

Usage: layering_test.py SRC_DIR
       layering_test.py --self-check   (plants wrong-way includes in a small
                                        tree and checks that each is caught)
"""
import pathlib
import re
import sys
import tempfile

LAYERS = ["show", "render", "window", "platform", "app"]
# The rooms of src/app, lowest first; "" is src/app itself.
APP_ROOMS = ["cli", "outputs", "saver", "", "web", "entries"]
INCLUDE = re.compile(r'^\s*#\s*(?:include|import)\s*([<"])([^>"]+)[>"]', re.M)
# Every kind of source file the tree may hold; those of one system only.
C_FAMILY = {".h", ".hpp", ".c", ".cc", ".cpp", ".m", ".mm"}
ONE_SYSTEM = {".m", ".mm", ".js", ".mjs"}


def layer_of(path):
    """The layer and, in the platform layer, the target folder of a file under
    src/ (in the app layer, its room: "" for src/app itself)."""
    parts = path.parts
    if parts[0] == "app":
        return "app", parts[1] if len(parts) > 2 else ""
    target = parts[1] if parts[0] == "platform" and len(parts) > 2 else None
    return parts[0], target


def room_name(room):
    return f"app/{room}" if room else "app"


def faults_in(src, path):
    relative = path.relative_to(src)
    layer, target = layer_of(relative)
    if layer not in LAYERS:
        return [f"{relative}: not in a layer folder ({', '.join(LAYERS)})"]
    if layer == "app" and target not in APP_ROOMS:
        return [f"{relative}: not in a room of src/app ({', '.join(room_name(r) for r in APP_ROOMS)})"]
    if path.suffix in ONE_SYSTEM and (layer != "platform" or not target):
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
        elif layer == other == "app" and other_target not in APP_ROOMS:
            faults.append(f'{relative}: "{name}" is not in a room of src/app')
        elif layer == other == "app" and APP_ROOMS.index(other_target) > APP_ROOMS.index(target):
            faults.append(f'{relative}: "{name}" points up, from {room_name(target)} to {room_name(other_target)}')
        elif other == "platform" and other_target and other_target != target:
            faults.append(f'{relative}: "{name}" belongs to another platform than {target or "the shared one"}')
    return faults


def faults_of(src):
    files = sorted(p for p in src.rglob("*") if p.suffix in C_FAMILY | ONE_SYSTEM)
    return files, [f for p in files for f in faults_in(src, p)]


# A small tree that keeps the rules, and wrong-way includes planted in it one
# at a time: each must be reported as the line given.
CLEAN_TREE = {
    "show/scenes.h": "#include <vector>\n",
    "render/canvas.h": '#include "show/scenes.h"\n',
    "window/frm_main.h": '#include "render/canvas.h"\n',
    "platform/files.h": '#include "window/frm_main.h"\n',
    "platform/x11/desktop.cpp": '#include <X11/Xlib.h>\n#include "platform/files.h"\n',
    "app/cli/options.h": '#include "platform/files.h"\n',
    "app/outputs/recorder.h": '#include "app/cli/options.h"\n',
    "app/saver/saver_settings.h": '#include "app/outputs/recorder.h"\n',
    "app/app.h": '#include "app/saver/saver_settings.h"\n',
    "app/web/page_main.cpp": '#include "app/app.h"\n#include "app/cli/options.h"\n',
    "app/entries/native.cpp": '#include "app/app.h"\n#include "app/web/page_main.h"\n',
}
PLANTED = [
    ("app/cli/options.cpp", '#include "app/outputs/recorder.h"',
     'app/cli/options.cpp: "app/outputs/recorder.h" points up, from app/cli to app/outputs'),
    ("app/outputs/recorder.cpp", '#include "app/saver/saver_settings.h"',
     'app/outputs/recorder.cpp: "app/saver/saver_settings.h" points up, from app/outputs to app/saver'),
    ("app/saver/saver_settings.cpp", '#include "app/app.h"',
     'app/saver/saver_settings.cpp: "app/app.h" points up, from app/saver to app'),
    ("app/run_window.cpp", '#include "app/web/page_settings.h"',
     'app/run_window.cpp: "app/web/page_settings.h" points up, from app to app/web'),
    ("app/web/page_main.cpp", '#include "app/entries/native.h"',
     'app/web/page_main.cpp: "app/entries/native.h" points up, from app/web to app/entries'),
    ("main.cpp", '#include "app/app.h"', "main.cpp: not in a layer folder (show, render, window, platform, app)"),
    ("app/cli/help.cpp", '#include "app/attic/old.h"',
     'app/cli/help.cpp: "app/attic/old.h" is not in a room of src/app'),
    ("app/attic/old.cpp", '#include "app/cli/options.h"',
     "app/attic/old.cpp: not in a room of src/app (app/cli, app/outputs, app/saver, app, app/web, app/entries)"),
    ("render/canvas.cpp", '#include "app/cli/options.h"',
     'render/canvas.cpp: "app/cli/options.h" points up, from render to app'),
    ("app/cli/options.cpp", "#include <X11/Xlib.h>", "app/cli/options.cpp: system header <X11/Xlib.h> outside src/platform/"),
]


def self_check():
    wrong = []
    with tempfile.TemporaryDirectory() as scratch:
        for number, (planted_file, line, want) in enumerate([(None, None, None)] + PLANTED):
            src = pathlib.Path(scratch, str(number))
            tree = dict(CLEAN_TREE)
            if planted_file:
                tree[planted_file] = tree.get(planted_file, "") + line + "\n"
            for name, text in tree.items():
                (src / name).parent.mkdir(parents=True, exist_ok=True)
                (src / name).write_text(text, encoding="utf-8")
            _, faults = faults_of(src)
            if faults != ([want] if want else []):
                wrong.append(f"{planted_file or 'the clean tree'}: {line or ''} reported {faults}, want {want}")
    for fault in wrong:
        print(fault)
    print(f"{len(PLANTED) + 1 - len(wrong)} passed, {len(wrong)} failed")
    return 1 if wrong else 0


def main():
    if sys.argv[1] == "--self-check":
        return self_check()
    src = pathlib.Path(sys.argv[1])
    files, faults = faults_of(src)
    for fault in faults:
        print(fault)
    print(f"{len(files) - len({f.split(':')[0] for f in faults})} passed, "
          f"{len({f.split(':')[0] for f in faults})} failed")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
