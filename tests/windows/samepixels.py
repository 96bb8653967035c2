#!/usr/bin/env python3
"""The Windows ringblocker-cli.exe (under Wine) and the Linux ringblocker-cli
must agree: on random tracks and the shipped samples, `render` gives the same
pixels everywhere but in the caption's text, `place` the same bytes,
`thumbnail` of a track with an empty caption the same PNG bytes (both run our
own encoder), and every command the same exit status.

usage: samepixels.py --linux CLI --windows EXE --emulator WRAPPER WORKDIR
                     [--seed N] [--tracks N]

Each track is rendered twice on each system: under a four-character name
(the caption is empty, so the whole image must be identical) and under a
long name (every pixel outside the caption's text must be identical; the
text itself is drawn by each system's own fonts). Windows writes PNG through
its imaging component and BMP through our encoder; both are decoded here,
independently of either program. Exits 1 on the first difference, leaving
both images as .ppm files in WORKDIR.
"""
import argparse
import os
import random
import shutil
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'tools', 'reference'))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'tools'))
import pngread  # noqa: E402
import refcheck  # noqa: E402

WIDTH, HEIGHT = 512, 560
# The caption's first character cell starts here; its text can only lie to
# the right of and below this corner, inside the caption band.
CAPTION_X, CAPTION_Y = 30, 530
TIMEOUT = 120


def read_png(data):
    """Width, height and the RGB bytes, row by row, of an 8-bit RGB or RGBA PNG."""
    width, height, n, pixels = pngread.read_png(data)
    if n == 4:
        pixels = bytes(b for i, b in enumerate(pixels) if i % 4 != 3)
    return width, height, pixels


def read_bmp(data):
    """Width, height and the RGB bytes, top row first, of a 24-bit bottom-up BMP."""
    offset, = struct.unpack_from('<I', data, 10)
    width, height, _, bits = struct.unpack_from('<iiHH', data, 18)
    if bits != 24 or height <= 0:
        raise ValueError('not a 24-bit bottom-up BMP')
    stride = (width * 3 + 3) // 4 * 4
    out = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray(data[offset + y * stride:offset + y * stride + width * 3])
        row[0::3], row[2::3] = row[2::3], row[0::3]
        out += row
    return width, height, bytes(out)


def read_image(path):
    with open(path, 'rb') as f:
        data = f.read()
    return read_png(data) if path.lower().endswith('.png') else read_bmp(data)


def write_ppm(path, rgb):
    with open(path, 'wb') as f:
        f.write(b'P6\n%d %d\n255\n' % (WIDTH, HEIGHT) + rgb)


class Programs:
    def __init__(self, linux, windows, emulator, work):
        self.commands = {'linux': [linux], 'windows': [emulator, windows]}
        self.work = work

    def run(self, system, args):
        """Exit status of the CLI on system, run in the work folder with relative names."""
        result = subprocess.run(self.commands[system] + args, cwd=self.work, capture_output=True,
                                timeout=TIMEOUT, stdin=subprocess.DEVNULL)
        return result.returncode, result.stderr.decode(errors='replace')


def differences(linux, windows, skip_caption):
    """(x, y, linux pixel, windows pixel) for each pixel that differs and counts."""
    if linux == windows:
        return []
    wrong = []
    row_bytes = WIDTH * 3
    for y in range(HEIGHT):
        a, b = linux[y * row_bytes:(y + 1) * row_bytes], windows[y * row_bytes:(y + 1) * row_bytes]
        if a == b:
            continue
        for x in range(WIDTH):
            pa, pb = a[x * 3:x * 3 + 3], b[x * 3:x * 3 + 3]
            if pa != pb and not (skip_caption and x >= CAPTION_X and y >= CAPTION_Y):
                wrong.append((x, y, tuple(pa), tuple(pb)))
    return wrong


def remove(work, *names):
    for name in names:
        path = os.path.join(work, name)
        if os.path.exists(path):
            os.remove(path)


def check_render(programs, work, track_name, label, skip_caption):
    """None when both systems render track_name alike, else what differs."""
    outputs = {'linux': 'linux.bmp', 'windows': 'windows.png' if label % 2 else 'windows.bmp'}
    remove(work, *outputs.values())
    status = {s: programs.run(s, ['render', track_name, out]) for s, out in outputs.items()}
    if status['linux'][0] != status['windows'][0]:
        return f'{track_name}: render exit {status["linux"][0]} on Linux, {status["windows"][0]} on Windows: {status["windows"][1]}'
    if status['linux'][0] != 0:
        written = [o for o in outputs.values() if os.path.exists(os.path.join(work, o))]
        return f'{track_name}: a refused render wrote {written}' if written else None
    images = {s: read_image(os.path.join(work, out)) for s, out in outputs.items()}
    for system, (width, height, _) in images.items():
        if (width, height) != (WIDTH, HEIGHT):
            return f'{track_name}: {system} image is {width} x {height}'
    wrong = differences(images['linux'][2], images['windows'][2], skip_caption)
    if wrong:
        stem = os.path.splitext(track_name)[0]
        write_ppm(os.path.join(work, f'{stem}-linux.ppm'), images['linux'][2])
        write_ppm(os.path.join(work, f'{stem}-windows.ppm'), images['windows'][2])
        return (f'{track_name}: {len(wrong)} pixels differ ({outputs["windows"]}), first '
                f'(x, y, linux, windows) {wrong[:4]}; images in {work}')
    return None


def check_place(programs, work, track_name, points):
    outputs = {'linux': 'placed-linux.trk', 'windows': 'placed-windows.trk'}
    remove(work, *outputs.values())
    args = [str(v) for p in points for v in p]
    status = {s: programs.run(s, ['place', track_name] + args + ['-o', out])[0]
              for s, out in outputs.items()}
    if status['linux'] != status['windows']:
        return f'{track_name}: place exit {status["linux"]} on Linux, {status["windows"]} on Windows'
    if status['linux'] != 0:
        return None
    with open(os.path.join(work, outputs['linux']), 'rb') as a, \
            open(os.path.join(work, outputs['windows']), 'rb') as b:
        if a.read() != b.read():
            return f'{track_name}: place at {points} wrote other bytes on Windows'
    return None


def check_thumbnail(programs, work, track_name, size):
    """None when both systems write the same thumbnail file, else what differs."""
    outputs = {'linux': 'thumb-linux.png', 'windows': 'thumb-windows.png'}
    remove(work, *outputs.values())
    status = {s: programs.run(s, ['thumbnail', '-s', str(size), track_name, out])
              for s, out in outputs.items()}
    if status['linux'][0] != status['windows'][0]:
        return (f'{track_name}: thumbnail -s {size} exit {status["linux"][0]} on Linux, '
                f'{status["windows"][0]} on Windows: {status["windows"][1]}')
    if status['linux'][0] != 0:
        return None
    with open(os.path.join(work, outputs['linux']), 'rb') as a, \
            open(os.path.join(work, outputs['windows']), 'rb') as b:
        if a.read() != b.read():
            return (f'{track_name}: thumbnail -s {size} wrote other bytes on Windows; '
                    f'both files in {work}')
    return None


def check_track(programs, work, index, doc, rng):
    short_name, long_name = f'{index % 100:02d}.t', f'random track {index}.trk'
    for name in (short_name, long_name):
        with open(os.path.join(work, name), 'wb') as f:
            f.write(doc)
    status = {s: programs.run(s, ['info', short_name])[0] for s in ('linux', 'windows')}
    if status['linux'] != status['windows']:
        return f'track {index}: info exit {status["linux"]} on Linux, {status["windows"]} on Windows'
    problem = (check_render(programs, work, short_name, index, skip_caption=False)
               or check_render(programs, work, long_name, index + 1, skip_caption=True)
               or check_thumbnail(programs, work, short_name,
                                  rng.choice((16, 97, 256, 559, 1024))))
    if problem:
        return problem
    points = [(rng.randrange(1, 512), rng.randrange(1, 512)) for _ in range(rng.randrange(1, 4))]
    return check_place(programs, work, short_name, points)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--linux', required=True)
    parser.add_argument('--windows', required=True)
    parser.add_argument('--emulator', required=True)
    parser.add_argument('--samples', required=True)
    parser.add_argument('--names', nargs='+', required=True,
                        help='the shipped samples in that folder')
    parser.add_argument('work')
    parser.add_argument('--seed', type=int, default=20261231)
    parser.add_argument('--tracks', type=int, default=12)
    args = parser.parse_args()
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    programs = Programs(os.path.abspath(args.linux), os.path.abspath(args.windows),
                        os.path.abspath(args.emulator), args.work)
    rng = random.Random(args.seed)
    samples = sorted(args.names)
    for index, name in enumerate(samples):
        shutil.copy(os.path.join(args.samples, name), os.path.join(args.work, name))
        problem = (check_render(programs, args.work, name, index, skip_caption=True)
                   or check_place(programs, args.work, name, [(100, 100), (300, 411)]))
        if problem:
            print(problem)
            return 1
    for index in range(args.tracks):
        doc = refcheck.random_track(rng)
        if rng.random() < 0.2:
            doc = refcheck.damage(rng, doc)
        problem = check_track(programs, args.work, index, doc, rng)
        if problem:
            print(problem)
            return 1
    print(f'{len(samples)} samples and {args.tracks} random tracks: the same pixels and bytes '
          f'on Linux and Windows (seed {args.seed})')
    return 0


if __name__ == '__main__':
    sys.exit(main())
