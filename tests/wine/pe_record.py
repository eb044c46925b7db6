#!/usr/bin/python3
"""What Windows shows of a program file: its version record (the texts and
the four numbers), whether it is a GUI program, and the DLLs it imports.

Usage: pe_record.py FILE   prints, a line each:
  file TEXT QUAD / product TEXT QUAD NAME / description BOOL / subsystem N / dlls NAME...
"""
import sys

import pefile

pe = pefile.PE(sys.argv[1])
strings = {}
for info in getattr(pe, "FileInfo", []):
    for entry in info:
        for table in getattr(entry, "StringTable", []):
            strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
fixed = pe.VS_FIXEDFILEINFO[0]


def quad(ms, ls):
    return "%d.%d.%d.%d" % (ms >> 16, ms & 0xffff, ls >> 16, ls & 0xffff)


print("file", strings.get("FileVersion"), quad(fixed.FileVersionMS, fixed.FileVersionLS))
print("product", strings.get("ProductVersion"), quad(fixed.ProductVersionMS, fixed.ProductVersionLS),
      strings.get("ProductName"))
print("description", bool(strings.get("FileDescription")))
print("subsystem", pe.OPTIONAL_HEADER.Subsystem)
print("dlls", " ".join(sorted(e.dll.decode().lower() for e in getattr(pe, "DIRECTORY_ENTRY_IMPORT", []))))
