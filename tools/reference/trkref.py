"""A slow, obvious second implementation of the track document and the
preview, written independently of the C++ code, to check it against.

Everything here is the plainest form of each rule: a per-pixel breadth-first
flood fill, a map array for the runs, a record-by-record insertion.
"""
import math
import struct
from collections import deque

W_IMG, H_IMG = 512, 560
BACKGROUND = (0, 100, 150)
WATER = (0, 64, 255)
TERRAIN = [(158, 158, 158), (179, 179, 179), (145, 202, 91), (190, 210, 130),
           (160, 135, 110), (211, 172, 158), (250, 220, 210), (245, 250, 255),
           (220, 230, 239), (255, 255, 255), (255, 255, 0), (255, 0, 0),
           (62, 62, 62), (0, 0, 0), (0, 0, 0), (0, 0, 0)]
TABLE = {0: (160, 160, 160), 1: (180, 180, 180), 4: (150, 140, 100), 7: (246, 251, 254),
         9: (255, 255, 255), 10: (255, 255, 0), 11: (255, 0, 0)}
GREY = (170, 170, 170)


def f32(v):
    return struct.unpack('<f', struct.pack('<f', v))[0]


def i16(b, o):
    return struct.unpack_from('<h', b, o)[0]


def i32(b, o):
    return struct.unpack_from('<i', b, o)[0]


def u32(b, o):
    return struct.unpack_from('<I', b, o)[0]


def tdiv(a, b):
    """Integer division truncating toward zero."""
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


def validate(doc):
    """'valid', 'version' or 'damaged', and the positions of a valid track."""
    if len(doc) < 4 or i16(doc, 0) != 261 or doc[2:4] != b'KV':
        return 'version', None
    if len(doc) < 20 or len(doc) > 1_000_000:
        return 'damaged', None
    s, level, runs = doc[8], doc[9], i32(doc, 16)
    if s == 0 or runs < 0:
        return 'damaged', None
    table = 4118 + 2 * runs
    if table + 2 > len(doc):
        return 'damaged', None
    n = i16(doc, table)
    if n < 0 or table + 2 + 8 * n > len(doc):
        return 'damaged', None
    info = u32(doc, 4)
    if info < table + 2 + 8 * n or info > len(doc):
        return 'damaged', None
    return 'valid', dict(scale=s, level=level, runs=runs, grid=22 + 2 * runs, table=table,
                         count=n, info=info)


def to_i16(v):
    """The low 16 bits of v as a signed number."""
    v &= 0xFFFF
    return v - 0x10000 if v >= 0x8000 else v


def insert_block(doc, pos, px, py):
    """The document after a round office block at preview pixel (px, py)."""
    at = pos['table'] + 2 + 8 * pos['count']
    x, y = to_i16(2 * px), to_i16(1024 - 2 * py)
    records = b''.join(struct.pack('<BBhhBB', 13, 0, x, y, 0, 3 * k) for k in range(21))
    out = bytearray(doc[:at] + records + doc[at:])
    pos = dict(pos, count=pos['count'] + 21, info=pos['info'] + 168)
    struct.pack_into('<h', out, pos['table'], pos['count'])
    struct.pack_into('<I', out, 4, pos['info'])
    return bytes(out), pos


class Image:
    def __init__(self):
        self.px = [BACKGROUND] * (W_IMG * H_IMG)

    def get(self, x, y):
        return self.px[y * W_IMG + x]

    def plot(self, x, y, c):
        if 0 <= x < W_IMG and 0 <= y < H_IMG:
            self.px[y * W_IMG + x] = c

    def box(self, x, y, w, h, c):
        for j in range(y, y + h):
            for i in range(x, x + w):
                self.plot(i, j, c)

    def line(self, x1, y1, x2, y2, c):
        dx, sx = abs(x2 - x1), (1 if x1 < x2 else -1)
        dy, sy = -abs(y2 - y1), (1 if y1 < y2 else -1)
        err, x, y = dx + dy, x1, y1
        while True:
            self.plot(x, y, c)
            if x == x2 and y == y2:
                break
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x += sx
            if e2 <= dx:
                err += dx
                y += sy

    def fill(self, x, y, border, colour):
        if self.get(x, y) == border:
            return
        seen = bytearray(W_IMG * H_IMG)
        todo = deque([(x, y)])
        seen[y * W_IMG + x] = 1
        while todo:
            x, y = todo.popleft()
            self.px[y * W_IMG + x] = colour
            for nx, ny in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                if 0 <= nx < W_IMG and 0 <= ny < H_IMG and not seen[ny * W_IMG + nx] \
                        and self.px[ny * W_IMG + nx] != border:
                    seen[ny * W_IMG + nx] = 1
                    todo.append((nx, ny))

    def disk(self, x, y, r, c):
        for j in range(y - r, y + r):
            for i in range(x - r, x + r):
                if (i + 0.5 - x) ** 2 + (j + 0.5 - y) ** 2 <= r * r:
                    self.plot(i, j, c)


def round_half_away(v):
    return math.floor(v + 0.5) if v > 0 else math.ceil(v - 0.5)


def corners(x, y, angle, w, l, k):
    t = f32(angle + 61)
    if t > 244:
        t = f32(t - 244)
    t = f32(t * f32(1.47541))
    theta = f32(t * f32(k))
    u, v = f32(x + l * math.sin(theta)), f32(y - l * math.cos(theta))
    a = f32(w * math.sin(f32(1.5707964) - theta))
    b = f32(w * math.cos(f32(1.5707964) - theta))
    p1, p2 = (f32(u - a), f32(v - b)), (f32(u + a), f32(v + b))
    u, v = f32(x - l * math.sin(theta)), f32(y + l * math.cos(theta))
    p3, p4 = (f32(u - a), f32(v - b)), (f32(u + a), f32(v + b))
    return [tuple(round_half_away(c) for c in p) for p in (p1, p2, p3, p4)]


PASSES = [  # kinds, width constant, length constant, radian factor
    ({17, 18}, 6200, 15900, 0.0174533),
    ({13}, 6200, 6200, 0.0174533),
    ({1, 2, 3, 23}, 400, 3100, 0.01745),
]
PASS5_COLOUR = {1: TABLE[9], 2: TABLE[11], 3: TABLE[10], 23: TABLE[4]}


def render(doc, pos):
    """The base image after terrain (no caption), water and objects."""
    img = Image()
    n = 0
    for p in range(pos['runs'] + 1):
        b0, b1 = doc[20 + 2 * p], doc[21 + 2 * p]
        for _ in range(b1 * 16 + (b0 >> 4)):
            if n < 512 * 512:
                img.plot(n % 512, 511 - n // 512, TERRAIN[b0 & 15])
            n += 1
    for i in range(4096):
        if doc[pos['grid'] + i] < pos['level']:
            img.box(8 * (i % 64), 503 - 8 * (i // 64), 8, 8, WATER)
    records = []
    for r in range(max(pos['count'], 0)):
        o = pos['table'] + 2 + 8 * r
        records.append((doc[o], tdiv(i16(doc, o + 2), 2), 511 - tdiv(i16(doc, o + 4), 2), doc[o + 7]))
    for kind, col, row, _ in records:
        if kind == 10 and 1 <= col <= 510 and 1 <= row <= 510:
            img.box(col - 1, row - 1, 3, 3, TABLE[7])
    for kind, col, row, _ in records:
        if kind == 9 and 1 <= col <= 510 and 1 <= row <= 510:
            img.box(col - 2, row - 2, 5, 5, TABLE[0])
            img.plot(col, row, TABLE[7])
    s = pos['scale']
    for number, (kinds, wc, lc, k) in enumerate(PASSES):
        w, l = (wc // s) // 2, (lc // s) // 2
        for kind, col, row, angle in records:
            if kind not in kinds or not (w <= col <= 510 - w and w <= row <= 510 - w):
                continue
            colour = GREY if number == 0 else TABLE[11] if number == 1 else PASS5_COLOUR[kind]
            p1, p2, p3, p4 = corners(col, row, angle, w, l, k)
            for a, b in ((p1, p2), (p3, p4), (p1, p3), (p2, p4)):
                img.line(a[0], a[1], b[0], b[1], colour)
            if number == 0:
                img.fill(col, row, GREY, TABLE[1])
    return img, (8800 // s) // 2


def read_bmp24(data):
    """Pixels of an uncompressed 24-bit BMP as a flat list of (r, g, b), top-down."""
    assert data[:2] == b'BM'
    offset = u32(data, 10)
    width, height = i32(data, 18), i32(data, 22)
    assert struct.unpack_from('<H', data, 28)[0] == 24
    stride = (width * 3 + 3) // 4 * 4
    rows = range(height - 1, -1, -1) if height > 0 else range(-height)
    out = []
    for y in rows:
        base = offset + y * stride
        for x in range(width):
            b, g, r = data[base + 3 * x: base + 3 * x + 3]
            out.append((r, g, b))
    return abs(width), abs(height), out
