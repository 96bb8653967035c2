#!/usr/bin/env python3
"""Measures the desktop tool's event loop under Xvfb: loop iterations per
second and CPU use (percent of one core) while idle, while the pointer
rests over the map, and while the disk follows a moving pointer; then how
long a motion takes to reach the screen.

Usage: tools/measure-loop.py [BUILD_DIR] [SECONDS]
       tools/measure-loop-wine.sh [WIN_BUILD_DIR] [SECONDS]   (under Wine:
       the sleeps counted are the select() calls Wine's Sleep makes)
  RB_APP: another build's desktop tool to measure (an older one, say)

Iterations are counted as the loop's 5-millisecond sleeps (one per
iteration) with perf's syscall tracepoint, in a window of their own; CPU
is read from /proc/PID/stat in another, so the counting does not weigh on
it. Beside the moving loop's sleeps perf counts its write, writev and poll
calls, given per iteration: under Wine the round trips to the wineserver
and to X. Needs Xvfb, xdotool, xwd and perf (linux-perf); run as root for perf.
"""

import ctypes
import math
import shutil
import os
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
import desktop_e2e as e2e  # noqa: E402
import measureargs  # noqa: E402


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def cpu_percent(pid, seconds):
    start, t0 = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    return 100.0 * (cpu_seconds(pid) - start) / (time.monotonic() - t0)


# The system call each of the loop's sleeps makes: glibc's nanosleep, and
# under Wine the select() its Sleep waits in.
SLEEP_CALL = "clock_nanosleep"


# What the loop asks of others, counted beside its sleeps while the pointer
# moves: under Wine a write is a request to the wineserver (writev one with
# data, or a request to X) and a poll waits for X's reply; each a blocking
# round trip.
ROUND_TRIP_CALLS = ("write", "writev", "poll")


def iterations_per_second(pid, seconds, also=()):
    """The loop's sleeps a second; with also, the calls named there per
    sleep, counted over the same interval."""
    events = [SLEEP_CALL] + list(also)
    command = ["perf", "stat", "-x", ","]
    for call in events:
        command += ["-e", f"syscalls:sys_enter_{call}"]
    done = subprocess.run(command + ["-p", str(pid), "--", "sleep", str(seconds)],
                          capture_output=True, text=True, check=True)
    counts = {}
    for line in done.stderr.splitlines():
        fields = line.split(",")
        for call in events:
            if len(fields) > 2 and fields[2].endswith(f"sys_enter_{call}"):
                # "<not counted>": no sleep at all (a loop that waits for events).
                counts[call] = int(fields[0]) if fields[0].isdigit() else 0
    if SLEEP_CALL not in counts:
        raise RuntimeError(done.stderr)
    rate = counts[SLEEP_CALL] / seconds
    if not also:
        return rate
    sleeps = max(counts[SLEEP_CALL], 1)
    return rate, {call: counts.get(call, 0) / sleeps for call in also}


class CirclingPointer(threading.Thread):
    """Moves the pointer round a circle over the map through one X
    connection: a warp every 5 ms, 5 pixels a step (1000 pixels a second,
    a quick hand)."""

    STEP_SECONDS = 0.005
    STEP_PIXELS = 5

    def __init__(self, desktop, centre, radius):
        super().__init__(daemon=True)
        self.desktop, self.centre, self.radius = desktop, centre, radius
        self.stop = threading.Event()
        self.moves = 0

    def run(self):
        x11 = ctypes.CDLL("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XWarpPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                     ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                     ctypes.c_int, ctypes.c_int]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        display = x11.XOpenDisplay(self.desktop.env["DISPLAY"].encode())
        root = x11.XDefaultRootWindow(display)
        angle = 0.0
        next_move = time.monotonic()
        while not self.stop.is_set():
            x = int(self.centre[0] + self.radius * math.cos(angle))
            y = int(self.centre[1] + self.radius * math.sin(angle))
            x11.XWarpPointer(display, 0, root, 0, 0, 0, 0, x, y)
            x11.XFlush(display)
            self.moves += 1
            angle += self.STEP_PIXELS / self.radius
            next_move += self.STEP_SECONDS
            time.sleep(max(0.0, next_move - time.monotonic()))
        x11.XCloseDisplay(display)


def start_under_wine(desktop, build, workdir):
    """The Windows build's tool with a sample track, under the prefix and
    display tools/measure-loop-wine.sh made: its window, its process and
    its client area's origin on the screen."""
    import importlib.util
    spec = importlib.util.spec_from_file_location(
        "measure_wakeups", os.path.join(ROOT, "tools", "measure-wakeups.py"))
    wakeups = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(wakeups)
    shutil.copyfile(os.path.join(ROOT, "samples", "alpine.trk"),
                    os.path.join(workdir, "measure.trk"))
    desktop.env = dict(os.environ)
    wine = os.path.join(ROOT, "tools", "wine-run.sh")
    app = os.environ.get("RB_APP") or os.path.join(build, "app", "ringblocker.exe")
    desktop.app = subprocess.Popen([wine, app, "measure.trk"], cwd=workdir, env=desktop.env,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
    window = e2e.wait_for("the window", lambda: desktop.visible_window(f"^{e2e.TITLE}$"))
    origin = wakeups.client_origin_under_wine(
        wine, os.path.join(build, "tests", "e2e", "win32probe.exe"), e2e.TITLE)
    pid = e2e.wait_for("the tool's process", lambda: wakeups.process_under_wine(app))
    return window, pid, origin


def motion_to_screen(desktop, start, goal, motions=60):
    """How long a motion takes to reach the screen: the pointer is warped
    between start and goal (far enough apart that the disk at one covers
    no pixel of the other), and after each warp the pixel under the
    pointer is read back from the X server until it shows the disk's red.
    The median and the longest, in milliseconds."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XWarpPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                 ctypes.c_int, ctypes.c_uint, ctypes.c_uint, ctypes.c_int,
                                 ctypes.c_int]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XGetImage.restype = ctypes.POINTER(ctypes.c_void_p)
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                              ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XFree.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    z_pixmap, all_planes = 2, 0xFFFFFFFF
    display = x11.XOpenDisplay(desktop.env["DISPLAY"].encode())
    root = x11.XDefaultRootWindow(display)

    def is_red(x, y):
        image = x11.XGetImage(display, root, x, y, 1, 1, all_planes, z_pixmap)
        # XImage: four ints, then the data pointer; 32 bits a pixel, B G R X.
        data = ctypes.cast(image[2], ctypes.POINTER(ctypes.c_ubyte))
        red = (data[2], data[1], data[0]) == (255, 0, 0)
        x11.XFree(image[2])
        x11.XFree(image)
        return red

    times = []
    try:
        for i in range(motions):
            x, y = goal if i % 2 == 0 else start
            t0 = time.monotonic()
            x11.XWarpPointer(display, 0, root, 0, 0, 0, 0, x, y)
            x11.XFlush(display)
            while not is_red(x, y):
                if time.monotonic() - t0 > 1.0:
                    raise RuntimeError(f"the disk did not reach ({x}, {y}) within 1 s")
            times.append((time.monotonic() - t0) * 1000.0)
            time.sleep(0.03)
    finally:
        x11.XCloseDisplay(display)
    times.sort()
    return times[len(times) // 2], times[-1]


def main():
    global SLEEP_CALL
    under_wine, build, seconds = measureargs.parse(10)
    workdir = tempfile.mkdtemp(prefix="ringblocker-measure-")
    desktop = e2e.Desktop(workdir)
    try:
        if under_wine:
            SLEEP_CALL = "pselect6"
            window, pid, origin = start_under_wine(desktop, build, workdir)
            outside = (1900, 1500)
        else:
            track = os.path.join(workdir, "measure.trk")
            subprocess.run([os.path.join(build, "tests", "e2e", "e2etrack"), track], check=True)
            desktop.start_x()
            app = os.environ.get("RB_APP") or os.path.join(build, "app", "ringblocker")
            desktop.start_app(app, workdir)
            window = e2e.wait_for("the window", lambda: desktop.visible_window(f"^{e2e.TITLE}$"))
            desktop.move(10 + e2e.LOAD_BUTTON[0], 10 + e2e.LOAD_BUTTON[1])
            desktop.click()
            dialog = e2e.wait_for("the dialog", lambda: desktop.visible_window("^Datei w"))
            desktop.run("xdotool", "windowfocus", "--sync", str(dialog))
            desktop.run("xdotool", "type", "--delay", "2", track)
            desktop.run("xdotool", "key", "Return")
            e2e.wait_for("the dialog to close", lambda: desktop.visible_window("^Datei w") is None)
            pid = desktop.app.pid
            origin = (10, 10)  # the window's client area, as Xvfb places it
            outside = (1000, 790)
        centre = (origin[0] + 10 + 256, origin[1] + 10 + 256)

        results = []
        desktop.move(*outside)  # outside the window: nothing to track
        time.sleep(1)
        results.append(("idle, pointer outside the window",
                        iterations_per_second(pid, seconds), cpu_percent(pid, seconds)))
        desktop.move(*centre)
        time.sleep(1)
        results.append(("pointer resting over the map",
                        iterations_per_second(pid, seconds), cpu_percent(pid, seconds)))
        mover = CirclingPointer(desktop, centre, 150)
        mover.start()
        time.sleep(1)
        moving, per_iteration = iterations_per_second(pid, seconds, ROUND_TRIP_CALLS)
        results.append(("disk following a moving pointer", moving, cpu_percent(pid, seconds)))
        mover.stop.set()
        mover.join()
        latency = motion_to_screen(desktop, (centre[0] - 100, centre[1] - 100),
                                   (centre[0] + 100, centre[1] + 100))
        desktop.send_close_request(window)
        status = desktop.app.wait(timeout=20)
        print(f"{'situation':36} {'iterations/s':>12} {'CPU % of a core':>16}")
        for name, rate, cpu in results:
            print(f"{name:36} {rate:12.1f} {cpu:16.2f}")
        print("while the pointer moves, per iteration: " +
              ", ".join(f"{call} {n:.2f}" for call, n in per_iteration.items()))
        print(f"motion to screen: median {latency[0]:.1f} ms, longest {latency[1]:.1f} ms")
        print(f"exit status {status}")
        return 0
    finally:
        desktop.stop()
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
