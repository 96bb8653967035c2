#!/usr/bin/env python3
"""Makes the Windows icon file from our 128 x 128 RGBA PNG (resources/ringblocker.png,
drawn by tools/make-icon.py): images of 16, 32, 64 and 128 pixels, each the
average of the PNG's pixels it covers (alpha-weighted), stored as 32-bit
bitmaps with their alpha, as every version of Windows reads them.
Standard library only. Usage: tools/make-ico.py IN.png OUT.ico"""

import struct
import sys

import pngread

SIZES = (16, 32, 64, 128)


def read_rgba_png(path):
    """Width, height and rows of (r, g, b, a) of an 8-bit RGBA, non-interlaced PNG."""
    with open(path, "rb") as f:
        data = f.read()
    try:
        width, height, n, pixels = pngread.read_png(data)
    except ValueError as error:
        raise SystemExit(f"{path}: {error}")
    if n != 4:
        raise SystemExit(f"{path}: expected 8-bit RGBA without interlace")
    stride = width * 4
    rows = [[tuple(pixels[y * stride + x * 4:y * stride + x * 4 + 4]) for x in range(width)]
            for y in range(height)]
    return width, height, rows


def scaled(width, rows, size):
    """Box-averages the square image down to size x size; colours weighted by alpha."""
    step = width // size
    out = []
    for y in range(size):
        line = []
        for x in range(size):
            r = g = b = a = 0
            for sy in range(step):
                for sx in range(step):
                    pr, pg, pb, pa = rows[y * step + sy][x * step + sx]
                    r, g, b, a = r + pr * pa, g + pg * pa, b + pb * pa, a + pa
            n = step * step
            line.append((r // a, g // a, b // a, a // n) if a else (0, 0, 0, 0))
        out.append(line)
    return out


def icon_bitmap(rows):
    """One icon image: BITMAPINFOHEADER of double height, BGRA rows bottom-up, AND mask."""
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((b, g, r, a)) for line in reversed(rows) for r, g, b, a in line)
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for line in reversed(rows):
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(line):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + pixels + bytes(mask)


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    width, height, rows = read_rgba_png(sys.argv[1])
    if width != height or any(width % s for s in SIZES):
        raise SystemExit(f"{sys.argv[1]}: expected a square image of a multiple of 128 pixels")
    images = [icon_bitmap(scaled(width, rows, s)) for s in SIZES]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    for size, image in zip(SIZES, images):
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    with open(sys.argv[2], "wb") as f:
        f.write(directory + entries + b"".join(images))


if __name__ == "__main__":
    main()
