#!/usr/bin/env python3
"""The Windows catalogues' manifests that scripts/release writes
(cmake/manifests.py): made from a small release folder, each carries the
file names and SHA256 of the files beside it, the release's address, and
every field its format requires; and a folder without the Windows files is
refused in one line. Given a release folder (dist/), its manifests are
checked against its own files too.
Usage: manifests_test.py SOURCE_DIR [DIST]"""
import hashlib
import json
import os
import re
import subprocess
import sys
import tempfile
import zipfile

import yaml

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import check, report  # noqa: E402

source = os.path.abspath(sys.argv[1])
manifests = os.path.join(source, "cmake", "manifests.py")
home = "https://github.com/curveshow/curveshow"
# What each winget manifest type must hold (the schema's required fields).
WINGET_REQUIRED = {
    "version": {"PackageIdentifier", "PackageVersion", "DefaultLocale", "ManifestType", "ManifestVersion"},
    "installer": {"PackageIdentifier", "PackageVersion", "Installers", "ManifestType", "ManifestVersion"},
    "defaultLocale": {"PackageIdentifier", "PackageVersion", "PackageLocale", "Publisher", "PackageName", "License",
                      "ShortDescription", "ManifestType", "ManifestVersion"},
}
SCOOP_REQUIRED = {"version", "description", "homepage", "license", "architecture", "extract_dir", "bin", "shortcuts",
                  "checkver", "autoupdate"}


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def check_release(dist, version, parts, name):
    setup = f"curveshow-{version}-win64-setup.exe"
    zipped = f"curveshow-{version}-win64.zip"
    download = f"{home}/releases/download/v{parts}"
    folder = os.path.join(dist, "winget")
    found = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    check(found == ["Curveshow.Curveshow.installer.yaml", "Curveshow.Curveshow.locale.en-US.yaml",
                    "Curveshow.Curveshow.yaml"], f"{name}: winget's set: {found}")
    kinds = {}
    for file in found:
        manifest = yaml.safe_load(open(os.path.join(folder, file), encoding="utf-8"))
        kind = manifest.get("ManifestType")
        kinds[kind] = manifest
        missing = WINGET_REQUIRED.get(kind, {"ManifestType"}) - manifest.keys()
        check(not missing, f"{name}: {file} ({kind}) lacks {sorted(missing)}")
        check(manifest.get("PackageVersion") == version and re.fullmatch(r"\d+\.\d+\.\d+", str(manifest.get("ManifestVersion"))),
              f"{name}: {file}: version {manifest.get('PackageVersion')}, manifest {manifest.get('ManifestVersion')}")
    check(set(kinds) == set(WINGET_REQUIRED), f"{name}: winget's manifest types: {sorted(map(str, kinds))}")
    installer = kinds.get("installer", {})
    entries = installer.get("Installers") or [{}]
    check(len(entries) == 1 and entries[0].get("InstallerUrl") == f"{download}/{setup}" and
          entries[0].get("InstallerSha256") == sha256(os.path.join(dist, setup)).upper() and
          entries[0].get("Architecture") == "x64",
          f"{name}: winget's installer: {entries}")
    switches = installer.get("InstallerSwitches", {})
    check(installer.get("InstallerType") == "nullsoft" and switches.get("Silent") == "/S" and
          switches.get("SilentWithProgress") == "/S", f"{name}: the silent install: {installer.get('InstallerType')} {switches}")
    check(kinds.get("version", {}).get("DefaultLocale") == kinds.get("defaultLocale", {}).get("PackageLocale"),
          f"{name}: the default locale is the locale manifest's")

    scoop = json.load(open(os.path.join(dist, "curveshow.json"), encoding="utf-8"))
    missing = SCOOP_REQUIRED - scoop.keys()
    check(not missing, f"{name}: Scoop's manifest lacks {sorted(missing)}")
    build = scoop.get("architecture", {}).get("64bit", {})
    check(build.get("url") == f"{download}/{zipped}" and build.get("hash") == sha256(os.path.join(dist, zipped)),
          f"{name}: Scoop's zip: {build}")
    # What it names is in the zip: the folder it unpacks, the program on
    # PATH, the shortcut's target.
    with zipfile.ZipFile(os.path.join(dist, zipped)) as z:
        names = set(z.namelist())
    inside = f"{scoop.get('extract_dir')}/"
    check(f"{inside}{scoop.get('bin')}" in names and all(f"{inside}{s[0]}" in names for s in scoop.get("shortcuts", [])),
          f"{name}: Scoop's bin {scoop.get('bin')} and shortcuts {scoop.get('shortcuts')} in {inside} of {sorted(names)}")
    # A newer release: the regex finds the tag and the version in the
    # latest release's address, which the autoupdate address is made from.
    checkver = scoop.get("checkver", {})
    address = f"{home}/releases/download/v{parts}/{zipped}"
    found = re.search(checkver.get("regex", "^$").replace("(?<", "(?P<"), address)
    auto = scoop.get("autoupdate", {}).get("architecture", {}).get("64bit", {}).get("url", "")
    made = found and auto.replace("$matchTag", found.group("tag")).replace("$version", found.group("version"))
    check(made == address, f"{name}: Scoop's update finds {found and found.groups()} and makes {made}, want {address}")


# A small release folder: the setup, and a zip holding what the real one does.
version, parts = "1.00.0003", "1.0.0.3"
work = tempfile.mkdtemp()
with open(os.path.join(work, f"curveshow-{version}-win64-setup.exe"), "wb") as f:
    f.write(b"MZ setup")
with zipfile.ZipFile(os.path.join(work, f"curveshow-{version}-win64.zip"), "w") as z:
    for file in ("curveshow.exe", "curveshow.scr", "README.txt", "LICENSE.txt"):
        z.writestr(f"curveshow-{version}-win64/{file}", b"MZ")
made = subprocess.run([sys.executable, manifests, work, version, parts, home], capture_output=True, text=True)
check(made.returncode == 0 and not made.stderr, f"manifests.py: status {made.returncode}: {made.stderr}")
check_release(work, version, parts, "the small release")

empty = tempfile.mkdtemp()
refused = subprocess.run([sys.executable, manifests, empty, version, parts, home], capture_output=True, text=True)
check(refused.returncode != 0 and len(refused.stderr.strip().splitlines()) == 1 and not os.listdir(empty),
      f"no Windows files: status {refused.returncode}, said {refused.stderr!r}, wrote {os.listdir(empty)}")

if len(sys.argv) > 2:
    dist = os.path.abspath(sys.argv[2])
    real = subprocess.run(["cmake", "-P", os.path.join(source, "cmake/version.cmake")], capture_output=True, text=True)
    line = open(os.path.join(source, "CMakeLists.txt"), encoding="utf-8").read()
    tag = re.search(r"project\(curveshow VERSION ([0-9.]+)", line).group(1)
    check_release(dist, real.stdout.strip(), tag, dist)
report()
