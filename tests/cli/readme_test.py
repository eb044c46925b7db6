#!/usr/bin/env python3
"""The README's commands for users, run as written, so that the README
cannot drift from the program: each row's command must appear in README.md
word for word, and runs with the built program first on PATH, in a scratch
folder. A window command plays on a private Xvfb screen for a moment and is
then ended by SIGTERM, as a user's click would end it (status 0).
Usage: readme_test.py README PROGRAM"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import check, report  # noqa: E402

readme, program = sys.argv[1], os.path.abspath(sys.argv[2])
text = open(readme, encoding="utf-8").read()

# (command as the README writes it, status, what it makes: a file or
# "stdout", and its kind: png, gif, mp4, log, svg, text, window; picture kinds
# must not be all black)
HEADLESS = [
    ("curveshow --version", 0, "stdout", "text"),
    ("curveshow --help", 0, "stdout", "text"),
    ("curveshow --headless --size 640x480 --until-scene 13 --png s13.png", 0, "s13.png", "png"),
    ("curveshow --headless --size 640x480 --until-scene 13 --png - | display", 0, "stdout", "png"),
    ("curveshow --headless --size 640x480 --log show.log", 0, "show.log", "log"),
    ("curveshow --headless --size 1280x720 --record show.mp4", 0, "show.mp4", "mp4"),
    ("curveshow --headless --size 160x120 --from-scene 5 --until-scene 7 --frame-rate 10 --record cut.gif",
     0, "cut.gif", "gif"),
    ("curveshow --headless --size 640x480 --contact-sheet scenes.png", 0, "scenes.png", "png"),
    ("curveshow --headless --until-scene 13 --paper A4 --svg s13.svg", 0, "s13.svg", "svg"),
    ("curveshow --headless --until-scene 1 --paper A3 --margin 15 --svg rosette.svg", 0, "rosette.svg", "svg"),
    ("curveshow --headless --size 1080x1080 --until-scene 17 --paper A5 --pen-width 0.5 --svg figures.svg",
     0, "figures.svg", "svg"),
    ("curveshow --headless --until-scene 19 --paper letter --pens 4 --svg ramp.svg", 0, "ramp.svg", "svg"),
    ("curveshow --headless --from-scene 18 --until-scene 18 --paper 300x200mm --svg cyan.svg", 0, "cyan.svg", "svg"),
]
WINDOWED = ["curveshow", "curveshow --window", "curveshow --window 800x600", "curveshow --speed 4",
            "curveshow --all-screens", "curveshow --loop", "curveshow --fps", "curveshow --root",
            "curveshow --loop --all-screens", "curveshow --geometry 800x600-0-0", "curveshow --monitors span",
            "curveshow --wallpaper"]


def not_black(path):
    """Some frame of the picture has a pixel that is not black."""
    run = subprocess.run(["identify", "-format", "%[max]\n", path], capture_output=True, text=True)
    return run.returncode == 0 and any(float(v) > 0 for v in run.stdout.split())


def kind_ok(path, kind):
    head = open(path, "rb").read(16) if os.path.exists(path) else b""
    if kind == "png":
        return head.startswith(b"\x89PNG\r\n\x1a\n") and not_black(path)
    if kind == "gif":
        return head.startswith(b"GIF89a") and not_black(path)
    if kind == "mp4":
        probe = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "stream=codec_name,width,height",
                                "-of", "csv=p=0", path], capture_output=True, text=True)
        return probe.stdout.strip() == "h264,1280,720"
    if kind == "svg":  # a page in millimetres with strokes on it
        text = open(path, encoding="utf-8").read() if os.path.exists(path) else ""
        return re.search(r'<svg [^>]*width="[\d.]+mm"', text) is not None and "<path d=\"M" in text
    if kind == "log":
        with open(path, "rb") as log:
            first = log.readline()
            log.seek(-4, os.SEEK_END)
            return first == b"clear\n" and log.read() == b"end\n"
    return os.path.getsize(path) > 0 and b"curveshow" in open(path, "rb").readline()


scratch = tempfile.mkdtemp()
bin_dir = os.path.join(scratch, "bin")
os.mkdir(bin_dir)
os.symlink(program, os.path.join(bin_dir, "curveshow"))
env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ.get("PATH", ""))
env.pop("DISPLAY", None)
env.pop("WAYLAND_DISPLAY", None)

for command, status, output, kind in HEADLESS:
    check(command in text, f"the README has: {command}")
    # A picture piped to ImageMagick's display is kept instead: no screen here.
    shell = command.removesuffix(" | display") + (" >stdout" if output == "stdout" else "")
    run = subprocess.run(["bash", "-c", shell], cwd=scratch, env=env, capture_output=True, text=True)
    check(run.returncode == status, f"{command}: status {run.returncode}, want {status}: {run.stderr.strip()}")
    check(kind_ok(os.path.join(scratch, output), kind), f"{command}: {output} is not a {kind} as it should be")

# What the README says of a log's size is what the log takes.
log = os.path.join(scratch, "show.log")
if os.path.exists(log):
    size, lines = os.path.getsize(log), sum(1 for _ in open(log, "rb"))
    said = f"{size / 1e6:.0f} MB, {lines / 1e6:.1f} million lines, at 640x480"
    check(said in text, f"the README gives the 640x480 log's size as: {said}")
# --window takes a size only: offsets are --geometry's.
placed = re.findall(r"--window \d+x\d+[+-]\S*", text)
check(not placed, f"the README places a window with --window: {placed}")

# The XScreenSaver step: one line added to the programs: list of ~/.xscreensaver.
sed = """sed -i '/^programs:/a\\  "Curveshow"  curveshow --root  \\\\n\\\\' ~/.xscreensaver"""
check(sed in text, f"the README has: {sed}")
with open(os.path.join(scratch, ".xscreensaver"), "w") as f:
    f.write('mode:\t\tone\nprograms:\t\t\t\t\t\t\t      \\\n  "Epicycle"  epicycle --root  \\n\\\n\nzz: 1\n')
run = subprocess.run(["bash", "-c", sed], cwd=scratch, env=dict(env, HOME=scratch), capture_output=True, text=True)
lines = open(os.path.join(scratch, ".xscreensaver")).read().splitlines()
check(run.returncode == 0 and lines[2] == '  "Curveshow"  curveshow --root  \\n\\' and lines[3].startswith('  "Epicycle"'),
      f"the sed line adds the hack to programs: {lines}")

xvfb = shutil.which("Xvfb")
if xvfb:
    read, write = os.pipe()
    # -noreset: a server resets when its last client leaves, and turns away
    # a client that connects meanwhile.
    server = subprocess.Popen([xvfb, "-displayfd", str(write), "-screen", "0", "800x600x24", "-nolisten", "tcp",
                               "-noreset"], pass_fds=[write], stderr=subprocess.DEVNULL)
    os.close(write)
    display = b""
    while not display.endswith(b"\n"):
        display += os.read(read, 64)
    os.close(read)
    wenv = dict(env, DISPLAY=":" + display.decode().strip())
    # A loaded machine may take a moment more to let clients in.
    for _ in range(100):
        if subprocess.run(["xdpyinfo"], env=wenv, capture_output=True).returncode == 0:
            break
        time.sleep(0.1)
    for command in WINDOWED:
        check(re.search(rf"^    {re.escape(command)}( |$)", text, re.M) or f"`{command}`" in text or
              f"'{command}'" in text,
              f"the README has: {command}")
        show = subprocess.Popen(command.split(), cwd=scratch, env=wenv, stderr=subprocess.PIPE, text=True)
        time.sleep(1.5)
        running = show.poll() is None
        show.send_signal(signal.SIGTERM)
        try:
            status = show.wait(timeout=15)
        except subprocess.TimeoutExpired:
            show.kill()
            status = show.wait()
        err = show.stderr.read().strip()
        check(running and status == 0 and not err, f"{command}: ran {running}, status {status}: {err}")
    server.terminate()
    server.wait()
else:
    check(False, "Xvfb is installed (scripts/deps test)")

shutil.rmtree(scratch)
report()
