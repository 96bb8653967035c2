#!/usr/bin/env python3
"""Renders resources/ringblocker.png, the 128 x 128 twin of
resources/ringblocker.svg (a red ring on a blue-green map tile), with the
standard library only, 4 x 4 supersampled. Usage: tools/make-icon.py [OUT.png]"""

import math
import os
import struct
import sys
import zlib

SIZE = 128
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
HILL_TOP = [min(HILL_EDGE, key=lambda p: abs(p[0] - x / SAMPLES))[1] for x in range(SIZE * SAMPLES)]


def inside_tile(x, y):
    x0, y0, x1, y1, r = 4, 4, 124, 124, 14
    if x < x0 or x > x1 or y < y0 or y > y1:
        return False
    cx, cy = min(max(x, x0 + r), x1 - r), min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def colour(xi, yi):
    x, y = (xi + 0.5) / SAMPLES, (yi + 0.5) / SAMPLES
    if not inside_tile(x, y):
        return None
    if abs(math.hypot(x - 64, y - 64) - 32) <= 7:
        return RING
    if 20 < y < 40 and 10 < x < 118 and min((x - a) ** 2 + (y - b) ** 2
                                            for a, b in STREAM_LINE) <= 4:
        return STREAM
    return HILL if y >= HILL_TOP[xi] else TILE


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "resources", "ringblocker.png")
    rows = []
    for py in range(SIZE):
        row = bytearray([0])
        for px in range(SIZE):
            red = green = blue = covered = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = colour(px * SAMPLES + sx, py * SAMPLES + sy)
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
                + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    main()
