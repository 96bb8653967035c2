#!/usr/bin/env python3
"""Makes the Windows icon file from the icon's PNGs (drawn by tools/make-icon.py,
one for each size): the sizes Windows asks for, 16, 20, 24, 32, 40, 48, 64 and
256 pixels. Up to 64 pixels the images are 32-bit bitmaps with their alpha, as
every version of Windows reads them; the 256 px image is the PNG itself, as
Windows stores its large icons (a bitmap of that size would be 256 KB).
Standard library only. Usage: tools/make-ico.py OUT.ico IN.png...  (one PNG a size)"""

import struct
import sys

import pngread

SIZES = (16, 20, 24, 32, 40, 48, 64, 256)
PNG_FROM = 256


def read_rgba_png(path, data):
    """Width, height and rows of (r, g, b, a) of an 8-bit RGBA, non-interlaced PNG."""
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
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    by_size = {}
    for path in sys.argv[2:]:
        with open(path, "rb") as f:
            data = f.read()
        width, height, rows = read_rgba_png(path, data)
        if width != height or width not in SIZES or width in by_size:
            raise SystemExit(f"{path}: {width} x {height}; expected one square image "
                             f"for each of {SIZES}")
        by_size[width] = data if width >= PNG_FROM else icon_bitmap(rows)
    if sorted(by_size) != list(SIZES):
        raise SystemExit(f"sizes {sorted(by_size)} given; the icon needs {SIZES}")
    images = [by_size[s] for s in SIZES]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    for size, image in zip(SIZES, images):
        # Width and height 0 stand for 256.
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    with open(sys.argv[1], "wb") as f:
        f.write(directory + entries + b"".join(images))


if __name__ == "__main__":
    main()
