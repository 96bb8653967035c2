#!/usr/bin/env python3
"""Builds the Windows installer from a Windows build folder: installs the
release (stripped, as the ZIP holds it) into BUILD/packaging/stage, then
runs wixl on the .wxs that CMake wrote there (BUILD/packaging/ringblocker.wxs;
wixl finds files only by paths relative to it).

The same build gives the same bytes: the installer's package code, which
wixl makes up at random (it ignores the Package's Id), is derived from the
bytes it packs (so it is new whenever they change, as a package code must
be) and written into the summary afterwards with msibuild; the packed
files' times and the package's own times are SOURCE_DATE_EPOCH (the
commit's time in tools/build-windows.sh; now when it is not set), and wixl
and msibuild run under faketime at that time, since they write the clock
into the summary.

usage: make-msi.py --cmake CMAKE --build BUILD --out OUT.msi
"""
import argparse
import datetime
import hashlib
import os
import shutil
import subprocess
import sys
import time
import uuid

# Package codes are name-based UUIDs in a namespace of our own.
PACKAGE_CODE_NAMESPACE = uuid.UUID('EE1F01F7-9132-4422-B8C3-F2A40BD90338')

PROG_ID = 'KestrovaRingblocker.Track'
# What the .wxs cannot say to wixl, which takes no component condition and
# no search for a key's default value: the installer looks up who opens a
# .trk now, for the user and for the machine (the default value of .trk in
# each classes folder, 64-bit view: type 2 raw value + 16), and installs
# the component that makes the tool the default (TrackDefault) only where
# neither names another program. A component not installed is not removed
# either, so the uninstall leaves another program's default alone.
OWNER_SEARCHES = (('TRKOWNERUSER', 'TrkOwnerUser', 1), ('TRKOWNERMACHINE', 'TrkOwnerMachine', 2))
TRACK_DEFAULT_CONDITION = ' AND '.join(
    f'(NOT {prop} OR {prop} = "{PROG_ID}")' for prop, _, _ in OWNER_SEARCHES)
APP_SEARCH_SEQUENCE = 50  # before LaunchConditions, as Windows Installer wants


def queries():
    """The SQL that adds the searches and the condition to the package."""
    found = []
    for prop, signature, root in OWNER_SEARCHES:
        found.append(f"INSERT INTO `AppSearch` (`Property`, `Signature_`) "
                     f"VALUES ('{prop}', '{signature}')")
        found.append(f"INSERT INTO `RegLocator` (`Signature_`, `Root`, `Key`, `Type`) "
                     f"VALUES ('{signature}', {root}, 'Software\\Classes\\.trk', 18)")
    for sequence in ('InstallExecuteSequence', 'InstallUISequence'):
        found.append(f"INSERT INTO `{sequence}` (`Action`, `Sequence`) "
                     f"VALUES ('AppSearch', {APP_SEARCH_SEQUENCE})")
    found.append(f"UPDATE `Component` SET `Condition` = '{TRACK_DEFAULT_CONDITION}' "
                 f"WHERE `Component` = 'TrackDefault'")
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--cmake', default='cmake')
    parser.add_argument('--build', required=True)
    parser.add_argument('--out', required=True)
    args = parser.parse_args()
    for tool, package in (('wixl', 'wixl'), ('msibuild', 'msitools'), ('msiinfo', 'msitools'),
                          ('faketime', 'faketime')):
        if not shutil.which(tool):
            raise SystemExit(f'make-msi: {tool} is not installed (Debian package {package})')
    packaging = os.path.join(args.build, 'packaging')
    wxs = os.path.join(packaging, 'ringblocker.wxs')
    stage = os.path.join(packaging, 'stage')
    shutil.copyfile(os.path.join(args.build, 'resources', 'ringblocker.ico'),
                    os.path.join(packaging, 'ringblocker.ico'))
    shutil.rmtree(stage, ignore_errors=True)
    subprocess.run([args.cmake, '--install', args.build, '--prefix', stage, '--strip'],
                   check=True, stdout=subprocess.DEVNULL)

    epoch = int(os.environ.get('SOURCE_DATE_EPOCH', time.time()))
    content = hashlib.sha256()
    with open(wxs, 'rb') as f:
        content.update(f.read())
    content.update('\n'.join(queries()).encode())
    for folder, dirs, files in os.walk(stage):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(folder, name)
            content.update(os.path.relpath(path, stage).encode() + b'\0')
            with open(path, 'rb') as f:
                content.update(hashlib.sha256(f.read()).digest())
            os.utime(path, (epoch, epoch))
    package_code = str(uuid.uuid5(PACKAGE_CODE_NAMESPACE, content.hexdigest())).upper()

    clock = datetime.datetime.fromtimestamp(epoch, datetime.timezone.utc)
    out = os.path.abspath(args.out)
    if os.path.exists(out):
        os.remove(out)
    at = ['faketime', '-f', clock.strftime('%Y-%m-%d %H:%M:%S')]
    env = dict(os.environ, TZ='UTC')
    subprocess.run(at + ['wixl', '--arch', 'x64', '-D', 'StageDir=stage',
                         '-D', f'PackageCode={package_code}', '-o', out, 'ringblocker.wxs'],
                   check=True, cwd=packaging, env=env)
    for query in queries():
        subprocess.run(at + ['msibuild', out, '-q', query], check=True, env=env)
    # msibuild sets the subject, author, template and package code at once:
    # the first three as wixl wrote them.
    summary = {}
    for line in subprocess.run(['msiinfo', 'suminfo', out], check=True, capture_output=True,
                               text=True).stdout.splitlines():
        key, _, value = line.partition(': ')
        summary[key] = value
    subprocess.run(at + ['msibuild', out, '-s', summary['Subject'], summary['Author'],
                         summary['Template'], '{' + package_code + '}'], check=True, env=env)
    written = subprocess.run(['msiinfo', 'suminfo', out], check=True, capture_output=True,
                             text=True).stdout
    if f'Revision number (UUID): {{{package_code}}}' not in written:
        raise SystemExit(f'make-msi: the package code did not go into {out}:\n{written}')
    print(f'{out}: package code {package_code}')
    return 0


if __name__ == '__main__':
    sys.exit(main())
