#!/usr/bin/env python3
"""Writes the Windows catalogues' manifests from the release files in DIST:
winget's manifest set (DIST/winget/: the version, the installer with its
SHA256 and silent switches, the default locale) and Scoop's (DIST/curveshow.json:
the zip, its hash, the program on PATH, a Start menu shortcut, and how a
newer release is found and fetched). Both point at the release's address,
HOME/releases/download/vPARTS/FILE, as the release workflow attaches the
files to the tag vPARTS. The text is the same whenever the files are.

Usage: manifests.py DIST VERSION PARTS HOME
  VERSION: the version as the files are named (as 1.00.0001 is); PARTS: as the
  tag is (as 1.0.0.1 is); HOME: the project's address (https://github.com/...).
"""
import hashlib
import json
import os
import sys

IDENTIFIER = "Curveshow.Curveshow"
WINGET_SCHEMA = "1.6.0"
PUBLISHER = "the curveshow developers"
SUMMARY = "Animated show of epicycle curves and harmonic figures, and a screensaver"
DESCRIPTION = ("curveshow plays twenty scenes of epicycle traces and harmonic dot figures, full screen; "
               "installed, it is the Windows screensaver, and a click or a key ends it.")


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def q(text):
    """A YAML string: JSON's quoting is YAML's too."""
    return json.dumps(text)


def main(dist, version, parts, home):
    download = f"{home}/releases/download/v{parts}"
    setup = f"curveshow-{version}-win64-setup.exe"
    zipped = f"curveshow-{version}-win64.zip"
    for name in (setup, zipped):
        if not os.path.isfile(os.path.join(dist, name)):
            sys.exit(f"manifests.py: {name} is not in {dist}")
    head = f"PackageIdentifier: {q(IDENTIFIER)}\nPackageVersion: {q(version)}\n"
    manifest = f"ManifestVersion: {WINGET_SCHEMA}\n"
    winget = {
        f"{IDENTIFIER}.yaml": head + 'DefaultLocale: "en-US"\nManifestType: "version"\n' + manifest,
        # NSIS's own silent switch, /S: no page, no dialog.
        f"{IDENTIFIER}.installer.yaml": head + (
            'InstallerType: "nullsoft"\n'
            'Scope: "machine"\n'
            'ElevationRequirement: "elevatesSelf"\n'
            'InstallerSwitches:\n'
            '  Silent: "/S"\n'
            '  SilentWithProgress: "/S"\n'
            'Installers:\n'
            '- Architecture: "x64"\n'
            f'  InstallerUrl: {q(f"{download}/{setup}")}\n'
            f'  InstallerSha256: {q(sha256(os.path.join(dist, setup)).upper())}\n'
            'ManifestType: "installer"\n') + manifest,
        f"{IDENTIFIER}.locale.en-US.yaml": head + (
            'PackageLocale: "en-US"\n'
            f'Publisher: {q(PUBLISHER)}\n'
            'PackageName: "curveshow"\n'
            f'PackageUrl: {q(home)}\n'
            'License: "MIT"\n'
            f'LicenseUrl: {q(f"{home}/blob/v{parts}/LICENSE")}\n'
            f'ShortDescription: {q(SUMMARY)}\n'
            f'Description: {q(DESCRIPTION)}\n'
            'Tags:\n'
            '- "screensaver"\n'
            '- "curves"\n'
            'ManifestType: "defaultLocale"\n') + manifest,
    }
    folder = os.path.join(dist, "winget")
    os.makedirs(folder, exist_ok=True)
    for name, text in winget.items():
        with open(os.path.join(folder, name), "w", encoding="utf-8", newline="\n") as f:
            f.write(text)

    unpacked = f"curveshow-{version}-win64"
    scoop = {
        "version": version,
        "description": SUMMARY,
        "homepage": home,
        "license": "MIT",
        "architecture": {"64bit": {"url": f"{download}/{zipped}", "hash": sha256(os.path.join(dist, zipped))}},
        "extract_dir": unpacked,
        "bin": "curveshow.exe",
        "shortcuts": [["curveshow.exe", "curveshow"]],
        # A newer release is the latest one's zip; its tag (the version's
        # parts) and its name (the version's text) make the address.
        "checkver": {
            "url": f"{home}/releases/latest",
            "regex": r"releases/download/(?<tag>v[\d.]+)/curveshow-(?<version>[\d.]+)-win64\.zip",
        },
        "autoupdate": {
            "architecture": {"64bit": {"url": f"{home}/releases/download/$matchTag/curveshow-$version-win64.zip"}},
            "extract_dir": "curveshow-$version-win64",
        },
    }
    with open(os.path.join(dist, "curveshow.json"), "w", encoding="utf-8", newline="\n") as f:
        json.dump(scoop, f, indent=4)
        f.write("\n")


if __name__ == "__main__":
    if len(sys.argv) != 5:
        print("usage: manifests.py DIST VERSION PARTS HOME", file=sys.stderr)
        sys.exit(2)
    main(*sys.argv[1:])
