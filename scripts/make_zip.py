#!/usr/bin/python3
"""Writes a zip of the given files, relative to a folder, whose bytes
depend on nothing but the files' contents and names: in the order given,
each with one fixed date and permission bits 644 (755 for a file that is
executable), no owner, no access or change times.

usage: scripts/make_zip.py ZIP FOLDER FILE...
"""
import os
import stat
import sys
import zipfile

DATE = (2026, 1, 1, 0, 0, 0)


def main(zip_path, folder, names):
    with zipfile.ZipFile(zip_path, "w") as archive:
        for name in names:
            path = os.path.join(folder, name)
            entry = zipfile.ZipInfo(name, DATE)
            entry.create_system = 3  # Unix, so that the permission bits count
            executable = os.stat(path).st_mode & stat.S_IXUSR
            entry.external_attr = (stat.S_IFREG | (0o755 if executable else 0o644)) << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as source:
                archive.writestr(entry, source.read(), compresslevel=9)


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__.strip())
    main(sys.argv[1], sys.argv[2], sys.argv[3:])
