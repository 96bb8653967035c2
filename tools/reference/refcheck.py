#!/usr/bin/env python3
"""Checks ringblocker-cli against the slow reference implementation in
trkref.py on random tracks that neither side has seen before.

usage: refcheck.py CLI WORKDIR [--seed N] [--tracks N]

For every random track: `info` must agree on whether it loads, `render`
must give the reference's pixels everywhere (the file names have at most
four characters, so the caption is empty), and `place` must write the
reference's bytes. Exits 1 on the first difference, after writing the
actual and expected images into WORKDIR.
"""
import argparse
import os
import random
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import trkref  # noqa: E402


def random_track(rng):
    runs = []
    left = 512 * 512 + rng.choice([0, 0, 0, -5000, 700])
    while left > 0:
        length = min(left, rng.choice([0, 1, 17, 300, 512, 1000, 4095]))
        runs.append((rng.randrange(16), length))
        left -= length
    if not runs:
        runs = [(0, 0)]
    grid = bytearray(4096)
    cx, cy, top = rng.randrange(64), rng.randrange(64), rng.randrange(256)
    for i in range(4096):
        d = abs(i % 64 - cx) + abs(i // 64 - cy)
        grid[i] = max(0, top - 4 * d + rng.randrange(9)) & 0xFF
    scale = rng.choice([13, 20, 31, 40, 60, 100, 255, 1, 2])
    objects = []
    for _ in range(rng.randrange(0, 60)):
        kind = rng.choice([1, 2, 3, 23, 9, 10, 13, 17, 18, 5, 0, 255])
        if kind in (17, 18) and sum(1 for o in objects if o[0] in (17, 18)) >= 6:
            kind = 10
        x = rng.randrange(-40, 1100)
        y = rng.randrange(-40, 1100)
        objects.append((kind, rng.randrange(256), x, y, rng.randrange(256), rng.randrange(256)))
    head = bytearray(20)
    struct.pack_into('<h', head, 0, 261)
    head[2:4] = b'KV'
    head[8] = scale
    head[9] = rng.choice([0, 60, 128, 200, 255])
    head[10:16] = bytes(rng.randrange(256) for _ in range(6))
    struct.pack_into('<i', head, 16, len(runs) - 1)
    body = bytearray()
    for code, length in runs:
        body += bytes([(code & 15) | ((length & 15) << 4), length >> 4])
    body += grid + struct.pack('<h', len(objects))
    for kind, b1, x, y, b6, angle in objects:
        body += struct.pack('<BBhhBB', kind, b1, x, y, b6, angle)
    lead = bytes(rng.randrange(256) for _ in range(rng.randrange(0, 30)))
    info = bytes(rng.randrange(256) for _ in range(rng.randrange(0, 300)))
    struct.pack_into('<I', head, 4, 20 + len(body) + len(lead))
    return bytes(head + body + lead + info)


def damage(rng, doc):
    doc = bytearray(doc)
    choice = rng.randrange(5)
    if choice == 0:
        doc[3] = ord('v')
    elif choice == 1:
        struct.pack_into('<i', doc, 16, 5000)
    elif choice == 2:
        doc[8] = 0
    elif choice == 3:
        struct.pack_into('<I', doc, 4, len(doc) + 1)
    else:
        doc = doc[:rng.randrange(0, 4200)]
    return bytes(doc)


def write_ppm(path, pixels):
    with open(path, 'wb') as f:
        f.write(b'P6\n512 560\n255\n' + bytes(c for p in pixels for c in p))


def run(cmd):
    return subprocess.run(cmd, capture_output=True, timeout=120)


def check_track(cli, work, index, doc, rng):
    path = os.path.join(work, f'{index % 100:02d}.t')  # four characters: no caption
    with open(path, 'wb') as f:
        f.write(doc)
    verdict, pos = trkref.validate(doc)
    info = run([cli, 'info', path])
    if (info.returncode == 0) != (verdict == 'valid'):
        return f'track {index}: info exit {info.returncode}, reference says {verdict}'
    out_bmp = os.path.join(work, 'out.bmp')
    if os.path.exists(out_bmp):
        os.remove(out_bmp)
    render = run([cli, 'render', path, out_bmp])
    if verdict != 'valid':
        if render.returncode != 1 or os.path.exists(out_bmp):
            return f'track {index}: refused track rendered (exit {render.returncode})'
        return None
    if render.returncode != 0:
        return f'track {index}: render failed: {render.stderr.decode(errors="replace")}'
    with open(out_bmp, 'rb') as f:
        width, height, actual = trkref.read_bmp24(f.read())
    expected, _ = trkref.render(doc, pos)
    if (width, height) != (512, 560) or actual != expected.px:
        write_ppm(os.path.join(work, f'actual-{index}.ppm'), actual)
        write_ppm(os.path.join(work, f'expected-{index}.ppm'), expected.px)
        wrong = [i for i in range(len(expected.px)) if actual[i] != expected.px[i]][:5]
        where = [(i % 512, i // 512, actual[i], expected.px[i]) for i in wrong]
        return f'track {index}: render differs at (x, y, actual, expected) {where}; see {work}'

    points = [(rng.randrange(1, 512), rng.randrange(1, 512)) for _ in range(rng.randrange(1, 4))]
    placed = os.path.join(work, 'placed.trk')
    args = [cli, 'place', path] + [str(v) for p in points for v in p] + ['-o', placed]
    result = run(args)
    want, wpos = doc, pos
    fits = True
    for px, py in points:
        if len(want) + 168 > 1_000_000 or wpos['count'] + 21 > 32767:
            fits = False
            break
        want, wpos = trkref.insert_block(want, wpos, px, py)
    if not fits:
        return None if result.returncode == 1 else f'track {index}: place should be refused'
    if result.returncode != 0:
        return f'track {index}: place failed: {result.stderr.decode(errors="replace")}'
    with open(placed, 'rb') as f:
        got = f.read()
    if got != want:
        return f'track {index}: place wrote other bytes than the reference'
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('cli')
    parser.add_argument('work')
    parser.add_argument('--seed', type=int, default=20261230)
    parser.add_argument('--tracks', type=int, default=12)
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    rng = random.Random(args.seed)
    for index in range(args.tracks):
        doc = random_track(rng)
        if rng.random() < 0.25:
            doc = damage(rng, doc)
        problem = check_track(args.cli, args.work, index, doc, rng)
        if problem:
            print(problem)
            return 1
    print(f'{args.tracks} tracks agree with the reference (seed {args.seed})')
    return 0


if __name__ == '__main__':
    sys.exit(main())
