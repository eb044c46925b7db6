#!/usr/bin/env python3
"""Packs a folder into a zip that is the same bytes whenever its files are:
the folder itself as the zip's one top entry, its files in sorted order, each
dated SOURCE_DATE_EPOCH (when set; else the newest file's time), modes 0644
and 0755 only, and no owner or other extra fields.
Usage: zip_folder.py FOLDER ZIP"""
import os
import sys
import time
import zipfile

folder, out = os.path.abspath(sys.argv[1]), sys.argv[2]
top = os.path.basename(folder)
files = []
for parent, dirs, names in os.walk(folder):
    dirs.sort()
    files += [os.path.join(parent, name) for name in sorted(names)]
files.sort(key=lambda path: os.path.relpath(path, folder).split(os.sep))
epoch = os.environ.get("SOURCE_DATE_EPOCH")
stamp = int(epoch) if epoch else max((int(os.stat(f).st_mtime) for f in files), default=0)
# A zip's dates are local times from 1980 on, to the even second.
date = time.gmtime(max(stamp, 315532800))[:6]

partial = out + ".partial"
with zipfile.ZipFile(partial, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
    def add(name, mode, data):
        info = zipfile.ZipInfo(name, date)
        info.create_system = 3  # Unix, so that the mode is read
        info.external_attr = mode << 16
        info.compress_type = zipfile.ZIP_STORED if name.endswith("/") else zipfile.ZIP_DEFLATED
        archive.writestr(info, data)

    add(top + "/", 0o40755, b"")
    for path in files:
        name = top + "/" + os.path.relpath(path, folder).replace(os.sep, "/")
        mode = 0o100755 if os.access(path, os.X_OK) else 0o100644
        with open(path, "rb") as f:
            add(name, mode, f.read())
os.replace(partial, out)
