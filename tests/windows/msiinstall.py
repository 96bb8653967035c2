#!/usr/bin/env python3
"""The Windows installer as a user runs it, under Wine, in a prefix of its
own (msiinstall.sh makes it): builds the .msi from this build with
tools/make-msi.py, installs it with `msiexec /i /qn`, checks the files in
the user's programs folder and the manual with its pictures, the licence, the Start-menu shortcuts of the
tool and the manual, runs the installed
CLI on its sample, reads the .trk association from the classes root, opens
a .trk through the shell (`start`) with a probe in the tool's place that
writes down the arguments it was started with, then uninstalls with
`msiexec /x /qn` and compares the whole prefix, every file and folder
under drive_c and every registry key and value, with how it was before.
Then again with another program's ProgID the default of .trk: the install
leaves it the default and adds the tool under OpenWithProgids, and the
uninstall leaves the other program's keys as they were.

usage: msiinstall.py --make-msi MAKE_MSI --cmake CMAKE --build BUILD --probe ARGPROBE.EXE
                     --samples NAME... -- WORKDIR
"""
import argparse
import os
import platform
import re
import shutil
import subprocess
import sys

PRODUCT = 'Kestrova Ringblocker'
PROG_ID = 'KestrovaRingblocker.Track'
# The ProgID of another program that opens tracks, the game say.
OTHER_PROG_ID = 'Kestrova.TrackFile'
# What stays that is not the package's: the Windows Installer's own
# folders and the empty keys it files its products under (on Windows they
# exist from the first install on; Wine makes them at its first), and a
# time stamp Wine's display driver writes at every start. Whatever else
# changed, or any value under these keys, fails the test.
INSTALLER_FOLDERS = re.compile(r'windows/Installer|users/[^/]+/AppData/Roaming/Microsoft/Installer')
INSTALLER_KEYS = re.compile(
    r'\[Software\\\\Microsoft\\\\(Installer\\\\(Features|Products|UpgradeCodes)'
    r'|Windows\\\\CurrentVersion\\\\Installer\\\\(UpgradeCodes'
    r'|UserData\\\\S-[0-9-]+\\\\(Components|Products)))\]')
WINE_OWN_VALUES = (
    ('system.reg', re.compile(r'\[System\\\\CurrentControlSet\\\\Control\\\\Class\\\\'
                              r'\{4D36E968-E325-11CE-BFC1-08002BE10318\}\\\\[0-9]{4}\]'),
     '"DriverDateData"='),
)


class Failure(Exception):
    pass


def wine(workdir, *command, check=True):
    """Runs a Wine command; its output through files (Wine's helpers may
    keep a pipe open long after the command ends)."""
    out_path = os.path.join(workdir, 'wine.out')
    err_path = os.path.join(workdir, 'wine.err')
    with open(out_path, 'wb') as out, open(err_path, 'wb') as err:
        # Without address-space randomisation, as tools/wine-env.sh starts
        # every Wine program (Wine's fixed mappings then never collide).
        status = subprocess.run(['setarch', platform.machine(), '-R', 'wine', *command], stdin=subprocess.DEVNULL, stdout=out,
                                stderr=err, timeout=180).returncode
    with open(out_path, 'rb') as f:
        output = f.read().decode('utf-8', 'replace')
    with open(err_path, 'rb') as f:
        errors = f.read().decode('utf-8', 'replace')
    if check and status != 0:
        raise Failure(f'wine {" ".join(command)}: status {status}\n{output}{errors}')
    return status, output


def settle():
    """Lets the Wine server write the registry to its files and end."""
    subprocess.run(['wineserver', '-k'], check=False)
    subprocess.run(['wineserver', '-w'], check=False)


def registry(prefix):
    """Every key and value of the prefix's registry files, as a set of
    (hive, key, line) with the keys' time stamps left out."""
    entries = set()
    for hive in ('system.reg', 'user.reg', 'userdef.reg'):
        key = None
        with open(os.path.join(prefix, hive), encoding='utf-8', errors='replace') as f:
            pending = ''
            for raw in f:
                line = raw.rstrip('\n')
                if pending:
                    line = pending + line.lstrip()
                    pending = ''
                if line.endswith('\\') and key is not None:
                    pending = line[:-1]
                    continue
                if line.startswith('['):
                    # "[Key\\Path] 1234567890" - the number is a time stamp.
                    key = line[:line.rindex(']') + 1]
                    entries.add((hive, key, ''))
                elif key is not None and line and not line.startswith(('#', ';')):
                    entries.add((hive, key, line))
    return entries


def files(prefix):
    found = set()
    root = os.path.join(prefix, 'drive_c')
    for folder, dirs, names in os.walk(root):
        for name in dirs + names:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def snapshot(prefix):
    settle()
    return files(prefix), registry(prefix)


def install_and_check(args, prefix, stage, msi_path, other_owner):
    """Installs, checks what is installed and who opens a .trk (other_owner
    is the registry root under whose classes OTHER_PROG_ID had .trk before,
    or None), and in a prefix where
    the tool became the default opens a track through the shell."""
    wine(args.workdir, 'msiexec', '/i', msi_path, '/qn')

    _, appdata = wine(args.workdir, 'cmd', '/c', 'echo', '%LOCALAPPDATA%')
    _, roaming = wine(args.workdir, 'cmd', '/c', 'echo', '%APPDATA%')
    home_win = appdata.strip() + '\\Programs\\' + PRODUCT
    _, home_unix = wine(args.workdir, 'winepath', '-u', home_win)
    home = home_unix.strip()
    _, menu_unix = wine(args.workdir, 'winepath', '-u',
                        roaming.strip() + '\\Microsoft\\Windows\\Start Menu\\Programs')
    shipped = ['ringblocker.exe', 'ringblocker-cli.exe', 'ringblocker-thumbnails.dll',
               'README.txt', 'LICENSE.txt', 'manual.html'] + [
        os.path.join('samples', s) for s in args.samples] + [
        os.path.join('manual', p) for p in sorted(os.listdir(os.path.join(stage, 'manual')))]
    if not any(name.startswith('manual' + os.sep) for name in shipped):
        raise Failure(f'the release holds no picture of the manual: {shipped}')
    for name in shipped:
        installed = os.path.join(home, name)
        if not os.path.isfile(installed):
            raise Failure(f'not installed: {home_win}\\{name}')
        with open(installed, 'rb') as a, open(os.path.join(stage, name), 'rb') as b:
            if a.read() != b.read():
                raise Failure(f'{name} is installed with other bytes than the release has')
    found = sorted(os.path.relpath(os.path.join(d, n), home)
                   for d, _, ns in os.walk(home) for n in ns)
    if found != sorted(shipped):
        raise Failure(f'the programs folder holds {found}, expected {sorted(shipped)}')
    for name, target in ((PRODUCT, 'ringblocker.exe'), (PRODUCT + ' manual', 'manual.html')):
        shortcut = os.path.join(menu_unix.strip(), name + '.lnk')
        if not os.path.isfile(shortcut):
            raise Failure(f'no Start-menu shortcut {shortcut}')
        with open(shortcut, 'rb') as f:
            link = f.read()
        if target.encode('utf-16-le') not in link and target.encode() not in link:
            raise Failure(f'the Start-menu shortcut {name} does not name {target}')
    print(f'installed in {home_win}: {len(shipped)} files, the Start-menu shortcuts '
          'of the tool and the manual')

    status, info = wine(args.workdir, os.path.join(home, 'ringblocker-cli.exe'), 'info',
                        os.path.join(home, 'samples', 'alpine.trk'), check=False)
    if status != 0 or 'loads: yes' not in info:
        raise Failure(f'the installed CLI did not read its sample: status {status}\n{info}')

    expected = {
        '.trk': PROG_ID,
        f'{PROG_ID}\\shell\\open': f'Open with {PRODUCT}',
        f'{PROG_ID}\\shell\\open\\command': f'"{home_win}\\ringblocker.exe" "%1"',
    }
    if other_owner:
        # Wine's classes root shows the machine's classes only, so the
        # user's .trk is read where it was written.
        _, default = wine(args.workdir, 'reg', 'query', f'{other_owner}\\Software\\Classes\\.trk',
                          '/ve')
        if OTHER_PROG_ID not in default:
            raise Failure(f'{other_owner}\\Software\\Classes\\.trk no longer names '
                          f'{OTHER_PROG_ID}:\n{default}')
        del expected['.trk']
        _, shown = wine(args.workdir, 'reg', 'query', 'HKEY_CLASSES_ROOT\\.trk', '/ve')
        if PROG_ID in shown:
            raise Failure(f'the install made {PROG_ID} the default of .trk over '
                          f'{OTHER_PROG_ID}:\n{shown}')
    for key, value in expected.items():
        _, query = wine(args.workdir, 'reg', 'query', f'HKEY_CLASSES_ROOT\\{key}', '/ve')
        if value not in query:
            raise Failure(f'HKCR\\{key} does not hold {value}:\n{query}')
    _, progids = wine(args.workdir, 'reg', 'query', 'HKEY_CLASSES_ROOT\\.trk\\OpenWithProgids')
    if PROG_ID not in progids:
        raise Failure(f'{PROG_ID} is not under HKCR\\.trk\\OpenWithProgids:\n{progids}')
    if other_owner:
        print(f'.trk stays {OTHER_PROG_ID} (under {other_owner}), the program that had it; '
              f'{PROG_ID} is under OpenWithProgids')
        return
    where = [root for root in ('HKEY_CURRENT_USER', 'HKEY_LOCAL_MACHINE') if wine(
        args.workdir, 'reg', 'query', f'{root}\\Software\\Classes\\.trk', '/ve', check=False)[0] == 0]
    print(f'.trk is {PROG_ID} (under {", ".join(where)}\\Software\\Classes), opened by '
          f'"{home_win}\\ringblocker.exe" "%1"')

    # The shell opens a track whose path has a space and a non-ASCII
    # letter; the probe in the tool's place writes down what it was given.
    tracks = os.path.join(args.workdir, 'tracks')
    os.makedirs(tracks)
    track = os.path.join(tracks, 'Mein Gebäude.trk')
    shutil.copyfile(os.path.join(home, 'samples', 'alpine.trk'), track)
    tool = os.path.join(home, 'ringblocker.exe')
    shutil.copyfile(args.probe, tool)
    record = os.path.join(args.workdir, 'arguments.txt')
    _, record_win = wine(args.workdir, 'winepath', '-w', record)
    _, track_win = wine(args.workdir, 'winepath', '-w', track)
    os.environ['RB_ARGPROBE_OUT'] = record_win.strip()
    wine(args.workdir, 'start', '/wait', track_win.strip())
    del os.environ['RB_ARGPROBE_OUT']
    if not os.path.exists(record):
        raise Failure('opening the .trk through the shell started no ringblocker.exe')
    with open(record, encoding='utf-8') as f:
        given = f.read().splitlines()
    if len(given) != 2 or not given[0].lower().endswith('\\ringblocker.exe') or (
            given[1] != track_win.strip()):
        raise Failure(f'the shell started the tool with {given}, '
                      f'expected its path and {track_win.strip()!r}')
    shutil.copyfile(os.path.join(stage, 'ringblocker.exe'), tool)
    print(f'opening {track_win.strip()} through the shell starts {given[0]} with it as its one argument')



def cycle(args, prefix, stage, msi_path, other_owner=None):
    """One install and uninstall, from the prefix as it is now (with
    other_owner, a registry root, first OTHER_PROG_ID made the default of
    .trk in its classes):
    after the uninstall, everything is as it was before the install."""
    if other_owner:
        for key, value in (('.trk', OTHER_PROG_ID),
                           (f'{OTHER_PROG_ID}\\shell\\open\\command', 'game.exe "%1"')):
            wine(args.workdir, 'reg', 'add', f'{other_owner}\\Software\\Classes\\{key}',
                 '/ve', '/d', value, '/f')
    files_before, registry_before = snapshot(prefix)
    install_and_check(args, prefix, stage, msi_path, other_owner)
    wine(args.workdir, 'msiexec', '/x', msi_path, '/qn')
    files_after, registry_after = snapshot(prefix)
    left_files = sorted(f for f in files_after - files_before
                        if not (INSTALLER_FOLDERS.fullmatch(f)
                                and not os.listdir(os.path.join(prefix, 'drive_c', f))))
    def wine_own(entry):
        h, k, v = entry
        return any(h == hive and key.fullmatch(k) and v.startswith(value)
                   for hive, key, value in WINE_OWN_VALUES)
    left_values = sorted(e for e in registry_after - registry_before
                         if not (e[2] == '' and INSTALLER_KEYS.fullmatch(e[1])) and not wine_own(e))
    gone_values = sorted(e for e in registry_before - registry_after if not wine_own(e))
    if left_files or left_values:
        raise Failure('the uninstall left behind:\n' + '\n'.join(
            [f'  file {f}' for f in left_files] +
            [f'  {h} {k} {v}' for h, k, v in left_values]))
    if gone_values:
        raise Failure('the uninstall removed what was there before:\n' + '\n'.join(
            f'  {h} {k} {v}' for h, k, v in gone_values))
    print('uninstalled: no file, folder, registry key or value left, and nothing '
          'that was there before removed')


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--make-msi', required=True)
    parser.add_argument('--cmake', required=True)
    parser.add_argument('--build', required=True)
    parser.add_argument('--probe', required=True)
    parser.add_argument('--samples', nargs='+', required=True)
    parser.add_argument('workdir')
    args = parser.parse_args()
    prefix = os.environ['WINEPREFIX']
    shutil.rmtree(args.workdir, ignore_errors=True)
    os.makedirs(args.workdir)
    msi = os.path.join(args.workdir, 'ringblocker.msi')
    subprocess.run([sys.executable, args.make_msi, '--cmake', args.cmake, '--build', args.build,
                    '--out', msi], check=True, stdout=subprocess.DEVNULL)
    stage = os.path.join(args.build, 'packaging', 'stage')
    # A 64-bit package that needs no administrator: the summary's template
    # names x64, its word count has "no elevation" (8), and no ALLUSERS
    # makes it a machine-wide install.
    summary = dict(line.split(': ', 1) for line in subprocess.run(
        ['msiinfo', 'suminfo', msi], check=True, capture_output=True,
        text=True).stdout.splitlines() if ': ' in line)
    properties = subprocess.run(['msiinfo', 'export', msi, 'Property'], check=True,
                                capture_output=True, text=True).stdout
    if (summary.get('Template') != 'x64;1033' or not int(summary.get('Source', '0 ').split()[0]) & 8
            or '\nALLUSERS\t' in properties):
        raise Failure(f'not a 64-bit per-user package: {summary}\n{properties}')

    _, msi_path = wine(args.workdir, 'winepath', '-w', msi)
    print('In a prefix where no program opens .trk:')
    cycle(args, prefix, stage, msi_path.strip())
    for root in ('HKEY_LOCAL_MACHINE', 'HKEY_CURRENT_USER'):
        print(f'In a prefix where another program opens .trk (under {root}):')
        cycle(args, prefix, stage, msi_path.strip(), other_owner=root)
    return 0


if __name__ == '__main__':
    try:
        sys.exit(main())
    except Failure as failure:
        print(f'Windows installer: {failure}', file=sys.stderr)
        sys.exit(1)
