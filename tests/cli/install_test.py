#!/usr/bin/env python3
"""cmake --install as users run it: an install writes only under its prefix,
the XScreenSaver settings file included, and says where it went and where
the XScreenSaver it finds reads hacks' settings. XScreenSaver is looked for
when installing (on PATH), so one installed after the build was configured
counts: the table's first column is what PATH holds then. A user's own
prefix is installed by an ordinary user (nobody, when the test runs as root
and nobody can read the build), so any write outside it fails; the system prefixes go to a staging folder
(DESTDIR). Usage: install_test.py BUILD_DIR"""
import os
import pwd
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import check, report  # noqa: E402

build = os.path.abspath(sys.argv[1])
cmake = shutil.which("cmake")
debian = "/usr/share/xscreensaver/config"  # where Debian's XScreenSaver reads them
found = shutil.which("xscreensaver", path="/usr/bin")
check(found and os.path.isdir(debian), "XScreenSaver is installed (scripts/deps test)")

FILES = ["bin/curveshow", "share/man/man6/curveshow.6", "share/applications/curveshow.desktop",
         "share/metainfo/io.github.curveshow.curveshow.metainfo.xml", "share/xscreensaver/config/curveshow.xml"]
FILES += [f"share/icons/hicolor/{n}x{n}/apps/curveshow.png" for n in (16, 32, 48, 64, 128, 256)]
# (XScreenSaver on PATH at install, prefix ("user": a user's own folder), what the install says)
CASES = [
    (True, "/usr", "where XScreenSaver (/usr/bin/xscreensaver) reads them"),
    (True, "/usr/local", f"but XScreenSaver (/usr/bin/xscreensaver) reads them from {debian}"),
    (True, "user", f"but XScreenSaver (/usr/bin/xscreensaver) reads them from {debian}"),
    (False, "/usr/local", "no XScreenSaver found"),
    (False, "user", "no XScreenSaver found"),
]

root = os.geteuid() == 0
manifest = os.path.join(build, "install_manifest.txt")
for with_saver, prefix, says in CASES:
    name = f"XScreenSaver {'found' if with_saver else 'absent'}, prefix {prefix}"
    scratch = tempfile.mkdtemp()
    empty = os.path.join(scratch, "empty-bin")  # a PATH without XScreenSaver
    os.mkdir(empty)
    env = {"PATH": "/usr/bin:/bin" if with_saver else empty, "HOME": scratch, "LC_ALL": "C.UTF-8"}
    command = [cmake, "--install", build]
    user = None
    if prefix == "user":
        stage, target = "", os.path.join(scratch, "home", ".local")
        command += ["--prefix", target]
        nobody = pwd.getpwnam("nobody")
        if root and subprocess.run(["test", "-r", os.path.join(build, "cmake_install.cmake")],
                                   user=nobody.pw_uid, group=nobody.pw_gid, extra_groups=[]).returncode == 0:
            # cmake writes its list of installed files into the build folder.
            user = nobody
            open(manifest, "a").close()
            os.chmod(manifest, 0o666)
            os.chmod(scratch, 0o755)
            os.makedirs(os.path.dirname(target))
            os.chown(os.path.dirname(target), user.pw_uid, user.pw_gid)
    else:
        stage, target = os.path.join(scratch, "stage"), prefix
        command += ["--prefix", prefix]
        env["DESTDIR"] = stage
    run = subprocess.run(command, env=env, capture_output=True, text=True,
                         user=user.pw_uid if user else None, group=user.pw_gid if user else None,
                         extra_groups=[] if user else None)
    if user:
        os.chmod(manifest, 0o644)
    check(run.returncode == 0, f"{name}: cmake --install: status {run.returncode}: {run.stderr.strip()}")
    written = sorted(os.path.relpath(os.path.join(d, f), stage + target)
                     for d, _, fs in os.walk(stage or scratch) for f in fs)
    check(written == sorted(FILES), f"{name}: wrote {written}, want {sorted(FILES)}")
    # What cmake says it wrote, where another user could not check it by trying.
    outside = [line for line in run.stdout.splitlines()
               if line.startswith(("-- Installing:", "-- Up-to-date:")) and
               not line.split(": ", 1)[1].startswith((stage or target) + "/")]
    check(not outside, f"{name}: installed outside the prefix: {outside}")
    xml = os.path.join(target, "share/xscreensaver/config/curveshow.xml")
    note = [line for line in run.stdout.splitlines() if line.startswith("-- curveshow:")]
    check(len(note) == 1 and f"installed as {stage}{xml}" in note[0] and says in note[0],
          f"{name}: the install says '{says}' and where the file went: {note}")
    shutil.rmtree(scratch)

report()
