#!/usr/bin/env python3
"""Explorer's thumbnail handler as Windows uses it, under Wine, in a prefix
of its own (msiinstall.sh --script thumbnailhandler.py makes it): the .msi
of this build installed with `msiexec /i /qn`; the handler found through
the .trk key and created as COM does (thumbprobe says whether
CoCreateInstance found it or it was loaded from the user's InprocServer32
key, as Wine 8's CoCreateInstance does not look there); its GetThumbnail
over an IStream of each sample against the installed
`ringblocker-cli thumbnail` of the same file, pixel for pixel; damaged,
huge and fuzzed files and failing streams giving a failure HRESULT and no
crash; several threads at once; then `msiexec /x /qn`, after which the
class and the .trk key's extension are gone from both the user's and the
machine's classes (Wine's msiexec writes a per-user package's classes
rows under HKLM) and the DLL from the disk.

usage: thumbnailhandler.py --make-msi MAKE_MSI --cmake CMAKE --build BUILD
                           --probe THUMBPROBE.EXE --samples DIR --clsid {CLSID} -- WORKDIR
"""
import argparse
import os
import random
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'tools'))
import pngread  # noqa: E402
from msiinstall import PRODUCT, Failure, registry, settle, wine  # noqa: E402

SIZES = (256, 100)
STG_E_READFAULT = 0x8003001E
S_OK = 0
# The probe's own failure (it found no handler or could not open the file).
E_ABORT = 0x80004004
THREADS = 6


def hresult(text):
    return int(text, 16)


def unix_to_win(workdir, path):
    return wine(workdir, 'winepath', '-w', path)[1].strip()


def raw_as_rgba(path):
    """The probe's bitmap file: its size, its alpha type and RGBA bytes."""
    with open(path, 'rb') as f:
        data = f.read()
    header, pixels = data.split(b'\n', 1)
    width, height, alpha = (int(x) for x in header.split())
    rgba = bytearray(len(pixels))
    rgba[0::4], rgba[1::4], rgba[2::4], rgba[3::4] = (pixels[2::4], pixels[1::4], pixels[0::4],
                                                      pixels[3::4])
    return width, height, alpha, bytes(rgba)


def hostile_files(folder, sample):
    """Damaged, huge and fuzzed tracks, made here from a sample."""
    os.makedirs(folder)
    made = {}
    made['empty.trk'] = b''
    made['header-only.trk'] = sample[:20]
    for cut in (21, 4000, len(sample) // 2, len(sample) - 1):
        made[f'cut-{cut}.trk'] = sample[:cut]
    made['wrong-version.trk'] = b'\x06' + sample[1:]
    made['lower-tag.trk'] = sample[:2] + b'kv' + sample[4:]
    made['runs-beyond.trk'] = sample[:16] + b'\xff\xff\xff\x7f' + sample[20:]
    made['negative-runs.trk'] = sample[:16] + b'\x00\x00\x00\x80' + sample[20:]
    made['no-scale.trk'] = sample[:8] + b'\x00' + sample[9:]
    made['too-large.trk'] = sample + bytes(1_000_001 - len(sample))
    made['huge.trk'] = sample + bytes(8_000_000)
    made['not-a-track.trk'] = b'MZ' + bytes(5000)
    rng = random.Random(26)
    for i in range(40):
        data = bytearray(sample)
        for _ in range(rng.choice((1, 4, 32, 256))):
            data[rng.randrange(len(data))] = rng.randrange(256)
        if i % 5 == 0:
            data = data[:rng.randrange(len(data))]
        made[f'fuzzed-{i:02}.trk'] = bytes(data)
    for name, data in made.items():
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)
    return sorted(made)


def clsid_rows(entries, clsid):
    return sorted(e for e in entries if clsid.lower() in (e[1] + e[2]).lower())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--make-msi', required=True)
    parser.add_argument('--cmake', required=True)
    parser.add_argument('--build', required=True)
    parser.add_argument('--probe', required=True)
    parser.add_argument('--samples', required=True)
    parser.add_argument('--clsid', required=True)
    parser.add_argument('workdir')
    args = parser.parse_args()
    prefix = os.environ['WINEPREFIX']
    work = args.workdir
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    msi = os.path.join(work, 'ringblocker.msi')
    subprocess.run([sys.executable, args.make_msi, '--cmake', args.cmake, '--build', args.build,
                    '--out', msi], check=True, stdout=subprocess.DEVNULL)
    settle()
    if clsid_rows(registry(prefix), args.clsid):
        raise Failure(f'{args.clsid} is in the registry before the install')
    msi_win = unix_to_win(work, msi)
    wine(work, 'msiexec', '/i', msi_win, '/qn')
    appdata = wine(work, 'cmd', '/c', 'echo', '%LOCALAPPDATA%')[1].strip()
    home_win = appdata + '\\Programs\\' + PRODUCT
    home = wine(work, 'winepath', '-u', home_win)[1].strip()
    dll_win = home_win + '\\ringblocker-thumbnails.dll'

    # Where Explorer would find the handler.
    status, where = wine(work, args.probe, 'where', check=False)
    if status != 0:
        settle()
        rows = sorted(e for e in registry(prefix) if args.clsid.lower() in (e[1] + e[2]).lower()
                      or '.trk' in e[1].lower())
        raise Failure(f'the probe finds no handler: status {status}\n{where}\nthe registry holds:\n'
                      + '\n'.join(f'  {h} {k} {v}' for h, k, v in rows))
    facts = dict(line.split(' ', 1) for line in where.strip().splitlines())
    clsid, clsid_hive = facts['clsid'].rsplit(' ', 1)
    server, server_hive = facts['server'].rsplit(' ', 1)
    if clsid.upper() != args.clsid.upper():
        raise Failure(f'.trk names the handler {clsid}, not {args.clsid}:\n{where}')
    if server.lower() != dll_win.lower() or server_hive != 'HKCU' or facts['threading'] != 'Apartment':
        raise Failure(f'the class is not the user\'s, in-process at {dll_win}, Apartment:\n{where}')
    print(f'.trk\\ShellEx names {clsid} (under {clsid_hive}); its InprocServer32 under HKCU is '
          f'{server} (Apartment); CoCreateInstance answered {facts["cocreate"]}')

    # The handler's pixels are the installed CLI's thumbnail.
    cli = os.path.join(home, 'ringblocker-cli.exe')
    samples = sorted(n for n in os.listdir(args.samples) if n.endswith('.trk'))
    tracks = os.path.join(work, 'tracks')
    os.makedirs(tracks)
    for name in samples:
        track = os.path.join(tracks, name)
        shutil.copyfile(os.path.join(args.samples, name), track)
        for size in SIZES:
            raw = os.path.join(work, f'{name}-{size}.raw')
            status, out = wine(work, args.probe, 'thumbnail', str(size), unix_to_win(work, track),
                               unix_to_win(work, raw), check=False)
            if status != 0:
                raise Failure(f'no thumbnail of {name} at {size}: status {status}\n{out}')
            png = os.path.join(work, f'{name}-{size}.png')
            wine(work, cli, 'thumbnail', '-s', str(size), unix_to_win(work, track),
                 unix_to_win(work, png))
            width, height, alpha, pixels = raw_as_rgba(raw)
            with open(png, 'rb') as f:
                pw, ph, channels, expected = pngread.read_png(f.read())
            if (width, height, alpha) != (size, size, 2) or (pw, ph, channels) != (size, size, 4):
                raise Failure(f'{name} at {size}: the bitmap is {width} x {height} (alpha type '
                              f'{alpha}), the CLI PNG {pw} x {ph} x {channels}')
            if pixels != expected:
                first = next(i for i in range(len(pixels)) if pixels[i] != expected[i]) // 4
                raise Failure(f'{name} at {size}: the handler\'s pixels differ from '
                              f'ringblocker-cli thumbnail, first at ({first % size}, {first // size})')
    print(f'GetThumbnail of {len(samples)} samples at {SIZES}: the CLI thumbnail\'s pixels, ARGB')

    # Hostile files: a clean answer for each, no crash.
    with open(os.path.join(tracks, samples[0]), 'rb') as f:
        sample = f.read()
    hostile = os.path.join(work, 'hostile')
    names = hostile_files(hostile, sample)
    status, out = wine(work, args.probe, 'hostile', '256',
                       *[unix_to_win(work, os.path.join(hostile, n)) for n in names], check=False)
    lines = out.strip().splitlines()
    if status != 0 or len(lines) != len(names):
        raise Failure(f'the probe did not come back for every hostile file: status {status}\n{out}')
    failed, slowest = 0, 0.0
    for name, line in zip(names, lines):
        fields = line.split()
        result, ms = hresult(fields[1]), float(fields[2])
        slowest = max(slowest, ms)
        if result == S_OK:
            if fields[3] != '256x256':
                raise Failure(f'{name}: a thumbnail of {fields[3]}')
        elif not result & 0x80000000 or result == E_ABORT:
            raise Failure(f'{name}: neither a thumbnail nor a failure: {line}')
        else:
            failed += 1
    for must_fail in ('empty.trk', 'header-only.trk', 'wrong-version.trk', 'too-large.trk',
                      'huge.trk', 'not-a-track.trk'):
        line = lines[names.index(must_fail)]
        if hresult(line.split()[1]) == S_OK:
            raise Failure(f'{must_fail} gave a thumbnail: {line}')
    print(f'{len(names)} damaged, huge and fuzzed files: {failed} failure HRESULTs, the rest '
          f'thumbnails, no crash; the slowest took {slowest:.0f} ms under Wine')

    # Streams that fail, never end, have no name or cannot seek.
    status, out = wine(work, args.probe, 'streams', '256',
                       unix_to_win(work, os.path.join(tracks, samples[0])), check=False)
    results = {line.split()[0]: line for line in out.strip().splitlines()}
    expected_results = {'whole': S_OK, 'fails-at-once': STG_E_READFAULT,
                        'fails-mid-read': STG_E_READFAULT, 'fails-after-one-byte': STG_E_READFAULT,
                        'no-name': S_OK, 'no-seek': S_OK}
    for case, want in expected_results.items():
        if case not in results or hresult(results[case].split()[1]) != want:
            raise Failure(f'stream {case}: expected 0x{want:08x}\n{out}')
    endless = hresult(results.get('endless', 'endless 0x0').split()[1])
    if status != 0 or not endless & 0x80000000 or results.get('writes') != 'writes 0':
        raise Failure(f'an endless stream must fail and nothing be written: status {status}\n{out}')
    print(f'failing streams give their read error, an endless one 0x{endless:08x}; '
          f'nothing written to any stream')

    status, out = wine(work, args.probe, 'threads', '256',
                       unix_to_win(work, os.path.join(tracks, samples[1])), str(THREADS),
                       check=False)
    if status != 0:
        raise Failure(f'threads at once: status {status}\n{out}')
    print(out.strip())

    wine(work, 'msiexec', '/x', msi_win, '/qn')
    settle()
    left = clsid_rows(registry(prefix), args.clsid)
    shell_ex = sorted(e for e in registry(prefix)
                      if 'e357fccd-a995-4576-b01f-234630154e96' in e[1].lower())
    if left or shell_ex or os.path.exists(os.path.join(home, 'ringblocker-thumbnails.dll')):
        raise Failure('the uninstall left the handler behind:\n' + '\n'.join(
            f'  {h} {k} {v}' for h, k, v in left + shell_ex))
    print(f'uninstalled: {args.clsid} and the .trk extension gone from HKCU and HKLM, the DLL too')
    return 0


if __name__ == '__main__':
    try:
        sys.exit(main())
    except Failure as failure:
        print(f'Windows thumbnails: {failure}', file=sys.stderr)
        sys.exit(1)
