#!/usr/bin/env python3
"""The Debian package as a user installs it: packs the build with cpack,
checks it with lintian (no error, no warning), installs it with dpkg into a throwaway
root (an admin folder of its own; the dependencies are the host's, where the
programs run), checks that dpkg installed exactly what the package lists,
runs the installed ringblocker-cli on a sample, checks that the desktop
entry is valid and that the MIME type names *.trk and the tracks' first
bytes, then removes and purges it and checks that nothing of it is left.

Exit status 77 (skipped) only where a tool it needs is not installed.

usage: debpackage.py --cpack CPACK --config CPackConfig.cmake --sample TRACK -- WORKDIR
"""
import argparse
import glob
import os
import re
import shutil
import subprocess
import sys

import thumbnailerentry

SKIP = 77
PACKAGE = 'kestrova-ringblocker'


class Failure(Exception):
    pass


def run(command, **kwargs):
    result = subprocess.run(command, capture_output=True, text=True, **kwargs)
    if result.returncode != 0:
        raise Failure(f'{" ".join(command)}: status {result.returncode}\n'
                      f'{result.stdout}{result.stderr}')
    return result.stdout


def tree(root, leave_out):
    """Every path under root, relative, but those under leave_out."""
    found = set()
    for folder, dirs, files in os.walk(root):
        rel = os.path.relpath(folder, root)
        if rel == leave_out or rel.startswith(leave_out + os.sep):
            dirs[:] = []
            continue
        for name in dirs + files:
            found.add(os.path.normpath(os.path.join(rel, name)))
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--cpack', required=True)
    parser.add_argument('--config', required=True)
    parser.add_argument('--sample', required=True)
    parser.add_argument('--version', required=True, help='the version the package is built as')
    parser.add_argument('workdir')
    args = parser.parse_args()
    for tool, package in (('dpkg', 'dpkg'), ('dpkg-deb', 'dpkg'),
                          ('dpkg-shlibdeps', 'dpkg-dev'),
                          ('desktop-file-validate', 'desktop-file-utils'),
                          ('update-mime-database', 'shared-mime-info'), ('lintian', 'lintian'),
                          ('appstreamcli', 'appstream')):
        if not shutil.which(tool):
            print(f'skipped: {tool} is not installed (Debian package {package})')
            return SKIP

    shutil.rmtree(args.workdir, ignore_errors=True)
    os.makedirs(args.workdir)
    run([args.cpack, '--config', args.config, '-B', args.workdir])
    debs = glob.glob(os.path.join(args.workdir, f'{PACKAGE}_*_amd64.deb'))
    if len(debs) != 1:
        raise Failure(f'expected one {PACKAGE}_<version>_amd64.deb, found {debs}')
    deb = debs[0]

    # lintian's own scratch files go into the work folder, not the system's
    # temp folder, where it leaves some behind.
    lint_tmp = os.path.join(args.workdir, 'lintian-tmp')
    os.makedirs(lint_tmp)
    lint = subprocess.run(['lintian', '--pedantic', deb], capture_output=True, text=True,
                          env=dict(os.environ, TMPDIR=lint_tmp))
    errors = [line for line in lint.stdout.splitlines() if line.startswith(('E:', 'W:'))]
    if errors or lint.returncode not in (0, 1) or 'E:' in lint.stderr:
        raise Failure(f'lintian: status {lint.returncode}\n{lint.stdout}{lint.stderr}')
    print(f'lintian: no error ({len(lint.stdout.splitlines())} other tags)')

    # What the package says it holds, as paths under the root.
    listed = set()
    for line in run(['dpkg-deb', '--contents', deb]).splitlines():
        path = os.path.normpath(line.split(None, 5)[5].split(' -> ')[0])
        if path != '.':
            listed.add(path)

    root = os.path.join(args.workdir, 'root')
    admin = os.path.join('var', 'lib', 'dpkg')
    for sub in ('updates', 'info', 'triggers'):
        os.makedirs(os.path.join(root, admin, sub))
    for name in ('status', 'available'):
        open(os.path.join(root, admin, name), 'w').close()
    # The dependencies are the host's libraries, not in this root.
    dpkg = ['dpkg', f'--root={root}', '--log=/dev/null', '--force-depends']
    if os.geteuid() != 0:
        dpkg.append('--force-not-root')
    before = tree(root, admin)
    run(dpkg + ['--install', deb])
    installed = tree(root, admin) - before
    if installed != listed:
        raise Failure(f'dpkg installed {sorted(installed - listed)} beyond the list, '
                      f'and not {sorted(listed - installed)}')
    status = run(dpkg + ['--status', PACKAGE])
    if 'Status: install ok installed' not in status:
        raise Failure(f'dpkg does not call the package installed:\n{status}')
    owned = {os.path.normpath(p.lstrip('/')) for p in run(dpkg + ['--listfiles', PACKAGE]).split()}
    if owned != listed | {'.'} and owned != listed:
        raise Failure(f'dpkg --listfiles differs from the package: {sorted(owned ^ listed)}')

    cli = os.path.join(root, 'usr', 'bin', 'ringblocker-cli')
    info = run([cli, 'info', args.sample])
    if 'loads: yes' not in info:
        raise Failure(f'the installed CLI did not read the sample:\n{info}')
    version = run([cli, '--version'])
    if version.splitlines()[0] != f'ringblocker-cli {args.version}' or 'MIT licence' not in version:
        raise Failure(f'the installed CLI says it is {version.strip()!r}, '
                      f'not ringblocker-cli {args.version} under the MIT licence')
    print(f'the installed ringblocker-cli reads the sample and is version {args.version}')

    run(['desktop-file-validate', os.path.join(root, 'usr/share/applications/ringblocker.desktop')])
    thumbnail = os.path.join(args.workdir, 'thumbnail.png')
    made = thumbnailerentry.run_entry(
        os.path.join(root, 'usr/share/thumbnailers/kestrova-ringblocker.thumbnailer'),
        os.path.join(root, 'usr/bin'), args.sample, thumbnail, 256)
    if made.returncode != 0:
        raise Failure('the thumbnailer entry made no thumbnail: ' + thumbnailerentry.describe(made))
    thumbnailerentry.check_png(thumbnail, 256)
    print('the installed thumbnailer entry makes a 256 x 256 thumbnail')
    mime = os.path.join(args.workdir, 'mime')
    shutil.copytree(os.path.join(root, 'usr/share/mime/packages'), os.path.join(mime, 'packages'))
    run(['update-mime-database', mime])
    with open(os.path.join(mime, 'globs2')) as f:
        globs = f.read()
    with open(os.path.join(mime, 'magic'), 'rb') as f:
        magic = f.read()
    if 'application/x-kestrova-track:*.trk' not in globs or (
            b'application/x-kestrova-track' not in magic or b'\x05\x01KV' not in magic):
        raise Failure(f'the MIME type lacks its pattern or its first bytes:\n{globs}')
    print('desktop entry valid; application/x-kestrova-track for *.trk and the bytes 05 01 K V')

    section = run(['dpkg-deb', '--field', deb, 'Section']).strip()
    with open(os.path.join(root, 'usr/share/applications/ringblocker.desktop')) as f:
        categories = [line for line in f.read().splitlines() if line.startswith('Categories=')]
    if section != 'utils' or categories != ['Categories=Utility;']:
        raise Failure(f'the section {section!r} does not agree with the desktop entry {categories}')
    metainfo = os.path.join(root, 'usr/share/metainfo',
                            'example.kestrova_ringblocker.ringblocker.metainfo.xml')
    run(['appstreamcli', 'validate', '--no-net', metainfo])
    with open(metainfo, encoding='utf-8') as f:
        component = f.read()
    for wanted in ('<mediatype>application/x-kestrova-track</mediatype>', '<screenshot ',
                   '<launchable type="desktop-id">ringblocker.desktop</launchable>',
                   f'<release version="{args.version}"'):
        if wanted not in component:
            raise Failure(f'the AppStream metainfo lacks {wanted}')
    docs = os.path.join(root, 'usr/share/doc', PACKAGE)
    with open(os.path.join(docs, 'manual.html'), encoding='utf-8') as f:
        shown = re.findall(r'<img src="([^"]+)"', f.read())
    missing = [src for src in shown if not os.path.isfile(os.path.join(docs, src))]
    if not shown or missing or any('windows' in src for src in shown):
        raise Failure(f'the manual shows {shown}; not installed: {missing}')
    samples = sorted(os.listdir(os.path.join(root, 'usr/share', PACKAGE, 'samples')))
    if os.path.basename(args.sample) not in samples or not all(n.endswith('.trk') for n in samples):
        raise Failure(f'the samples folder holds {samples}')
    print(f'section {section}, as the desktop entry; AppStream metainfo valid, with the MIME '
          f'type and a screenshot; the manual with its {len(shown)} pictures; samples {samples}')

    run(dpkg + ['--remove', PACKAGE])
    run(dpkg + ['--purge', PACKAGE])
    left = tree(root, admin) - before
    if left:
        raise Failure(f'left after removal: {sorted(left)}')
    gone = subprocess.run(dpkg + ['--status', PACKAGE], capture_output=True, text=True)
    if gone.returncode == 0 and 'not-installed' not in gone.stdout:
        raise Failure(f'dpkg still knows the package after the purge:\n{gone.stdout}')
    print(f'installed {len(listed)} paths with dpkg; removal left none of them')
    return 0


if __name__ == '__main__':
    try:
        sys.exit(main())
    except Failure as failure:
        print(f'Debian package: {failure}', file=sys.stderr)
        sys.exit(1)
