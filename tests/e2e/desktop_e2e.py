#!/usr/bin/env python3
"""End-to-end test of the desktop tool in a real X server.

Starts Xvfb on a free display, runs the real `ringblocker`, drives it with
xdotool and reads the screen back with xwd: load a track through the real
open-file dialog, compare the preview with `ringblocker-cli render` of the
same track, hover and see the red disk and the coordinates, click to place
a block, save under the proposed "_x" name, check the saved records, and
close the window the way its close box does. Then once more with a track
named on the command line: the preview without a dialog, the disk moved
by the arrow keys from the map's centre, Return to place, and the editor
keys: the first Ctrl+S through the save dialog, the bytes against
`ringblocker-cli place` at the same pixel, one more block and Ctrl+S again
with no dialog, the file then holding place's bytes for both pixels;
Ctrl+Shift+S and Ctrl+O opening their dialogs. Last, at Qt scale
factors of 1, 1.25, 1.5 and 2: the window grown, the whole image on screen
the render grown by nearest neighbour (caption included), the disk and a
click's mark and block at the image pixel shown under the pointer; at 2.5,
where the window does not fit the screen, its corner at the work area's
top-left. Every
wait polls with a deadline; Xvfb and the tool are ended on every way out,
and die with this script if it is killed.
"""

import argparse
import ctypes
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import traceback
import zlib

TITLE = "Kestrova Ringblocker"
CLIENT_SIZE = (550, 720)
WINDOW_CORNER = (10, 10)
PREVIEW_AT = (10, 10)          # the preview control in the client area
MAP_SIDE = 512
LOAD_BUTTON = (325, 592)       # centres of the buttons, client coordinates
SAVE_BUTTON = (425, 592)
COORDINATES = (10, 580, 150, 24)
RED = (255, 0, 0)
WAIT_SECONDS = 20
OVERALL_SECONDS = 270
LAYOUT_DPI = 96
# Room for the window at a scale factor of 2 (1100 x 1440 screen pixels).
SCREEN = "1280x1500x24"
# Qt's scale factors tried, with the density each stands for (at 1 the
# whole image, caption included, is the render's).
SCALE_FACTORS = (("1", 96), ("1.25", 120), ("1.5", 144), ("2", 192))
OFF_WINDOWS = (1270, 1490)     # a screen point beside every window

PR_SET_PDEATHSIG = 1


class Failure(Exception):
    pass


def die_with_parent():
    """Runs in the child before exec: killed when this script dies."""
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def wait_for(what, probe, seconds=WAIT_SECONDS, interval=0.05):
    """Polls probe until it gives something. A probe that fails (a window
    not mapped yet, or gone while the tool replaces it) is asked again; the
    last such failure goes into the report when time runs out."""
    deadline = time.monotonic() + seconds
    last_failure = None
    while time.monotonic() < deadline:
        try:
            found = probe()
        except Failure as failure:
            found, last_failure = None, failure
        if found:
            return found
        time.sleep(interval)
    raise Failure(f"timed out waiting for {what}"
                  + (f" (last try: {last_failure})" if last_failure else ""))


# --- images -----------------------------------------------------------------

class Picture:
    """Pixels as rows of (r, g, b) bytes, 3 bytes a pixel."""

    def __init__(self, width, height, rows):
        self.width, self.height, self.rows = width, height, rows

    def pixel(self, x, y):
        row = self.rows[y]
        return tuple(row[3 * x:3 * x + 3])

    def crop(self, x, y, w, h):
        return Picture(w, h, [r[3 * x:3 * (x + w)] for r in self.rows[y:y + h]])

    def write_png(self, path):
        raw = b"".join(b"\0" + bytes(r) for r in self.rows)

        def chunk(tag, data):
            return (struct.pack(">I", len(data)) + tag + data
                    + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF))
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n"
                    + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
                    + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def scaled(length, dpi):
    """round(length x dpi / 96), halves up, as the tool grows its layout."""
    return (2 * length * dpi + LAYOUT_DPI) // (2 * LAYOUT_DPI)


def image_pixel(offset, dpi):
    """The image pixel the screen pixel at offset shows."""
    return offset * LAYOUT_DPI // dpi


def grown(picture, dpi):
    """The picture grown by nearest neighbour, as the preview control shows it."""
    columns = [image_pixel(s, dpi) for s in range(scaled(picture.width, dpi))]
    rows = []
    for sy in range(scaled(picture.height, dpi)):
        row = picture.rows[image_pixel(sy, dpi)]
        rows.append(b"".join(row[3 * x:3 * x + 3] for x in columns))
    return rows


def with_disk(picture, x, y, radius):
    """The picture with the red disk the placement draws at (x, y): pixel
    (i, j) is in it when (i + 0.5 - x)^2 + (j + 0.5 - y)^2 <= r^2."""
    rows = [bytearray(row) for row in picture.rows]
    for j in range(max(0, y - radius), min(picture.height, y + radius)):
        for i in range(max(0, x - radius), min(picture.width, x + radius)):
            if (2 * i + 1 - 2 * x) ** 2 + (2 * j + 1 - 2 * y) ** 2 <= 4 * radius * radius:
                rows[j][3 * i:3 * i + 3] = bytes(RED)
    return Picture(picture.width, picture.height, [bytes(row) for row in rows])


def read_xwd(data):
    fields = struct.unpack(">25I", data[:100])
    header_size, _, pixmap_format, _, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14], fields[15], fields[16]
    colours = fields[19]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise Failure(f"unexpected xwd format {pixmap_format}/{bits_per_pixel}")
    if (red_mask, green_mask, blue_mask) != (0xFF0000, 0xFF00, 0xFF):
        raise Failure("unexpected xwd colour masks")
    step = bits_per_pixel // 8
    start = header_size + 12 * colours
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + width * step]
        if byte_order != 0:
            raise Failure("big-endian xwd")
        out = bytearray(3 * width)
        # Least significant byte first: blue, green, red (, pad).
        out[0::3] = line[2::step]
        out[1::3] = line[1::step]
        out[2::3] = line[0::step]
        rows.append(bytes(out))
    return Picture(width, height, rows)


def read_bmp(path):
    data = open(path, "rb").read()
    if data[:2] != b"BM":
        raise Failure(f"{path} is not a BMP")
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    bits = struct.unpack_from("<H", data, 28)[0]
    if bits != 24:
        raise Failure(f"{path}: {bits}-bit BMP")
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(abs(height)):
        stored = abs(height) - 1 - y if height > 0 else y
        line = data[offset + stored * stride:offset + stored * stride + width * 3]
        out = bytearray(3 * width)
        out[0::3] = line[2::3]
        out[1::3] = line[1::3]
        out[2::3] = line[0::3]
        rows.append(bytes(out))
    return Picture(width, abs(height), rows)


# --- the X server and the tool -------------------------------------------------

class Desktop:
    def __init__(self, workdir):
        self.workdir = workdir
        self.xvfb = None
        self.app = None
        self.env = None
        self.last_shot = None

    def start_x(self):
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN,
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=die_with_parent)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + WAIT_SECONDS
        while not number.endswith(b"\n"):
            if time.monotonic() > deadline or self.xvfb.poll() is not None:
                raise Failure("Xvfb did not start")
            chunk = os.read(read_end, 16)
            if not chunk:
                raise Failure("Xvfb closed its display pipe")
            number += chunk
        os.close(read_end)
        self.env = dict(os.environ, DISPLAY=":" + number.decode().strip())
        self.env.pop("QT_QPA_PLATFORM", None)
        self.env.pop("WAYLAND_DISPLAY", None)

    def run(self, *args, check=True):
        done = subprocess.run(list(args), env=self.env, capture_output=True, text=True,
                              timeout=WAIT_SECONDS)
        if check and done.returncode != 0:
            raise Failure(f"{args[0]} failed: {done.stderr.strip()}")
        return done.stdout

    def start_app(self, binary, cwd, *args, extra_env=None, own_session=False):
        """own_session: the tool in a session of its own, for a test that
        stops it: the kernel sends SIGHUP to a stopped process whose process
        group becomes orphaned, and under the whole suite a stopped tool in
        the script's group once ended so (status -1)."""
        # Its output goes to a file: a pipe nobody reads could fill and stall it.
        self.app_log = os.path.join(self.workdir, "ringblocker.log")
        with open(self.app_log, "wb") as log:
            self.app = subprocess.Popen([binary, *args], cwd=cwd,
                                        env=dict(self.env, **(extra_env or {})),
                                        stdin=subprocess.DEVNULL, stdout=log,
                                        stderr=subprocess.STDOUT, preexec_fn=die_with_parent,
                                        start_new_session=own_session)

    def app_output(self):
        try:
            with open(self.app_log, "rb") as log:
                return log.read().decode(errors="replace")
        except (AttributeError, OSError):
            return ""

    def visible_window(self, pattern):
        out = self.run("xdotool", "search", "--onlyvisible", "--name", pattern, check=False)
        ids = [int(w) for w in out.split()]
        return ids[0] if ids else None

    def window_info(self, window):
        info = {}
        for line in self.run("xwininfo", "-id", str(window)).splitlines():
            if ":" in line:
                key, _, value = line.strip().partition(":")
                info[key.strip()] = value.strip()
        return info

    def move(self, x, y):
        self.run("xdotool", "mousemove", "--sync", str(x), str(y))

    def click(self, button=1):
        self.run("xdotool", "click", str(button))

    def only_window(self, pattern):
        """The one visible window whose name matches: looked up anew, as a
        window system may replace a window's X window while it runs."""
        out = self.run("xdotool", "search", "--onlyvisible", "--name", pattern, check=False)
        ids = [int(w) for w in out.split()]
        if len(ids) != 1:
            raise Failure(f"{len(ids)} visible windows named {pattern!r}: {ids}")
        return ids[0]

    def shot(self, window):
        """The pixels of window: an X window id, or a name pattern that
        only_window finds."""
        if isinstance(window, str):
            window = self.only_window(window)
        done = subprocess.run(["xwd", "-silent", "-id", str(window)], env=self.env,
                              capture_output=True, timeout=WAIT_SECONDS)
        if done.returncode != 0:
            state = subprocess.run(["xwininfo", "-id", str(window)], env=self.env,
                                   capture_output=True, text=True, timeout=WAIT_SECONDS)
            mapped = [line.strip() for line in state.stdout.splitlines() if "Map State" in line]
            raise Failure(f"xwd could not read window {window} (status {done.returncode}: "
                          f"{done.stderr.decode(errors='replace').strip()}); "
                          f"{mapped[0] if mapped else 'xwininfo: ' + state.stderr.strip()}")
        self.last_shot = read_xwd(done.stdout)
        return self.last_shot

    def screen_shot(self):
        done = subprocess.run(["xwd", "-silent", "-root"], env=self.env, capture_output=True,
                              timeout=WAIT_SECONDS)
        if done.returncode != 0:
            raise Failure(f"xwd could not read the screen: {done.stderr.decode(errors='replace')}")
        return read_xwd(done.stdout)

    def send_close_request(self, window):
        """What a close box does: WM_DELETE_WINDOW through WM_PROTOCOLS."""
        x11 = ctypes.CDLL("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                   ctypes.c_long, ctypes.c_void_p]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                        ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                        ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                        ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

        class Event(ctypes.Union):
            _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

        display = x11.XOpenDisplay(self.env["DISPLAY"].encode())
        if not display:
            raise Failure("cannot open the X display for the close request")
        try:
            event = Event()
            event.xclient.type = 33  # ClientMessage
            event.xclient.window = window
            event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
            event.xclient.format = 32
            event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
            event.xclient.data[1] = 0  # CurrentTime
            if not x11.XSendEvent(display, window, 0, 0, ctypes.byref(event)):
                raise Failure("XSendEvent failed")
            x11.XFlush(display)
        finally:
            x11.XCloseDisplay(display)

    def stop(self):
        for process in (self.app, self.xvfb):
            if process and process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()


# --- the track ---------------------------------------------------------------

def object_table(track):
    runs = struct.unpack_from("<I", track, 16)[0]
    table = 4118 + 2 * runs
    count = struct.unpack_from("<h", track, table)[0]
    return table, count


def placement_radius(track):
    return (8800 // track[8]) // 2


# --- the test ----------------------------------------------------------------

def colours(picture):
    return {row[i:i + 3] for row in picture.rows for i in range(0, len(row), 3)}


def differing_pixels(shot, expected, x0, y0, width, height):
    wrong = []
    for y in range(height):
        got = shot.rows[y0 + y][3 * x0:3 * (x0 + width)]
        want = expected.rows[y][:3 * width]
        if got != want:
            for x in range(width):
                if got[3 * x:3 * x + 3] != want[3 * x:3 * x + 3]:
                    wrong.append((x, y))
    return wrong


def check_hover(desktop, window, reference, preview_at, coordinates, radius, move_to):
    """Hovers at two map points and back: each time waits until one shot
    shows the red disk there and the coordinates changed to a text of
    their own (the disk and the text are painted one after the other, so a
    shot may catch one without the other), and checks that the disk stays
    within its radius and that the first point's text comes back. move_to
    puts the pointer on a preview pixel; coordinates is the coordinate
    display's box in a shot. Returns the first point and the shot there."""
    px0, py0 = preview_at
    before = desktop.shot(window).crop(*coordinates).rows

    def disk_and_text(x, y, not_text):
        def probe():
            shot = desktop.shot(window)
            text = shot.crop(*coordinates)
            if shot.pixel(px0 + x, py0 + y) != RED or text.rows == not_text:
                return None
            return shot if len(colours(text)) >= 2 else None
        return probe

    hx, hy = 200, 150
    move_to(hx, hy)
    hovered = wait_for("the red disk and its coordinates", disk_and_text(hx, hy, before))
    outside = (hx + radius + 3, hy)
    if outside[0] < MAP_SIDE and \
            hovered.pixel(px0 + outside[0], py0 + outside[1]) != reference.pixel(*outside):
        raise Failure("the disk reaches beyond its radius")
    text_at = hovered.crop(*coordinates).rows
    move_to(300, 300)
    wait_for("the disk and the coordinates to follow the pointer",
             disk_and_text(300, 300, text_at))
    move_to(hx, hy)
    wait_for("the same coordinates again",
             lambda: desktop.shot(window).crop(*coordinates).rows == text_at)
    return (hx, hy), hovered


def place_and_wait_for_mark(desktop, window, reference, preview_at, centre, radius, off_map):
    """Clicks at the pointer, moves it off the map to off_map (screen
    coordinates) and waits until the window shows the disk kept as a mark
    at centre (preview pixels), with the reference's own pixels just right
    of it; returns that shot."""
    desktop.click()
    desktop.move(*off_map)
    px0, py0 = preview_at
    hx, hy = centre

    def mark_kept():
        shot = desktop.shot(window)
        far = (hx + radius + 3, hy)
        if shot.pixel(px0 + hx, py0 + hy) != RED:
            return None
        if far[0] < MAP_SIDE and shot.pixel(px0 + far[0], py0 + far[1]) != reference.pixel(*far):
            return None
        return shot
    return wait_for("the placed mark", mark_kept)


# The status log, client coordinates.
STATUS_LOG = (10, 610, 400, 80)


class ManualShots:
    """The manual's pictures: shots the run takes anyway, written under the
    names docs/manual.md uses (manual-SYSTEM-NAME.png) when the run is given
    a folder for them (tools/update-manual-shots.sh copies them into docs/)."""

    def __init__(self, folder, system):
        self.folder = folder
        self.system = system
        if folder:
            os.makedirs(folder, exist_ok=True)

    def keep(self, name, shot):
        if self.folder:
            shot.write_png(os.path.join(self.folder, f"manual-{self.system}-{name}.png"))


def wait_for_new_status(desktop, window, before, box, dialog):
    """Waits until the dialog named so is gone and the status log (box, in a
    shot's coordinates) shows something other than it did in the shot
    before; returns that shot."""
    def changed():
        if desktop.visible_window(dialog) is not None:
            return None
        shot = desktop.shot(window)
        return shot if shot.crop(*box).rows != before.crop(*box).rows else None
    return wait_for("a new line in the status log", changed)


def other_window(desktop, pattern, not_this):
    """A visible window whose name matches, other than not_this (a box
    with the main window's or the dialog's title); None while there is none."""
    out = desktop.run("xdotool", "search", "--onlyvisible", "--name", pattern, check=False)
    ids = [int(w) for w in out.split() if int(w) != not_this]
    return ids[0] if ids else None


def keys(desktop, window, *sequence):
    """Presses keys with window focused (there is no window manager to
    give it the focus)."""
    desktop.run("xdotool", "windowfocus", "--sync", str(window))
    desktop.run("xdotool", "key", "--delay", "20", *sequence)


def map_shows(desktop, window, preview_at, reference, marks):
    """A probe: the shot when the map is the reference with red at each of
    marks (preview pixels) and nothing else red at the reference's pixels
    given in marks' absence, else None."""
    px0, py0 = preview_at

    def probe():
        shot = desktop.shot(window)
        for (x, y), red in marks.items():
            want = RED if red else reference.pixel(x, y)
            if shot.pixel(px0 + x, py0 + y) != want:
                return None
        return shot
    return probe


def map_equals(desktop, window, preview_at, reference):
    """A probe: the shot when the whole map shows reference's map, else
    None."""
    def probe():
        shot = desktop.shot(window)
        wrong = differing_pixels(shot, reference, *preview_at, MAP_SIDE, MAP_SIDE)
        return shot if not wrong else None
    return probe


def check_undo_and_press(desktop, window, focus, reference, preview_at, screen, mark):
    """Undo and redo with the save button holding the focus: the mark at
    mark (preview pixels) goes and comes back with each key. Then a press
    goes where the button went down: from the map onto the name band and
    clicked at once places nothing (the undo then takes the first block
    back), from one map point to another places at the second. window is
    what the shots read (an X id or a name pattern), focus() the X window
    the keys go to, screen(x, y) a client point on the screen. Leaves one
    mark, at (300, 300), and the pointer off the map; returns where."""
    pointer_off = screen(540, 700)
    desktop.move(*pointer_off)
    for sequence, kept in (("ctrl+z", False), ("ctrl+y", True), ("ctrl+z", False),
                           ("ctrl+shift+z", True)):
        keys(desktop, focus(), sequence)
        wait_for(f"the mark after {sequence}",
                 map_shows(desktop, window, preview_at, reference, {mark: kept}))
    desktop.move(*screen(100, 505))
    wait_for("the disk at the map's foot",
             map_shows(desktop, window, preview_at, reference, {(90, 495): True}))
    desktop.run("xdotool", "mousemove", *map(str, screen(100, 530)), "click", "1")
    keys(desktop, focus(), "ctrl+z")
    wait_for("the map as loaded (the jump's click placed nothing)",
             map_shows(desktop, window, preview_at, reference,
                       {mark: False, (90, 495): False, (90, 520): False}))
    desktop.move(*screen(110, 310))
    wait_for("the disk at (100, 300)",
             map_shows(desktop, window, preview_at, reference, {(100, 300): True}))
    desktop.run("xdotool", "mousemove", *map(str, screen(310, 310)), "click", "1")
    desktop.move(*pointer_off)
    wait_for("the mark where the button went down",
             map_shows(desktop, window, preview_at, reference,
                       {(300, 300): True, (100, 300): False}))
    return pointer_off


def diff_picture(got, want_rows):
    """White where got shows what want_rows hold, red where it does not."""
    rows = []
    for y, want in enumerate(want_rows):
        row = got.rows[y] if y < got.height else b""
        rows.append(b"".join(b"\xff\xff\xff" if row[i:i + 3] == want[i:i + 3] else b"\xff\0\0"
                             for i in range(0, len(want), 3)))
    return Picture(len(want_rows[0]) // 3, len(want_rows), rows)


def wait_for_grown(desktop, window, at, picture, dpi, what, keep, name):
    """Waits until the window's shots show picture grown for dpi from pixel
    at (x, y) on, every pixel; on timeout writes what it showed, what was
    expected and their difference (NAME-shown.png, -expected.png, -diff.png)
    and says how many pixels differ."""
    want = grown(picture, dpi)
    width, height = len(want[0]) // 3, len(want)

    def probe():
        shot = desktop.shot(window)
        return shot if shot.crop(*at, width, height).rows == want else None
    try:
        return wait_for(what, probe)
    except Failure:
        got = desktop.shot(window).crop(*at, width, height)
        wrong = [(x, y) for y in range(height) for x in range(width)
                 if got.rows[y][3 * x:3 * x + 3] != want[y][3 * x:3 * x + 3]]
        got.write_png(os.path.join(keep, f"{name}-shown.png"))
        Picture(width, height, want).write_png(os.path.join(keep, f"{name}-expected.png"))
        diff_picture(got, want).write_png(os.path.join(keep, f"{name}-diff.png"))
        raise Failure(f"{what}: {len(wrong)} of {width * height} pixels differ, first "
                      f"{wrong[:5]} (shown, expected and diff in {keep}/{name}-*.png)")


def take_proposed_name(desktop, path, size):
    """In the save dialog, once it is open, takes the proposed "_x" name
    (Return) and waits until path holds size bytes; returns them."""
    dialog = wait_for("the save dialog", lambda: desktop.visible_window("^Save Track$"))
    desktop.run("xdotool", "windowfocus", "--sync", str(dialog))
    desktop.run("xdotool", "key", "Return")
    wait_for(f"the saved file {os.path.basename(path)}",
             lambda: os.path.exists(path) and os.path.getsize(path) == size)
    return open(path, "rb").read()


def check_editor_keys(desktop, focus, save_path, first, second, add_block):
    """The editor keys, with the main window's track holding one unsaved
    block: Ctrl+S before any save opens the save dialog, whose proposed
    name (Return) gets first; add_block() places one more, and Ctrl+S
    writes second to save_path with no dialog; Ctrl+Shift+S and Ctrl+O
    open the save and the open dialog (both cancelled with Escape). focus()
    is the X window the keys go to."""
    keys(desktop, focus(), "ctrl+s")
    if take_proposed_name(desktop, save_path, len(first)) != first:
        raise Failure("the first Ctrl+S saved other bytes than place")
    wait_for("the save dialog to close", lambda: desktop.visible_window("^Save Track$") is None)
    add_block()
    keys(desktop, focus(), "ctrl+s")
    try:
        wait_for("the second Ctrl+S to write the new bytes",
                 lambda: open(save_path, "rb").read() == second)
    except Failure:
        dialog = desktop.visible_window("^Save Track$")
        raise Failure("the second Ctrl+S did not write the new bytes"
                      + (" (it opened the save dialog)" if dialog else ""))
    if desktop.visible_window("^Save Track$") is not None:
        raise Failure("the second Ctrl+S opened the save dialog")
    for sequence, title in (("ctrl+shift+s", "^Save Track$"), ("ctrl+o", "^Datei w")):
        keys(desktop, focus(), sequence)
        dialog = wait_for(f"the dialog of {sequence}", lambda: desktop.visible_window(title))
        keys(desktop, dialog, "Escape")
        wait_for(f"the dialog of {sequence} to close",
                 lambda: desktop.visible_window(title) is None)
    if open(save_path, "rb").read() != second:
        raise Failure("a cancelled dialog changed the saved file")


def with_info_before_tail(track):
    """The track with its info offset pointing at its object count: in
    front of the tail, where no block can go in behind it."""
    table, _ = object_table(track)
    return track[:4] + struct.pack("<I", table) + track[8:]


def check_no_block_placed(desktop, window, focus, reference, preview_at, map_point, off_map,
                          save_path, track):
    """On a track whose info offset lies before its tail (shown as
    reference, its map at preview_at in the window's shots): a click on the
    map leaves no mark, and Ctrl+S (through the save dialog, as the first
    save) writes the loaded bytes unchanged. map_point(x, y) is the screen
    point of map pixel (x, y), off_map one beside the map."""
    desktop.move(*map_point(200, 200))
    wait_for("the disk at (200, 200)", map_shows(desktop, window, preview_at, reference,
                                                 {(200, 200): True}))
    desktop.click()
    desktop.move(*off_map)
    wait_for("the map without a mark after the click",
             map_shows(desktop, window, preview_at, reference, {(200, 200): False}))
    keys(desktop, focus(), "ctrl+s")
    if take_proposed_name(desktop, save_path, len(track)) != track:
        raise Failure("the track whose info offset lies before its tail was not saved unchanged")


def expect_clean_exit(desktop, after):
    """The tool ends, after what was done, with status 0."""
    try:
        status = desktop.app.wait(timeout=WAIT_SECONDS)
    except subprocess.TimeoutExpired:
        raise Failure(f"the tool did not end after {after}")
    if status != 0:
        raise Failure(f"exit status {status}")


def report_failure(desktop, name, problem, keep):
    """What a failed run leaves: on stderr what failed, the tool's exit
    status (or that it still ran) and its output; in keep, the last shot of
    the window the script took (NAME-last-seen.png) and the whole screen as
    it was at the failure (NAME-failure.png). Ends the tool."""
    shots = []
    try:
        if desktop.env:
            desktop.screen_shot().write_png(os.path.join(keep, f"{name}-failure.png"))
            shots.append(f"{name}-failure.png")
        if desktop.last_shot:
            desktop.last_shot.write_png(os.path.join(keep, f"{name}-last-seen.png"))
            shots.append(f"{name}-last-seen.png")
    except Exception as error:  # the report must not hide the failure
        shots.append(f"(no screen kept: {error})")
    if desktop.app is None:
        status = "the tool was not started"
    elif desktop.app.poll() is None:
        status = "the tool was still running"
        desktop.app.terminate()
        try:
            desktop.app.wait(timeout=5)
        except subprocess.TimeoutExpired:
            pass
    else:
        status = f"the tool had ended with status {desktop.app.returncode}"
    print(f"{name} failed: {problem}\n{status}; screens kept in {keep}: {', '.join(shots)}\n"
          f"the tool's output:\n{desktop.app_output() or '(nothing)'}", file=sys.stderr)


def run_reported(desktop, name, keep, workdir, body):
    """Runs body() (its return: the exit status) and reports any failure of
    it as report_failure does, naming name(); ends the X server and the
    tool and removes workdir on every way out. The exit status."""
    try:
        return body()
    except Failure as failure:
        report_failure(desktop, name(), str(failure), keep)
        return 1
    except Exception:  # a helper program that broke: the same report, with where
        report_failure(desktop, name(), traceback.format_exc(), keep)
        return 1
    finally:
        desktop.stop()
        shutil.rmtree(workdir, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--cli", required=True)
    parser.add_argument("--fixture", required=True)
    parser.add_argument("--samples", required=True)
    parser.add_argument("--keep", default=os.getcwd(), help="where failure screenshots go")
    parser.add_argument("--manual-shots", default="",
                        help="a folder for the manual's pictures (none: they are not written)")
    args = parser.parse_args()
    for name in ("app", "cli", "fixture", "samples", "keep"):
        setattr(args, name, os.path.abspath(getattr(args, name)))
    manual = ManualShots(args.manual_shots and os.path.abspath(args.manual_shots), "linux")
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("terminated"))
    signal.signal(signal.SIGALRM, lambda *_: sys.exit(f"gave up after {OVERALL_SECONDS} s"))
    signal.alarm(OVERALL_SECONDS)

    workdir = tempfile.mkdtemp(prefix="ringblocker-e2e-")
    desktop = Desktop(workdir)
    window = None
    try:
        track_path = os.path.join(workdir, "e2etrack.trk")
        sample = os.path.join(args.samples, "alpine.trk")
        if os.path.exists(sample):
            shutil.copyfile(sample, track_path)
        else:
            subprocess.run([args.fixture, track_path], check=True, timeout=WAIT_SECONDS)
        track = open(track_path, "rb").read()
        reference_bmp = os.path.join(workdir, "reference.bmp")
        subprocess.run([args.cli, "render", track_path, reference_bmp], check=True,
                       timeout=WAIT_SECONDS, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        reference = read_bmp(reference_bmp)
        if (reference.width, reference.height) != (512, 560):
            raise Failure(f"render gave {reference.width} x {reference.height}")

        desktop.start_x()
        desktop.start_app(args.app, workdir)
        window = wait_for("the main window", lambda: desktop.visible_window(f"^{TITLE}$"))

        # Title, client size and position.
        name = desktop.run("xdotool", "getwindowname", str(window)).strip()
        if name != TITLE:
            raise Failure(f"title {name!r}")
        info = desktop.window_info(window)
        size = (int(info["Width"]), int(info["Height"]))
        corner = (int(info["Absolute upper-left X"]), int(info["Absolute upper-left Y"]))
        if size != CLIENT_SIZE:
            raise Failure(f"client size {size}")
        if corner != WINDOW_CORNER:  # no window manager: no frame around it
            raise Failure(f"window at {corner}")

        def screen(x, y):
            return corner[0] + x, corner[1] + y

        # Load through the real dialog, typing the track's path.
        desktop.move(*screen(*LOAD_BUTTON))
        desktop.click()
        dialog = wait_for("the open-file dialog", lambda: desktop.visible_window("^Datei w"))
        dialog_title = desktop.run("xdotool", "getwindowname", str(dialog)).strip()
        if dialog_title != "Datei wählen":
            raise Failure(f"open dialog title {dialog_title!r}")
        desktop.run("xdotool", "windowfocus", "--sync", str(dialog))
        desktop.run("xdotool", "type", "--delay", "2", track_path)
        desktop.run("xdotool", "key", "Return")
        wait_for("the dialog to close", lambda: desktop.visible_window("^Datei w") is None)

        # The map area on screen is the rendered preview, pixel for pixel.
        px0, py0 = PREVIEW_AT

        def map_matches():
            shot = desktop.shot(window)
            return shot if not differing_pixels(shot, reference, px0, py0, MAP_SIDE,
                                                MAP_SIDE) else None
        try:
            loaded = wait_for("the preview to match the render", map_matches)
        except Failure:
            shot = desktop.shot(window)
            wrong = differing_pixels(shot, reference, px0, py0, MAP_SIDE, MAP_SIDE)
            shot.write_png(os.path.join(args.keep, "e2e-preview.png"))
            raise Failure(f"{len(wrong)} map pixels differ from the render, first {wrong[:5]}")
        manual.keep("loaded", loaded)

        # Hover: the disk under the pointer and the coordinates.
        radius = placement_radius(track)
        (hx, hy), hovered = check_hover(desktop, window, reference, (px0, py0), COORDINATES,
                                        radius,
                                        lambda x, y: desktop.move(*screen(px0 + x, py0 + y)))
        manual.keep("hover", hovered)

        # Click: the disk stays as a mark once the pointer leaves the map.
        # (Its shot is the hover's, pixel for pixel, so the manual shows the
        # mark in the Windows picture and in the next one.)
        placed = place_and_wait_for_mark(desktop, window, reference, (px0, py0), (hx, hy), radius,
                                         screen(540, 700))

        # Save under the proposed name.
        desktop.move(*screen(*SAVE_BUTTON))
        desktop.click()
        saved_path = os.path.join(workdir, "e2etrack_x.trk")
        saved = take_proposed_name(desktop, saved_path, len(track) + 168)
        table, count = object_table(track)
        saved_table, saved_count = object_table(saved)
        if saved_table != table or saved_count != count + 21:
            raise Failure(f"object count {saved_count}, expected {count + 21}")
        for i in range(21):
            at = table + 2 + 8 * (count + i)
            kind, x, y, angle = saved[at], *struct.unpack_from("<hh", saved, at + 2), saved[at + 7]
            if (kind, x, y, angle) != (13, 2 * hx, 1024 - 2 * hy, 3 * i):
                raise Failure(f"record {i}: kind {kind} at ({x}, {y}) angle {angle}")
        tail = table + 2 + 8 * count
        info_offset = struct.unpack_from("<I", track, 4)[0]
        unchanged = (saved[:4] == track[:4]
                     and struct.unpack_from("<I", saved, 4)[0] == info_offset + 168
                     and saved[8:table] == track[8:table]
                     and saved[table + 2:tail] == track[table + 2:tail]
                     and saved[tail + 168:] == track[tail:])
        if not unchanged:
            raise Failure("bytes around the new records changed")
        manual.keep("saved", wait_for_new_status(desktop, window, placed, STATUS_LOG,
                                                 "^Save Track$"))

        pointer_off = check_undo_and_press(desktop, window, lambda: window, reference,
                                           (px0, py0), screen, (hx, hy))

        # Unsaved: "load" asks first. Abbrechen (Escape) changes nothing;
        # Nicht speichern goes on to the dialog, whose cancel changes
        # nothing either.
        def question():
            return other_window(desktop, f"^{TITLE}$", window)
        for answer in (("Escape",), ("Tab", "space")):
            desktop.move(*screen(*LOAD_BUTTON))
            desktop.click()
            box = wait_for("the question before unsaved blocks are dropped", question)
            keys(desktop, box, *answer)
            wait_for("the question to close", lambda: question() is None)
        dialog = wait_for("the open-file dialog after Nicht speichern",
                          lambda: desktop.visible_window("^Datei w"))
        keys(desktop, dialog, "Escape")
        wait_for("the dialog to close", lambda: desktop.visible_window("^Datei w") is None)
        desktop.move(*pointer_off)
        wait_for("the track as it was after the cancel",
                 map_shows(desktop, window, (px0, py0), reference, {(300, 300): True}))
        if desktop.app.poll() is not None:
            raise Failure("the tool ended after Abbrechen")

        # A refused load; the bottom line of the log as it then shows.
        bad_path = os.path.join(workdir, "bad.trk")
        with open(bad_path, "wb") as bad:
            bad.write(b"\x06\x01KV\x00")
        log_box = (10, 610, 400, 80)
        bottom_line = (10, 610 + 65, 400, 15)

        def refused_load():
            desktop.move(*screen(*LOAD_BUTTON))
            desktop.click()
            box = wait_for("the question before the load", question)
            keys(desktop, box, "Tab", "space")
            found = wait_for("the open-file dialog", lambda: desktop.visible_window("^Datei w"))
            desktop.run("xdotool", "windowfocus", "--sync", str(found))
            desktop.run("xdotool", "type", "--delay", "2", bad_path)
            desktop.run("xdotool", "key", "Return")
            wait_for("the dialog to close", lambda: desktop.visible_window("^Datei w") is None)
        before = desktop.shot(window).crop(*log_box).rows
        refused_load()
        wait_for("the refusal in the log",
                 lambda: desktop.shot(window).crop(*log_box).rows != before)
        wait_for("the track kept after the refusal",
                 map_shows(desktop, window, (px0, py0), reference, {(300, 300): True}))
        newest = desktop.shot(window).crop(*bottom_line).rows

        # Saving asks before replacing: "no" goes back to the dialog, where
        # a long name is typed.
        long_name = "a_very_long_track_name_that_fills_more_than_the_whole_log_line_x.trk"
        desktop.move(*screen(*SAVE_BUTTON))
        desktop.click()
        dialog = wait_for("the save dialog", lambda: desktop.visible_window("^Save Track$"))
        keys(desktop, dialog, "Return")
        replace = wait_for("the question before replacing",
                           lambda: other_window(desktop, "^Save Track$", dialog))
        keys(desktop, replace, "Escape")
        wait_for("the question to close",
                 lambda: other_window(desktop, "^Save Track$", dialog) is None)
        if desktop.visible_window("^Save Track$") != dialog:
            raise Failure("no went not back to the save dialog")
        if os.path.getsize(saved_path) != len(track) + 168:
            raise Failure("the file was replaced after no")
        desktop.run("xdotool", "windowfocus", "--sync", str(dialog))
        desktop.run("xdotool", "key", "ctrl+a")
        desktop.run("xdotool", "type", "--delay", "2", os.path.join(workdir, long_name))
        desktop.run("xdotool", "key", "Return")
        long_path = os.path.join(workdir, long_name)
        wait_for("the file under the long name", lambda: os.path.exists(long_path)
                 and os.path.getsize(long_path) == len(track) + 168)

        # The log: after the long message and one more refusal, the newest
        # line is on the bottom line, whole, as it was before.
        refused_after_save = wait_for(
            "the long message on the bottom line",
            lambda: (lambda log: log if log[65:80] != newest else None)(
                desktop.shot(window).crop(*log_box).rows))
        desktop.move(*screen(*LOAD_BUTTON))
        desktop.click()
        found = wait_for("the open-file dialog", lambda: desktop.visible_window("^Datei w"))
        desktop.run("xdotool", "windowfocus", "--sync", str(found))
        desktop.run("xdotool", "type", "--delay", "2", bad_path)
        desktop.run("xdotool", "key", "Return")
        wait_for("the dialog to close", lambda: desktop.visible_window("^Datei w") is None)
        wait_for("the refusal on the log's bottom line, after the long message",
                 lambda: desktop.shot(window).crop(*bottom_line).rows == newest
                 and desktop.shot(window).crop(*log_box).rows != refused_after_save)

        # A new block, then the close box: Speichern runs the save, and the
        # tool ends once the file is written.
        desktop.move(*screen(410, 110))
        wait_for("the disk at (400, 100)",
                 map_shows(desktop, window, (px0, py0), reference, {(400, 100): True}))
        desktop.click()
        desktop.move(*pointer_off)
        wait_for("the new mark", map_shows(desktop, window, (px0, py0), reference,
                                           {(400, 100): True}))
        desktop.send_close_request(window)
        box = wait_for("the question before closing", question)
        keys(desktop, box, "Return")
        dialog = wait_for("the save dialog from Speichern",
                          lambda: desktop.visible_window("^Save Track$"))
        final_path = os.path.join(workdir, "final.trk")
        desktop.run("xdotool", "windowfocus", "--sync", str(dialog))
        desktop.run("xdotool", "key", "ctrl+a")
        desktop.run("xdotool", "type", "--delay", "2", final_path)
        desktop.run("xdotool", "key", "Return")
        expect_clean_exit(desktop, "Speichern in the question before closing")
        if os.path.getsize(final_path) != len(track) + 2 * 168:
            raise Failure(f"final.trk holds {os.path.getsize(final_path)} bytes")

        # A track named on the command line, placed by keyboard.
        keys_path = os.path.join(workdir, "keys.trk")
        shutil.copyfile(track_path, keys_path)
        desktop.start_app(args.app, workdir, "keys.trk")
        window = wait_for("the main window", lambda: desktop.visible_window(f"^{TITLE}$"))
        try:
            wait_for("the command line's track to match the render", map_matches)
        except Failure:
            raise Failure("the track named on the command line is not shown as rendered")
        # The pointer rests in the window, off the map, while the keys work.
        desktop.move(*screen(540, 700))
        desktop.run("xdotool", "windowfocus", "--sync", str(window))
        desktop.run("xdotool", "key", "Right", "Right", "Right", "shift+Down", "shift+Down")
        kx, ky = 256 + 3, 256 + 20

        def disk_at_keys():
            shot = desktop.shot(window)
            return shot if shot.pixel(px0 + kx, py0 + ky) == RED and \
                shot.pixel(px0 + kx + radius + 3, py0 + ky) == reference.pixel(kx + radius + 3, ky) \
                else None
        wait_for("the disk moved by the keys", disk_at_keys)
        desktop.run("xdotool", "key", "Return")
        expected_path = os.path.join(workdir, "expected.trk")
        subprocess.run([args.cli, "place", keys_path, str(kx), str(ky), "-o", expected_path],
                       check=True, timeout=WAIT_SECONDS)
        expected = open(expected_path, "rb").read()
        subprocess.run([args.cli, "place", keys_path, str(kx), str(ky), str(kx + 1), str(ky),
                        "-o", expected_path], check=True, timeout=WAIT_SECONDS)
        expected_two = open(expected_path, "rb").read()
        keys_saved = os.path.join(workdir, "keys_x.trk")
        check_editor_keys(desktop, lambda: window, keys_saved, expected, expected_two,
                          lambda: keys(desktop, window, "Right", "Return"))
        desktop.send_close_request(window)
        expect_clean_exit(desktop, "the second close request")

        # A track whose info offset lies before its tail: shown as rendered,
        # a click places nothing, a save writes it unchanged.
        early_path = os.path.join(workdir, "early.trk")
        early = with_info_before_tail(track)
        with open(early_path, "wb") as out:
            out.write(early)
        early_bmp = os.path.join(workdir, "early.bmp")
        subprocess.run([args.cli, "render", early_path, early_bmp], check=True,
                       timeout=WAIT_SECONDS, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        early_reference = read_bmp(early_bmp)
        desktop.start_app(args.app, workdir, "early.trk")
        window = wait_for("the main window", lambda: desktop.visible_window(f"^{TITLE}$"))
        wait_for("the early-info track to match its render",
                 map_equals(desktop, window, (px0, py0), early_reference))
        check_no_block_placed(desktop, window, lambda: window, early_reference, (px0, py0),
                              lambda x, y: screen(px0 + x, py0 + y), screen(540, 700),
                              os.path.join(workdir, "early_x.trk"), early)
        desktop.send_close_request(window)
        expect_clean_exit(desktop, "the close request of the early-info track")

        # Where Qt scales the window: the window grown, the image the same,
        # grown by nearest neighbour from the screen pixel the preview
        # begins on (at 1.25 its corner, layout 10, lies at 12.5), and the
        # disk, a click's mark and its block at the image pixel shown under
        # the pointer. The offsets are ones where sampling from 12.5 or
        # rounding would name the pixel beside it.
        for factor, dpi in SCALE_FACTORS:
            scaled_path = os.path.join(workdir, f"scaled{dpi}.trk")
            shutil.copyfile(track_path, scaled_path)
            scaled_bmp = os.path.join(workdir, f"scaled{dpi}.bmp")
            subprocess.run([args.cli, "render", scaled_path, scaled_bmp], check=True,
                           timeout=WAIT_SECONDS,
                           env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
            named = read_bmp(scaled_bmp)  # the caption names this file
            desktop.move(*OFF_WINDOWS)
            desktop.start_app(args.app, workdir, os.path.basename(scaled_path),
                              extra_env={"QT_SCALE_FACTOR": factor})
            window = wait_for("the scaled window", lambda: desktop.visible_window(f"^{TITLE}$"))
            info = desktop.window_info(window)
            size = (int(info["Width"]), int(info["Height"]))
            if size != (scaled(CLIENT_SIZE[0], dpi), scaled(CLIENT_SIZE[1], dpi)):
                raise Failure(f"scale factor {factor}: client size {size}")
            left, top = int(info["Absolute upper-left X"]), int(info["Absolute upper-left Y"])
            at = scaled(PREVIEW_AT[0], dpi)
            name = f"e2e-scale-{dpi}"
            wait_for_grown(desktop, window, (at, at), named, dpi,
                           f"scale factor {factor}: the preview grown", args.keep, name)
            for sx, sy in ((251, 187), (376, 377)):
                x, y = image_pixel(sx, dpi), image_pixel(sy, dpi)
                desktop.move(left + at + sx, top + at + sy)
                wait_for_grown(desktop, window, (at, at), with_disk(named, x, y, radius),
                               dpi, f"scale factor {factor}: the disk at {x}, {y} under offset "
                               f"{sx}, {sy}", args.keep, name)
            desktop.click()
            desktop.move(left + scaled(SAVE_BUTTON[0], dpi), top + scaled(SAVE_BUTTON[1], dpi))
            wait_for_grown(desktop, window, (at, at), with_disk(named, x, y, radius), dpi,
                           f"scale factor {factor}: the mark at {x}, {y}", args.keep, name)
            subprocess.run([args.cli, "place", scaled_path, str(x), str(y), "-o", expected_path],
                           check=True, timeout=WAIT_SECONDS)
            expected = open(expected_path, "rb").read()
            desktop.click()
            scaled_saved = os.path.join(workdir, f"scaled{dpi}_x.trk")
            if take_proposed_name(desktop, scaled_saved, len(expected)) != expected:
                raise Failure(f"scale factor {factor}: the clicked block differs from place "
                              f"at {x}, {y}")
            desktop.send_close_request(window)
            expect_clean_exit(desktop, f"the close request at scale factor {factor}")

        # Qt chooses the scale; the tool places the window by the fitting
        # rule on the screen's work area: at 2.5 the 1280 x 1500 screen is
        # 512 x 600 of Qt's pixels, too small for the 550 x 720 window, which
        # then opens at the work area's top-left instead of (10, 10).
        desktop.move(*OFF_WINDOWS)
        desktop.start_app(args.app, workdir, extra_env={"QT_SCALE_FACTOR": "2.5"})
        window = wait_for("the window at 2.5", lambda: desktop.visible_window(f"^{TITLE}$"))
        info = desktop.window_info(window)
        corner = (int(info["Absolute upper-left X"]), int(info["Absolute upper-left Y"]))
        if corner != (0, 0):
            raise Failure(f"scale factor 2.5: the window at {corner}, not at the work area's "
                          f"top-left")
        desktop.send_close_request(window)
        expect_clean_exit(desktop, "the close request at scale factor 2.5")
        print("desktop e2e: 1 passed, 0 failed")
        return 0
    except Failure as failure:
        report_failure(desktop, "e2e", failure, args.keep)
        return 1
    except Exception:  # a helper program that broke: the same report, with where
        report_failure(desktop, "e2e", traceback.format_exc(), args.keep)
        return 1
    finally:
        desktop.stop()
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
