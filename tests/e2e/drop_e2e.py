#!/usr/bin/env python3
"""Real XDND drops onto the desktop tool in Xvfb, by xdndsource as a file
manager makes them: a drop means exactly one local file.

With no track shown, drops that name no local file, or name it badly, are
refused: another host's file of the same path, an escape that decodes to
NUL (desert.trk%00.evil), an invalid escape. Each leaves the preview empty
and adds a line to the log. Then the same track by file://localhost/ and
by this machine's name loads: the preview is `ringblocker-cli render` of
it. A failure names the drop and what the screen showed; the screens are
kept as in the other end-to-end tests.
"""

import argparse
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_e2e import (TITLE, WINDOW_CORNER, PREVIEW_AT, MAP_SIDE, WAIT_SECONDS,  # noqa: E402
                         Desktop, Failure, colours, differing_pixels, read_bmp, run_reported,
                         wait_for)

LOG_BOX = (10, 610, 400, 80)
OVERALL_SECONDS = 200


def uri_path(path):
    return urllib.parse.quote(path, safe="/")


def main():
    parser = argparse.ArgumentParser()
    for name in ("app", "cli", "source", "samples"):
        parser.add_argument("--" + name, required=True)
    parser.add_argument("--keep", default=os.getcwd())
    args = parser.parse_args()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("terminated"))
    signal.signal(signal.SIGALRM, lambda *_: sys.exit(f"gave up after {OVERALL_SECONDS} s"))
    signal.alarm(OVERALL_SECONDS)
    workdir = tempfile.mkdtemp(prefix="ringblocker-drop-")
    desktop = Desktop(workdir)

    def body():
        track = os.path.join(workdir, "desert.trk")
        shutil.copyfile(os.path.join(args.samples, "alpine.trk"), track)
        reference_bmp = os.path.join(workdir, "reference.bmp")
        subprocess.run([args.cli, "render", track, reference_bmp], check=True,
                       timeout=WAIT_SECONDS, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        reference = read_bmp(reference_bmp)
        desktop.start_x()
        desktop.start_app(os.path.abspath(args.app), workdir)
        window = wait_for("the main window", lambda: desktop.visible_window(f"^{TITLE}$"))
        px0, py0 = PREVIEW_AT
        drop_at = (WINDOW_CORNER[0] + px0 + 200, WINDOW_CORNER[1] + py0 + 200)

        def preview_of(shot):
            return [row[3 * px0:3 * (px0 + MAP_SIDE)] for row in shot.rows[py0:py0 + MAP_SIDE]]

        def drop(uri_list, expected_answer):
            done = subprocess.run([os.path.abspath(args.source), str(window), str(drop_at[0]),
                                   str(drop_at[1]), uri_list], env=desktop.env,
                                  capture_output=True, text=True, timeout=WAIT_SECONDS)
            if done.returncode != 0:
                raise Failure(f"xdndsource failed for {uri_list!r}: {done.stderr.strip()}")
            if done.stdout.strip() != expected_answer:
                raise Failure(f"the drop of {uri_list!r} was {done.stdout.strip()}, "
                              f"not {expected_answer}")

        def started():
            # The window may be mapped before its first paint (an X window's
            # pixels are undefined until then): the start is drawn once the
            # log shows its line and the empty preview is one colour.
            shot = desktop.shot(window)
            drawn = len(colours(shot.crop(*LOG_BOX))) >= 2 and \
                len(colours(shot.crop(px0, py0, MAP_SIDE, MAP_SIDE))) == 1
            return preview_of(shot) if drawn else None
        empty = wait_for("the window's first paint, an empty preview", started)
        path = uri_path(track)
        for what, uri_list in (
                ("another host's file", f"file://otherhost.example{path}\r\n"),
                ("an escape that decodes to NUL", f"file://{path}%00.evil\r\n"),
                ("an invalid escape", f"file://{path}%zz\r\n")):
            log_before = desktop.shot(window).crop(*LOG_BOX).rows
            drop(uri_list, "refused")
            wait_for(f"a line in the log for {what}",
                     lambda: desktop.shot(window).crop(*LOG_BOX).rows != log_before)
            if preview_of(desktop.shot(window)) != empty:
                raise Failure(f"the drop of {what} ({uri_list.strip()}) changed the preview")

        for what, host in (("localhost", "localhost"), ("this machine's name",
                                                        socket.gethostname())):
            desktop.run("xdotool", "mousemove", "--sync", "1270", "1490")
            drop(f"file://{host}{path}\r\n", "accepted")

            def loaded():
                shot = desktop.shot(window)
                return shot if not differing_pixels(shot, reference, px0, py0, MAP_SIDE,
                                                    MAP_SIDE) else None
            try:
                wait_for(f"the track dropped by {what} to be shown", loaded)
            except Failure:
                wrong = differing_pixels(desktop.shot(window), reference, px0, py0, MAP_SIDE,
                                         MAP_SIDE)
                raise Failure(f"after the drop by {what}, {len(wrong)} preview pixels differ "
                              f"from the render, first {wrong[:5]}")
        print("drops: three refused with a line in the log, two loaded")
        return 0
    return run_reported(desktop, lambda: "drop", args.keep, workdir, body)

if __name__ == "__main__":
    sys.exit(main())
