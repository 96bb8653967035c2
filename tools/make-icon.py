#!/usr/bin/env python3
"""Renders the icon, the twin of resources/ringblocker.svg (a red ring on a
blue-green map tile), as PNGs with the standard library only, 4 x 4
supersampled: resources/ringblocker.png (128 x 128) and
resources/icons/ringblocker-<size>.png for the other sizes Windows and the
Linux icon themes ask for. Each size is drawn from the shapes themselves, so
the small ones stay sharp and the 256 px one is not an enlargement.
Usage: tools/make-icon.py            (all of them, in resources/)
       tools/make-icon.py SIZE OUT.png"""

import bisect
import math
import os
import struct
import sys
import zlib

# The shapes are laid out on a 128 x 128 tile, as in the SVG.
UNITS = 128
SIZES = (16, 20, 24, 32, 40, 48, 64, 128, 256)
SAMPLES = 4
TILE = (0x1E, 0x8C, 0x8C)
HILL = (0x2A, 0xA3, 0x7A)
STREAM = (0x7F, 0xD0, 0xC8)
RING = (0xE2, 0x1B, 0x1B)


def cubic(p0, p1, p2, p3, t):
    u = 1 - t
    return tuple(u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d
                 for a, b, c, d in zip(p0, p1, p2, p3))


HILL_EDGE = [cubic((4, 84), (34, 70), (58, 100), (124, 78), i / 200) for i in range(201)]
STREAM_LINE = [cubic((14, 30), (40, 18), (70, 44), (114, 26), i / 200) for i in range(201)]
STREAM_XS = [p[0] for p in STREAM_LINE]  # rising: the curve runs left to right


def inside_tile(x, y):
    x0, y0, x1, y1, r = 4, 4, 124, 124, 14
    if x < x0 or x > x1 or y < y0 or y > y1:
        return False
    cx, cy = min(max(x, x0 + r), x1 - r), min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def near_stream(x, y):
    """Within 2 units of the stream's line; only points within 2 in x can be."""
    first = bisect.bisect_left(STREAM_XS, x - 2)
    last = bisect.bisect_right(STREAM_XS, x + 2)
    return any((x - a) ** 2 + (y - b) ** 2 <= 4 for a, b in STREAM_LINE[first:last])


def colour(x, y, hill_top):
    if not inside_tile(x, y):
        return None
    if abs(math.hypot(x - 64, y - 64) - 32) <= 7:
        return RING
    if 20 < y < 40 and 10 < x < 118 and near_stream(x, y):
        return STREAM
    return HILL if y >= hill_top else TILE


def render(size, out):
    unit = UNITS / (size * SAMPLES)  # tile units per sample
    hill_top = [min(HILL_EDGE, key=lambda p: abs(p[0] - x * unit))[1]
                for x in range(size * SAMPLES)]
    rows = []
    for py in range(size):
        row = bytearray([0])
        for px in range(size):
            red = green = blue = covered = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    xi, yi = px * SAMPLES + sx, py * SAMPLES + sy
                    c = colour((xi + 0.5) * unit, (yi + 0.5) * unit, hill_top[xi])
                    if c:
                        red, green, blue, covered = red + c[0], green + c[1], blue + c[2], covered + 1
            if covered:
                row += bytes([red // covered, green // covered, blue // covered,
                              255 * covered // (SAMPLES * SAMPLES)])
            else:
                row += bytes(4)
        rows.append(bytes(row))

    def chunk(tag, data):
        return (struct.pack(">I", len(data)) + tag + data
                + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF))
    with open(out, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n"
                + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) == 3:
        render(int(sys.argv[1]), sys.argv[2])
        return
    if len(sys.argv) != 1:
        raise SystemExit(__doc__)
    resources = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")
    for size in SIZES:
        render(size, os.path.join(resources, "ringblocker.png") if size == UNITS else
               os.path.join(resources, "icons", f"ringblocker-{size}.png"))


if __name__ == "__main__":
    main()
