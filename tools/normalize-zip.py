#!/usr/bin/env python3
"""Rewrites a ZIP so that its bytes depend on its contents alone: the
entries sorted by name (cpack adds them in the order the file system lists
the folder, which differs from one file system to the next), each with
the time SOURCE_DATE_EPOCH (in UTC), its Unix mode and nothing else in its
header, deflated at zlib's level 9. Usage: normalize-zip.py ZIP"""
import os
import sys
import time
import zipfile


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    path = sys.argv[1]
    stamp = time.gmtime(int(os.environ['SOURCE_DATE_EPOCH']))[:6]
    with zipfile.ZipFile(path) as archive:
        entries = [(info, archive.read(info)) for info in archive.infolist()]
    entries.sort(key=lambda entry: entry[0].filename)
    # A name must be written once: a second copy would be a second entry.
    names = [info.filename for info, _ in entries]
    if len(set(names)) != len(names):
        raise SystemExit(f'{path}: a name comes twice')
    temporary = path + '.tmp'
    with zipfile.ZipFile(temporary, 'w') as archive:
        for info, data in entries:
            fresh = zipfile.ZipInfo(info.filename, date_time=stamp)
            fresh.create_system = 3
            fresh.external_attr = info.external_attr & 0xFFFF0010
            fresh.compress_type = zipfile.ZIP_STORED if info.is_dir() else zipfile.ZIP_DEFLATED
            archive.writestr(fresh, data, compresslevel=9)
    os.replace(temporary, path)


if __name__ == '__main__':
    main()
