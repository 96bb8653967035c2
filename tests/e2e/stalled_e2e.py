#!/usr/bin/env python3
"""The desktop tool, stopped (SIGSTOP) while input piles up in the X server,
then continued: everything must be handled in the order it arrived.

Two cases, each repeated ROUNDS times on one run of the real `ringblocker`
in Xvfb (or, with --wine, of ringblocker.exe in the display and prefix that
tools/test-windows.sh made), with the track named on the command line:
- a click on the map, 120 ms later the close request, in turn
  WM_DELETE_WINDOW (what a window manager's close box sends), Alt+F4 and,
  under Wine, a click on Wine's own close box: the click's block is placed
  first, so the close
  asks the unsaved-changes question; Abbrechen (Escape) keeps the tool, and
  Ctrl+Z takes the block back, so the next round starts with nothing
  unsaved. After the last round a close ends the tool at once (status 0):
  every undo took back the one block its round had placed.
- a key burst with undo, typed at once or at 80 ms a key: Right Return
  Ctrl+Z Right Return places one block per round, two pixels right of the
  one before, and never the one undone; the saved track is byte for byte
  `ringblocker-cli place` with those pixels.
A failure names the case, the round and what the tool did instead.
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_e2e import (TITLE, WINDOW_CORNER, PREVIEW_AT, SAVE_BUTTON, OFF_WINDOWS,  # noqa: E402
                         WAIT_SECONDS, Desktop, Failure, wait_for, other_window,
                         keys, take_proposed_name, expect_clean_exit, run_reported)

ROUNDS = 20
STALL_SECONDS = 0.12
# The keyboard's first arrow starts from the map's centre.
KEYBOARD_START = (256, 256)
OVERALL_SECONDS = 280


def program_pid(started, name):
    """The process of ours that runs the program: the one we started, or
    (under Wine, through its scripts) the descendant whose command line
    names it."""
    if name is None:
        return started
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline:
        family, found = [started], None
        while family and found is None:
            pid = family.pop()
            try:
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    if name.encode() in f.read() and pid != started:
                        found = pid
                with open(f"/proc/{pid}/task/{pid}/children") as f:
                    family.extend(int(c) for c in f.read().split())
            except OSError:
                pass
        if found is not None:
            return found
        time.sleep(0.05)
    raise Failure(f"no process of ours runs {name}")


class StalledTool:
    def __init__(self, desktop, window, pid, client, close_box):
        self.desktop = desktop
        self.window = window
        self.pid = pid
        self.client = client
        self.close_box = close_box

    def screen(self, x, y):
        return (self.client[0] + x, self.client[1] + y)

    def stopped(self, *inputs):
        """Stops the tool, gives each input (a function) in turn, goes on."""
        os.kill(self.pid, signal.SIGSTOP)
        try:
            for give in inputs:
                give()
        finally:
            os.kill(self.pid, signal.SIGCONT)

    def question(self):
        return other_window(self.desktop, f"^{TITLE}$", self.window)

    def closers(self):
        """The ways a user asks to close, by name."""
        found = [("WM_DELETE_WINDOW", lambda: self.desktop.send_close_request(self.window)),
                 ("Alt+F4", lambda: self.desktop.run("xdotool", "key", "alt+F4"))]
        if self.close_box:
            found.append(("the close box", lambda: (self.desktop.move(*self.close_box),
                                                     self.desktop.click())))
        return found

    def expect_question_and_cancel(self, what):
        try:
            box = wait_for("the unsaved-changes question", self.question)
        except Failure:
            state = ("the tool ended with status " + str(self.desktop.app.returncode)
                     if self.desktop.app.poll() is not None else "the tool still runs")
            raise Failure(f"{what}: no question before the close ({state}): the close was "
                          "handled before the click's placement")
        keys(self.desktop, box, "Escape")
        wait_for("the question to close", lambda: self.question() is None)


def click_then_close(tool):
    desktop = tool.desktop
    closers = tool.closers()
    for round_number in range(ROUNDS):
        # Each round's click 40 pixels from the last: two clicks at one
        # point within the system's interval would be a double click.
        at = tool.screen(PREVIEW_AT[0] + 100 + 40 * (round_number % 2), PREVIEW_AT[1] + 300)
        closer_name, close = closers[round_number % len(closers)]
        desktop.run("xdotool", "windowfocus", "--sync", str(tool.window))
        desktop.move(*at)
        tool.stopped(lambda: desktop.click(),
                     lambda: time.sleep(STALL_SECONDS),
                     close)
        tool.expect_question_and_cancel(
            f"click and close by {closer_name}, round {round_number + 1}")
        keys(desktop, tool.window, "ctrl+z")
    desktop.send_close_request(tool.window)
    try:
        expect_clean_exit(desktop, "the last close")
    except Failure as failure:
        raise Failure(f"click and close: {failure} (a question came: some round's undo did not "
                      "take back that round's block)")


def windows_path(path):
    """Wine's drive Z: is the Unix root."""
    return "Z:" + path.replace("/", "\\")


def place(args, track_path, pixels, out_path):
    """ringblocker-cli place of the build under test."""
    command = [args.cli, "place", track_path, *pixels, "-o", out_path]
    if args.wine:
        command = [args.wine, args.cli, "place", windows_path(track_path), *pixels, "-o",
                   windows_path(out_path)]
    done = subprocess.run(command, timeout=WAIT_SECONDS, capture_output=True, text=True)
    if done.returncode != 0:
        raise Failure(f"place failed with status {done.returncode}: {done.stderr.strip()}")


def key_bursts(tool, args, track_path, workdir):
    desktop = tool.desktop
    desktop.move(*OFF_WINDOWS)
    x = KEYBOARD_START[0]
    placed = []
    for round_number in range(ROUNDS):
        delay = "0" if round_number % 2 == 0 else "80"

        def burst():
            desktop.run("xdotool", "key", "--delay", delay, "Right", "Return", "ctrl+z", "Right", "Return")
        desktop.run("xdotool", "windowfocus", "--sync", str(tool.window))
        tool.stopped(burst)
        x += 2
        placed.append((x, KEYBOARD_START[1]))
    expected_path = os.path.join(workdir, "expected.trk")
    pixels = [str(v) for point in placed for v in point]
    place(args, track_path, pixels, expected_path)
    expected = open(expected_path, "rb").read()
    desktop.move(*tool.screen(*SAVE_BUTTON))
    desktop.click()
    saved_path = track_path[:-len(".trk")] + "_x.trk"
    saved = take_proposed_name(desktop, saved_path, len(expected))
    if saved != expected:
        got_blocks = (len(saved) - len(open(track_path, "rb").read())) // 168
        raise Failure(f"key bursts: the saved track holds {got_blocks} blocks' worth of bytes "
                      f"and differs from place at {placed} (each round must leave only its "
                      "second block)")
    desktop.run("xdotool", "windowfocus", "--sync", str(tool.window))
    desktop.send_close_request(tool.window)
    expect_clean_exit(desktop, "the close after the save")


def start(desktop, args, workdir, track_path):
    """Starts the tool on the track; its main window and the stall's tool.
    The command-line track is loaded before the first poll, so all input
    from then on finds it."""
    if args.wine:
        desktop.start_app(os.path.abspath(args.wine), workdir, os.path.abspath(args.app),
                          windows_path(track_path), own_session=True)
    else:
        desktop.start_app(os.path.abspath(args.app), workdir, track_path, own_session=True)
    window = wait_for("the main window", lambda: desktop.visible_window(f"^{TITLE}$"))
    client, close_box = WINDOW_CORNER, None
    if args.wine:
        seen = wait_for("the probe to find the window", lambda: probe(desktop, args, TITLE))
        client = tuple(int(v) for v in seen["client"][:2])
        close_box = tuple(int(v) for v in seen["close"])
        # Under Wine without a window manager, the first click after the
        # focus was set from outside reaches no control; a right click on
        # the map, which places nothing, takes it.
        desktop.move(client[0] + 300, client[1] + 100)
        desktop.click(3)
    pid = program_pid(desktop.app.pid, os.path.basename(args.app) if args.wine else None)
    return window, StalledTool(desktop, window, pid, client, close_box)


def probe(desktop, args, title):
    """What win32probe.exe says of the window, or None."""
    done = subprocess.run([args.wine, args.probe, title], env=desktop.env,
                          stdin=subprocess.DEVNULL, capture_output=True, text=True,
                          timeout=WAIT_SECONDS)
    if done.returncode != 0:
        return None
    return {key: values.split(" ") for key, _, values in
            (line.partition(" ") for line in done.stdout.splitlines())}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--cli", required=True)
    parser.add_argument("--samples", required=True)
    parser.add_argument("--keep", default=os.getcwd(), help="where failure screenshots go")
    parser.add_argument("--wine", help="the Windows build: the runner of its programs")
    parser.add_argument("--probe", help="the Windows build: win32probe.exe")
    args = parser.parse_args()
    for name in ("app", "cli", "probe", "wine"):
        if getattr(args, name):
            setattr(args, name, os.path.abspath(getattr(args, name)))
    if args.wine and not (os.environ.get("WINEPREFIX") and os.environ.get("DISPLAY")):
        print("stalled tool: no test prefix or display; run it through tools/test-windows.sh",
              file=sys.stderr)
        return 1
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("terminated"))
    signal.signal(signal.SIGALRM, lambda *_: sys.exit(f"gave up after {OVERALL_SECONDS} s"))
    signal.alarm(OVERALL_SECONDS)
    workdir = tempfile.mkdtemp(prefix="ringblocker-stalled-")
    desktop = Desktop(workdir)
    case = ["start"]

    def body():
        track_path = os.path.join(workdir, "stalled.trk")
        shutil.copyfile(os.path.join(args.samples, "alpine.trk"), track_path)
        if args.wine:
            desktop.env = dict(os.environ)
        else:
            desktop.start_x()
        for case[0], run in (("click-then-close", click_then_close),
                             ("key-bursts",
                              lambda tool: key_bursts(tool, args, track_path, workdir))):
            _, tool = start(desktop, args, workdir, track_path)
            run(tool)
        print(f"stalled tool: both cases held {ROUNDS} of {ROUNDS} rounds")
        return 0
    return run_reported(desktop, lambda: f"stalled-{case[0]}", args.keep, workdir, body)

if __name__ == "__main__":
    sys.exit(main())
