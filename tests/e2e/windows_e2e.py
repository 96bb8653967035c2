#!/usr/bin/env python3
"""End-to-end test of the Windows desktop tool under Wine.

Runs the real ringblocker.exe in the display and Wine prefix that
tools/test-windows.sh made (DISPLAY, WINEPREFIX), drives it with xdotool and
reads the screen back with xwd: the title and the client size as the system
reports them (win32probe.exe), a load by typing the track's path into the
real "Datei wählen", the preview against ringblocker-cli.exe render of the
same track, the red disk and the coordinates under the pointer, a click
that places a block, a save under the proposed "_x" name whose bytes must
equal ringblocker-cli.exe place at the same pixel, and the close box, after
which the tool must end with status 0. Then with the track named on the
command line: placed by the arrow keys and Return, against place at that
pixel, and the editor keys (Ctrl+S through the dialog, then again without
one, Ctrl+Shift+S, Ctrl+O); a track path given as C:/..., Z:/...,
..\\x.trk, sub/x.trk and //host/share/x.trk, after which the save dialog
proposes the "_x" name in the track's folder (for the UNC path, whose folder
Wine's dialog does not open, the name only); and at 120, 144 and 192 dpi
(the prefix's LogPixels, which Wine reads as each program starts): the
client size and every control grown by dpi / 96, the preview the 96-dpi one
grown by nearest neighbour (caption included), the coordinates of the image
pixel under the pointer at known screen points and the preview with the disk
there grown the same way, a click's block against place at that pixel, and
the CLI's render byte for byte the same at 192 dpi as at 96. Every wait polls with a
deadline; the tool is ended on every way out, and LogPixels is 96 again.
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_e2e import (LAYOUT_DPI, STATUS_LOG, Desktop, Failure,  # noqa: E402
                         ManualShots, check_editor_keys, check_hover, check_no_block_placed,
                         check_undo_and_press, colours, map_equals, with_info_before_tail,
                         differing_pixels, expect_clean_exit, grown, image_pixel, keys,
                         map_shows, place_and_wait_for_mark, placement_radius, read_bmp,
                         report_failure, scaled, take_proposed_name, wait_for,
                         wait_for_grown, wait_for_new_status, with_disk)

TITLE = "Kestrova Ringblocker"
# The main window by its name: Wine may give a window a new X window (a
# change of its style or visual does), so every shot looks it up anew.
MAIN = f"^{TITLE}$"
OPEN_TITLE = "Datei wählen"
SAVE_TITLE = "Save Track"
CLIENT_SIZE = (550, 720)
WINDOW_CORNER = (10, 10)
PREVIEW_AT = (10, 10)          # the preview control in the client area
LOAD_BUTTON = (325, 592)       # centres of the buttons, client coordinates
SAVE_BUTTON = (425, 592)
COORDINATES = (10, 580, 150, 24)
CAPTION_BOX = (30, 530, 482, 30)  # where the track's name is drawn
WHITE = (255, 255, 255)
WAIT_SECONDS = 20
OVERALL_SECONDS = 270
# The layout's controls: number, x, y, width, height (shell/windowlayout.h).
CONTROLS = {8: (10, 610, 400, 80), 9: (10, 580, 150, 24), 1: (10, 10, 512, 560),
            11: (300, 580, 50, 24), 13: (400, 580, 50, 24)}
DENSITIES = (120, 144, 192)


def set_logpixels(wine, dpi):
    wine.check("reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t",
               "REG_DWORD", "/d", str(dpi), "/f")


def windows_path(path):
    """Wine's drive Z: is the Unix root."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Wine:
    """Runs a Windows program to its end. Its output goes through files: a
    helper process Wine starts on the way may live on with the program's
    output handles, and a pipe would then never end."""

    def __init__(self, runner, env):
        self.runner, self.env = runner, env

    def run(self, *args):
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            status = subprocess.run([self.runner, *args], env=self.env, stdin=subprocess.DEVNULL,
                                    stdout=out, stderr=err, timeout=WAIT_SECONDS).returncode
            out.seek(0)
            err.seek(0)
            return (status, out.read().decode("utf-8", "replace"),
                    err.read().decode("utf-8", "replace"))

    def check(self, *args):
        status, out, err = self.run(*args)
        if status != 0:
            raise Failure(f"{os.path.basename(args[0])} {' '.join(args[1:2])} failed "
                          f"with status {status}: {err.strip()}")
        return out


def probe(wine, probe_exe, *args):
    """The probe's "key values" lines as a dict of lists, or None (args
    may begin with --desktop NAME for a window of a virtual desktop)."""
    status, out, _ = wine.run(probe_exe, *args)
    if status != 0:
        return None
    found = {}
    for line in out.splitlines():
        key, _, values = line.partition(" ")
        found[key] = values.split(" ") if key != "name-box" else values
    return found


def open_session(parser, what, folder_prefix, overall_seconds):
    """The arguments every Windows script takes (--wine, --app, --cli,
    --probe, --samples, --keep; paths made absolute) with parser's own, the
    time limit, and the run's work folder, Desktop and Wine in the prefix
    and display of tools/test-windows.sh: (args, workdir, desktop, wine),
    or None, said on stderr, without them."""
    for name in ("wine", "app", "cli", "probe", "samples"):
        parser.add_argument("--" + name, required=True)
    parser.add_argument("--keep", default=os.getcwd(), help="where failure screenshots go")
    args = parser.parse_args()
    for name in ("wine", "app", "cli", "probe", "samples", "keep"):
        setattr(args, name, os.path.abspath(getattr(args, name)))
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("terminated"))
    signal.signal(signal.SIGALRM, lambda *_: sys.exit(f"gave up after {overall_seconds} s"))
    signal.alarm(overall_seconds)
    prefix = os.environ.get("WINEPREFIX", "")
    if not os.path.exists(os.path.join(prefix, ".rb-ready")) or not os.environ.get("DISPLAY"):
        print(f"{what}: no test prefix or display; run it through tools/test-windows.sh",
              file=sys.stderr)
        return None
    workdir = tempfile.mkdtemp(prefix=folder_prefix)
    desktop = Desktop(workdir)
    desktop.env = dict(os.environ)
    return args, workdir, desktop, Wine(args.wine, desktop.env)


def run_reported(desktop, wine, name, workdir, keep, run):
    """Runs run() and gives its exit status: on a failure, 1 with the report
    (shots NAME-*.png in keep, the tool's output); the tool ended, LogPixels
    96 again and workdir removed on every way out."""
    try:
        return run()
    except Failure as failure:
        report_failure(desktop, name, failure, keep)
        return 1
    except Exception:  # a helper program that broke: the same report, with where
        report_failure(desktop, name, traceback.format_exc(), keep)
        return 1
    finally:
        desktop.stop()
        try:
            set_logpixels(wine, LAYOUT_DPI)
        except Failure as failure:
            print(f"{name}: LogPixels not set back to 96: {failure}", file=sys.stderr)
        shutil.rmtree(workdir, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--manual-shots", default="",
                        help="a folder for the manual's pictures (none: they are not written)")
    session = open_session(parser, "windows e2e", "ringblocker-win-e2e-", OVERALL_SECONDS)
    if not session:
        return 1
    args, workdir, desktop, wine = session
    prefix = os.environ["WINEPREFIX"]
    manual = ManualShots(args.manual_shots and os.path.abspath(args.manual_shots), "windows")

    def run():
        track_path = os.path.join(workdir, "e2etrack.trk")
        shutil.copyfile(os.path.join(args.samples, "alpine.trk"), track_path)
        track = open(track_path, "rb").read()
        reference_bmp = os.path.join(workdir, "reference.bmp")
        wine.check(args.cli, "render", windows_path(track_path), windows_path(reference_bmp))
        reference = read_bmp(reference_bmp)
        if (reference.width, reference.height) != (512, 560):
            raise Failure(f"render gave {reference.width} x {reference.height}")

        def start_tool(*tool_args, cwd=workdir):
            desktop.app_log = os.path.join(workdir, "ringblocker.log")
            with open(desktop.app_log, "wb") as log:
                desktop.app = subprocess.Popen([args.wine, args.app, *tool_args], cwd=cwd,
                                               env=desktop.env, stdin=subprocess.DEVNULL,
                                               stdout=log, stderr=subprocess.STDOUT)

        def save_as_proposed(folder, expected):
            """Return in the save dialog, and the file it wrote."""
            return take_proposed_name(desktop, os.path.join(folder, "e2etrack_x.trk"),
                                      len(expected))

        def close_by_box(probed):
            close_x, close_y = map(int, probed["close"])
            desktop.move(close_x, close_y)
            desktop.click()
            expect_clean_exit(desktop, "its close box was clicked")

        def track_in(folder):
            os.makedirs(os.path.join(workdir, folder))
            path = os.path.join(workdir, folder, "e2etrack.trk")
            shutil.copyfile(track_path, path)
            return path

        start_tool()
        window = wait_for("the main window", lambda: desktop.visible_window(f"^{TITLE}$"))

        # Title, client size and corner, as X and as the system see them.
        name = desktop.run("xdotool", "getwindowname", str(window)).strip()
        if name != TITLE:
            raise Failure(f"title {name!r}")
        seen = wait_for("the probe to find the window", lambda: probe(wine, args.probe, TITLE))
        left, top, right, bottom = map(int, seen["window"])
        client_x, client_y, client_w, client_h = map(int, seen["client"])
        if (client_w, client_h) != CLIENT_SIZE:
            raise Failure(f"client size {client_w} x {client_h}")
        if (left, top) != WINDOW_CORNER:
            raise Failure(f"window at {left}, {top}")
        info = desktop.window_info(window)
        x_corner = (int(info["Absolute upper-left X"]), int(info["Absolute upper-left Y"]))
        x_size = (int(info["Width"]), int(info["Height"]))
        if x_corner != (left, top) or x_size != (right - left, bottom - top):
            raise Failure(f"X shows the window at {x_corner}, {x_size}; "
                          f"Windows at {(left, top)}, {(right - left, bottom - top)}")
        if "close" not in seen:
            raise Failure("no close box on the caption")

        def screen(x, y):
            return client_x + x, client_y + y

        def shot_at(x, y):
            """Client coordinates in a shot of the X window."""
            return client_x - left + x, client_y - top + y

        # Load through the real dialog, typing the track's path.
        desktop.move(*screen(*LOAD_BUTTON))
        desktop.click()
        dialog = wait_for("the open-file dialog", lambda: desktop.visible_window("^Datei w"))
        dialog_title = desktop.run("xdotool", "getwindowname", str(dialog)).strip()
        if dialog_title != OPEN_TITLE:
            raise Failure(f"open dialog title {dialog_title!r}")
        desktop.run("xdotool", "windowfocus", "--sync", str(dialog))
        desktop.run("xdotool", "type", "--delay", "2", windows_path(track_path))
        desktop.run("xdotool", "key", "Return")
        wait_for("the dialog to close", lambda: desktop.visible_window("^Datei w") is None)

        # The preview on screen is the render, pixel for pixel, apart from
        # the glyphs of the caption.
        px0, py0 = shot_at(*PREVIEW_AT)
        cx, cy, cw, ch = CAPTION_BOX

        def preview_differences(shot):
            wrong = differing_pixels(shot, reference, px0, py0, 512, 560)
            return [(x, y) for x, y in wrong
                    if not (cx <= x < cx + cw and cy <= y < cy + ch)]

        def preview_matches():
            shot = desktop.shot(MAIN)
            return shot if not preview_differences(shot) else None
        try:
            loaded = wait_for("the preview to match the render", preview_matches)
        except Failure:
            shot = desktop.shot(MAIN)
            wrong = preview_differences(shot)
            shot.write_png(os.path.join(args.keep, "e2e-windows-preview.png"))
            raise Failure(f"{len(wrong)} preview pixels differ from the render, first {wrong[:5]}")
        caption = loaded.crop(px0 + cx, py0 + cy, cw, ch)
        if bytes(WHITE) not in colours(caption):
            raise Failure("no caption drawn")
        manual.keep("loaded", loaded)

        # Hover: the disk under the pointer and the coordinates. Wine put
        # the pointer at the screen's centre when the tool started.
        radius = placement_radius(track)
        coordinates = shot_at(COORDINATES[0], COORDINATES[1]) + COORDINATES[2:]
        (hx, hy), hovered = check_hover(
            desktop, MAIN, reference, (px0, py0), coordinates, radius,
            lambda x, y: desktop.move(*screen(PREVIEW_AT[0] + x, PREVIEW_AT[1] + y)))
        manual.keep("hover", hovered)

        # Click: the disk stays as a mark once the pointer leaves the map.
        placed = place_and_wait_for_mark(desktop, MAIN, reference, (px0, py0), (hx, hy), radius,
                                         screen(540, 700))
        manual.keep("placed", placed)

        # Save under the proposed name; the bytes are those of place.
        expected_path = os.path.join(workdir, "expected.trk")
        wine.check(args.cli, "place", windows_path(track_path), str(hx), str(hy), "-o",
                   windows_path(expected_path))
        expected = open(expected_path, "rb").read()
        desktop.move(*screen(*SAVE_BUTTON))
        desktop.click()
        dialog = wait_for("the save dialog", lambda: desktop.visible_window(f"^{SAVE_TITLE}$"))
        proposed = wait_for("the proposed name",
                            lambda: (probe(wine, args.probe, "--name-box", SAVE_TITLE) or {})
                            .get("name-box"))
        if proposed != "e2etrack_x.trk":
            raise Failure(f"proposed {proposed!r}")
        desktop.run("xdotool", "windowfocus", "--sync", str(dialog))
        desktop.run("xdotool", "key", "Return")
        saved_path = os.path.join(workdir, "e2etrack_x.trk")
        wait_for("the saved file", lambda: os.path.exists(saved_path)
                 and os.path.getsize(saved_path) == len(expected))
        if open(saved_path, "rb").read() != expected:
            raise Failure("the saved track differs from place at the same pixel")
        status_log = shot_at(*STATUS_LOG[:2]) + STATUS_LOG[2:]
        manual.keep("saved", wait_for_new_status(desktop, MAIN, placed, status_log,
                                                 f"^{SAVE_TITLE}$"))

        image_96 = loaded.crop(px0, py0, 512, 560)

        pointer_off = check_undo_and_press(desktop, MAIN, lambda: desktop.only_window(MAIN),
                                           reference, (px0, py0), screen, (hx, hy))

        # After a modal box or dialog, its owner takes clicks again only once
        # the loop runs again: the disk following the pointer shows that.
        def back_in_loop():
            # Under Wine without a window manager, the first click after the
            # keyboard focus was set from outside (xdotool windowfocus) does
            # not reach a button; a right click on the map, which places
            # nothing, takes it.
            desktop.move(*screen(410, 210))
            wait_for("the loop to run again (the disk at (400, 200))",
                     map_shows(desktop, MAIN, (px0, py0), reference, {(400, 200): True}))
            desktop.click(3)

        # The question is a second window of the tool's title, smaller.
        def question():
            out = desktop.run("xdotool", "search", "--onlyvisible", "--name", MAIN, check=False)
            for found in (int(w) for w in out.split()):
                if int(desktop.window_info(found)["Width"]) < 500:
                    return found
            return None
        close_x, close_y = map(int, seen["close"])
        back_in_loop()
        desktop.move(*screen(*LOAD_BUTTON))
        desktop.click()
        box = wait_for("the question before a load, to be cancelled", question)
        keys(desktop, box, "Escape")
        wait_for("the question to close", lambda: question() is None)
        if desktop.app.poll() is not None:
            raise Failure("the tool ended after Abbrechen")
        back_in_loop()
        desktop.move(*screen(*LOAD_BUTTON))
        desktop.click()
        box = wait_for("the question before the load", question)
        keys(desktop, box, "Tab", "space")
        dialog = wait_for("the open-file dialog after Nicht speichern",
                          lambda: desktop.visible_window("^Datei w"))
        keys(desktop, dialog, "Escape")
        wait_for("the dialog to close", lambda: desktop.visible_window("^Datei w") is None)
        desktop.move(*pointer_off)
        wait_for("the track as it was after the cancel",
                 map_shows(desktop, MAIN, (px0, py0), reference, {(300, 300): True}))

        # A refused load; the bottom line of the log as it then shows.
        bad_path = os.path.join(workdir, "bad.trk")
        with open(bad_path, "wb") as bad:
            bad.write(b"\x06\x01KV\x00")
        log_box = shot_at(10, 610) + (400, 80)
        bottom_line = shot_at(10, 610 + 65) + (400, 15)

        def refused_load(asked):
            back_in_loop()
            desktop.move(*screen(*LOAD_BUTTON))
            desktop.click()
            if asked:
                keys(desktop, wait_for("the question before the load", question), "Tab", "space")
            found = wait_for("the open-file dialog", lambda: desktop.visible_window("^Datei w"))
            desktop.run("xdotool", "windowfocus", "--sync", str(found))
            desktop.run("xdotool", "type", "--delay", "2", windows_path(bad_path))
            desktop.run("xdotool", "key", "Return")
            wait_for("the dialog to close", lambda: desktop.visible_window("^Datei w") is None)
        before = desktop.shot(MAIN).crop(*log_box).rows
        refused_load(True)
        wait_for("the refusal in the log", lambda: desktop.shot(MAIN).crop(*log_box).rows != before)
        desktop.move(*pointer_off)
        wait_for("the track kept after the refusal",
                 map_shows(desktop, MAIN, (px0, py0), reference, {(300, 300): True}))
        newest = desktop.shot(MAIN).crop(*bottom_line).rows

        # Saving asks before replacing: no goes back to the dialog, where a
        # long name is typed.
        back_in_loop()
        desktop.move(*screen(*SAVE_BUTTON))
        desktop.click()
        dialog = wait_for("the save dialog", lambda: desktop.visible_window(f"^{SAVE_TITLE}$"))
        keys(desktop, dialog, "Return")

        def replace_question():
            out = desktop.run("xdotool", "search", "--onlyvisible", "--name", f"^{SAVE_TITLE}$",
                              check=False)
            ids = [int(w) for w in out.split() if int(w) != dialog]
            return ids[0] if ids else None
        replace = wait_for("the question before replacing", replace_question)
        keys(desktop, replace, "n")
        wait_for("the question to close", lambda: replace_question() is None)
        if desktop.visible_window(f"^{SAVE_TITLE}$") is None:
            raise Failure("no went not back to the save dialog")
        long_name = "a_very_long_track_name_that_fills_more_than_the_whole_log_line_x.trk"
        long_path = os.path.join(workdir, long_name)
        keys(desktop, dialog, "ctrl+a")
        desktop.run("xdotool", "type", "--delay", "2", windows_path(long_path))
        desktop.run("xdotool", "key", "Return")
        wait_for("the file under the long name", lambda: os.path.exists(long_path)
                 and os.path.getsize(long_path) == len(expected))
        if os.path.getsize(saved_path) != len(expected):
            raise Failure("the file was replaced after no")
        after_save = wait_for(
            "the long message on the bottom line",
            lambda: (lambda log: log if log[65:80] != newest else None)(
                desktop.shot(MAIN).crop(*log_box).rows))
        # After one more refusal its line is the bottom one again, whole.
        refused_load(False)
        wait_for("the refusal on the log's bottom line, after the long message",
                 lambda: desktop.shot(MAIN).crop(*bottom_line).rows == newest
                 and desktop.shot(MAIN).crop(*log_box).rows != after_save)

        # A new block, then the close box: Speichern runs the save, and the
        # tool ends once the file is written.
        back_in_loop()
        desktop.move(*screen(410, 110))
        wait_for("the disk at (400, 100)",
                 map_shows(desktop, MAIN, (px0, py0), reference, {(400, 100): True}))
        desktop.click()
        desktop.move(*pointer_off)
        wait_for("the new mark", map_shows(desktop, MAIN, (px0, py0), reference,
                                           {(400, 100): True}))
        desktop.move(close_x, close_y)
        desktop.click()
        box = wait_for("the question before closing", question)
        keys(desktop, box, "Return")
        dialog = wait_for("the save dialog from Speichern",
                          lambda: desktop.visible_window(f"^{SAVE_TITLE}$"))
        final_path = os.path.join(workdir, "final.trk")
        keys(desktop, dialog, "ctrl+a")
        desktop.run("xdotool", "type", "--delay", "2", windows_path(final_path))
        desktop.run("xdotool", "key", "Return")
        expect_clean_exit(desktop, "Speichern in the question before closing")
        if os.path.getsize(final_path) != len(track) + 2 * 168:
            raise Failure(f"final.trk holds {os.path.getsize(final_path)} bytes")

        # The track named on the command line, placed by keyboard: the
        # pointer rests in the window off the map while the keys work.
        keys_path = track_in("keys")
        start_tool(windows_path(keys_path))
        wait_for("the main window", lambda: desktop.visible_window(f"^{TITLE}$"))
        seen = wait_for("the probe to find the window", lambda: probe(wine, args.probe, TITLE))
        wait_for("the command line's track to match the 96-dpi preview",
                 lambda: desktop.shot(MAIN).crop(px0, py0, 512, 560).rows == image_96.rows)
        desktop.move(*screen(540, 700))
        desktop.run("xdotool", "windowfocus", "--sync", str(desktop.only_window(MAIN)))
        desktop.run("xdotool", "key", "Right", "Right", "Right", "shift+Down", "shift+Down")
        kx, ky = 256 + 3, 256 + 20
        wait_for("the coordinates of the keys' disk",
                 lambda: (probe(wine, args.probe, TITLE) or {}).get("text-9")
                 == [str(kx), ",", str(ky)])
        desktop.run("xdotool", "key", "Return")
        wine.check(args.cli, "place", windows_path(keys_path), str(kx), str(ky), "-o",
                   windows_path(expected_path))
        expected = open(expected_path, "rb").read()
        wine.check(args.cli, "place", windows_path(keys_path), str(kx), str(ky), str(kx + 1),
                   str(ky), "-o", windows_path(expected_path))
        expected_two = open(expected_path, "rb").read()
        # Wine may map the window anew after a dialog closes: looked up
        # until it is there again.
        main_window = lambda: wait_for(  # noqa: E731
            "the main window", lambda: desktop.only_window(MAIN))
        check_editor_keys(desktop, main_window,
                          os.path.join(os.path.dirname(keys_path), "e2etrack_x.trk"), expected,
                          expected_two, lambda: keys(desktop, main_window(), "Right", "Return"))
        close_by_box(seen)

        # A track whose info offset lies before its tail: shown as rendered,
        # a click places nothing, a save writes it unchanged.
        os.makedirs(os.path.join(workdir, "early"))
        early_path = os.path.join(workdir, "early", "early.trk")
        early = with_info_before_tail(track)
        with open(early_path, "wb") as out:
            out.write(early)
        early_bmp = os.path.join(workdir, "early.bmp")
        wine.check(args.cli, "render", windows_path(early_path), windows_path(early_bmp))
        early_reference = read_bmp(early_bmp)
        start_tool(windows_path(early_path))
        wait_for("the main window", lambda: desktop.visible_window(f"^{TITLE}$"))
        seen = wait_for("the probe to find the window", lambda: probe(wine, args.probe, TITLE))
        wait_for("the early-info track to match its render",
                 map_equals(desktop, MAIN, (px0, py0), early_reference))
        check_no_block_placed(desktop, MAIN, main_window, early_reference, (px0, py0),
                              lambda x, y: screen(PREVIEW_AT[0] + x, PREVIEW_AT[1] + y),
                              screen(540, 700), os.path.join(workdir, "early", "early_x.trk"),
                              early)
        close_by_box(seen)

        # Paths as a command line or "Open with" may give them: with slashes,
        # relative to the current folder, a UNC path (Wine's unc folder in
        # the prefix names \\rbhost\tracks). The save dialog then starts in
        # the track's folder and proposes its "_x" name, as after the open
        # dialog: Return saves it there.
        forms_root = os.path.join(workdir, "forms")
        c_folder = os.path.join(prefix, "drive_c", "rbforms")
        unc_host = os.path.join(prefix, "dosdevices", "unc", "rbhost")
        for folder in ("slash", "up/sub", "down/sub", "unc"):
            os.makedirs(os.path.join(forms_root, folder))
        os.makedirs(c_folder, exist_ok=True)
        os.makedirs(unc_host, exist_ok=True)
        os.symlink(os.path.join(forms_root, "unc"), os.path.join(unc_host, "tracks"))
        try:
            # The path given, the current folder, the track's folder (each
            # its own, so that no save finds the file of another), and
            # whether the dialog shows that folder: Wine's dialog does not
            # open a UNC folder (it starts in the current one), so there
            # only the proposed name is checked, and the dialog cancelled.
            forms = (
                ("C:/rbforms/e2etrack.trk", workdir, c_folder, True),
                (windows_path(forms_root).replace("\\", "/") + "/slash/e2etrack.trk", workdir,
                 os.path.join(forms_root, "slash"), True),
                ("..\\e2etrack.trk", os.path.join(forms_root, "up", "sub"),
                 os.path.join(forms_root, "up"), True),
                ("sub/e2etrack.trk", os.path.join(forms_root, "down"),
                 os.path.join(forms_root, "down", "sub"), True),
                ("//rbhost/tracks/e2etrack.trk", workdir, os.path.join(forms_root, "unc"), False),
            )
            for given, cwd, folder, opens_folder in forms:
                shutil.copyfile(track_path, os.path.join(folder, "e2etrack.trk"))
                start_tool(given, cwd=cwd)
                wait_for("the main window", lambda: desktop.visible_window(f"^{TITLE}$"))
                seen = wait_for("the probe to find the window",
                                lambda: probe(wine, args.probe, TITLE))
                try:
                    wait_for(f"{given}: the track shown", lambda: desktop.shot(MAIN).crop(
                        px0, py0, 512, 560).rows == image_96.rows)
                except Failure:
                    raise Failure(f"{given}: the track is not shown as after the open dialog")
                keys(desktop, main_window(), "ctrl+shift+s")
                dialog = wait_for(f"{given}: the save dialog",
                                  lambda: desktop.visible_window(f"^{SAVE_TITLE}$"))
                try:
                    proposed = wait_for(f"{given}: the proposed name",
                                        lambda: (probe(wine, args.probe, "--name-box",
                                                       SAVE_TITLE) or {}).get("name-box"),
                                        seconds=5)
                except Failure:
                    proposed = ""
                if proposed != "e2etrack_x.trk":
                    raise Failure(f"{given}: the save dialog proposed {proposed!r}")
                if opens_folder:
                    keys(desktop, dialog, "Return")
                    saved_form = os.path.join(folder, "e2etrack_x.trk")
                    wait_for(f"{given}: the save in the track's folder",
                             lambda: os.path.exists(saved_form)
                             and open(saved_form, "rb").read() == track)
                else:
                    keys(desktop, dialog, "Escape")
                wait_for(f"{given}: the save dialog to close",
                         lambda: desktop.visible_window(f"^{SAVE_TITLE}$") is None)
                close_by_box(seen)
        finally:
            os.unlink(os.path.join(unc_host, "tracks"))

        # At other densities: the window grown, the image the same.
        for dpi in DENSITIES:
            set_logpixels(wine, dpi)
            dpi_path = track_in(f"dpi{dpi}")
            start_tool(windows_path(dpi_path))
            wait_for("the main window", lambda: desktop.visible_window(f"^{TITLE}$"))
            seen = wait_for("the probe to find the window",
                            lambda: probe(wine, args.probe, TITLE))
            left, top, _, _ = map(int, seen["window"])
            client_x, client_y, client_w, client_h = map(int, seen["client"])
            if (client_w, client_h) != (scaled(550, dpi), scaled(720, dpi)):
                raise Failure(f"{dpi} dpi: client size {client_w} x {client_h}")
            if (left, top) != WINDOW_CORNER:
                raise Failure(f"{dpi} dpi: window at {left}, {top}")
            for number, rect in CONTROLS.items():
                want = [scaled(v, dpi) for v in rect]
                got = list(map(int, seen.get(f"control-{number}", [])))
                if got != want:
                    raise Failure(f"{dpi} dpi: control {number} at {got}, expected {want}")
            corner = scaled(PREVIEW_AT[0], dpi)
            gx0, gy0 = client_x - left + corner, client_y - top + corner
            want_rows = grown(image_96, dpi)
            side = len(want_rows[0]) // 3

            def preview_grown():
                shot = desktop.shot(MAIN)
                got = shot.crop(gx0, gy0, side, len(want_rows)).rows
                return shot if got == want_rows else None
            try:
                wait_for(f"the preview at {dpi} dpi to be the 96-dpi one grown", preview_grown)
            except Failure:
                shot = desktop.shot(MAIN)
                shot.write_png(os.path.join(args.keep, f"e2e-windows-{dpi}dpi.png"))
                got = shot.crop(gx0, gy0, side, len(want_rows)).rows
                bad = [y for y in range(len(want_rows)) if got[y] != want_rows[y]]
                raise Failure(f"{dpi} dpi: {len(bad)} preview rows differ, first {bad[:5]}")
            # Screen points at offsets from the control's corner, each the
            # image pixel floor(offset x 96 / dpi).
            offsets = [(3, 4), (299, 2), (scaled(512, dpi) - 1, 301), (150, 301)]
            for sx, sy in offsets:
                x, y = image_pixel(sx, dpi), image_pixel(sy, dpi)
                desktop.move(client_x + corner + sx, client_y + corner + sy)
                wait_for(f"{dpi} dpi: the coordinates {x} , {y} at offset {sx}, {sy}",
                         lambda: (probe(wine, args.probe, TITLE) or {}).get("text-9")
                         == [str(x), ",", str(y)])
                wait_for_grown(desktop, MAIN, (gx0, gy0), with_disk(image_96, x, y, radius), dpi,
                               f"{dpi} dpi: the disk at {x}, {y} under offset {sx}, {sy}",
                               args.keep, f"e2e-windows-{dpi}dpi")
            # A click there: the block of that image pixel.
            desktop.click()
            wine.check(args.cli, "place", windows_path(dpi_path), str(x), str(y), "-o",
                       windows_path(expected_path))
            expected = open(expected_path, "rb").read()
            desktop.move(client_x + scaled(SAVE_BUTTON[0], dpi),
                         client_y + scaled(SAVE_BUTTON[1], dpi))
            desktop.click()
            if save_as_proposed(os.path.dirname(dpi_path), expected) != expected:
                raise Failure(f"{dpi} dpi: the clicked block differs from place at {x}, {y}")
            close_by_box(seen)

        # The CLI's render at 192 dpi is the 96-dpi one, byte for byte.
        render_192 = os.path.join(workdir, "render-192.bmp")
        wine.check(args.cli, "render", windows_path(track_path), windows_path(render_192))
        if open(render_192, "rb").read() != open(reference_bmp, "rb").read():
            raise Failure("the render at 192 dpi differs from the one at 96 dpi")
        print("windows desktop e2e: 1 passed, 0 failed")
        return 0

    return run_reported(desktop, wine, "e2e-windows", workdir, args.keep, run)


if __name__ == "__main__":
    sys.exit(main())
