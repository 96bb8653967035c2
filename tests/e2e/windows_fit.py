#!/usr/bin/env python3
"""The Windows desktop tool's window on screens of laptop sizes under Wine.

For each screen (a Wine virtual desktop of 1366 x 768, 1920 x 1080 and
2560 x 1440) at each LogPixels (96, 120, 144, 192), in the display and
prefix of tools/test-windows.sh: starts ringblocker.exe with a track and
reads, through win32probe.exe in that desktop, the window's outer
rectangle, its client area and the work area the system reports. The
window must lie on the work area wherever a scale of 1 or more lets it; its
scale (the client area over 550 x 720) must be the monitor's own or one of
1.75, 1.5, 1.25 and 1 below it, the largest whose frame fits; the preview's
map must be the CLI's render grown by nearest neighbour at that scale; the
disk must be drawn at the image pixel under the pointer, and a click's
block saved must equal ringblocker-cli.exe place at that pixel. Prints the
table of what it found (screen, LogPixels, scale, outer rectangle, work
area); --table FILE writes it there too. LogPixels is 96 again at the end.
"""

import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_e2e import (Failure, image_pixel, placement_radius,  # noqa: E402
                         read_bmp, scaled, take_proposed_name, wait_for, wait_for_grown,
                         with_disk)
from windows_e2e import (open_session, probe, run_reported, set_logpixels,  # noqa: E402
                         windows_path)

TITLE = "Kestrova Ringblocker"
MAIN = f"^{TITLE}$"
CLIENT = (550, 720)
PREVIEW_AT = 10
MAP_SIDE = 512
SAVE_BUTTON = (425, 592)
SCREENS = ((1366, 768), (1920, 1080), (2560, 1440))
DENSITIES = (96, 120, 144, 192)
FALLBACK_DPIS = (168, 144, 120, 96)
WS_VISIBLE = 0x10000000
WAIT_SECONDS = 20
OVERALL_SECONDS = 600


def laid_out(found):
    """The probe's view of a window once it is shown with all its controls
    (before, it may still have the size it was created with), else None."""
    if not found or "control-13" not in found:
        return None
    return found if int(found["style"][0], 16) & WS_VISIBLE else None


def check_scale(case, own, chosen, frame, work):
    """The scale chosen is the monitor's own or a fallback below it, the
    largest whose frame fits the work area (the last when none does)."""
    tried = [own] + [dpi for dpi in FALLBACK_DPIS if dpi < own]
    if chosen not in tried:
        raise Failure(f"{case}: scale {chosen / 96} is neither the monitor's nor one below it")

    def fits(dpi):
        return (scaled(CLIENT[0], dpi) + frame[0] <= work[0]
                and scaled(CLIENT[1], dpi) + frame[1] <= work[1])
    for dpi in tried:
        if dpi == chosen:
            break
        if fits(dpi):
            raise Failure(f"{case}: scale {dpi / 96} fits the work area {work}, yet "
                          f"{chosen / 96} was taken (frame {frame})")
    if not fits(chosen) and chosen != tried[-1]:
        raise Failure(f"{case}: scale {chosen / 96} does not fit, and smaller ones were left "
                      f"untried")
    return fits(chosen)


def private_prefix(desktop):
    """Runs this script's programs in a copy of the test prefix, with a Wine
    server of its own: Wine keeps the size of the last virtual desktop made
    as the display's mode in its prefix, and every later program of that
    prefix would take it for its monitor (the desktop tool at 192 dpi then
    chose 1.75 on the 2048 x 1600 test display). The copy's server folder
    is named after its device and inode, as tools/wine-env.sh names it.
    Gives the copy's folder and that name."""
    folder = tempfile.mkdtemp(prefix="ringblocker-win-fit-prefix-")
    prefix = os.path.join(folder, "prefix")
    shutil.copytree(desktop.env["WINEPREFIX"], prefix, symlinks=True)
    desktop.env["WINEPREFIX"] = prefix
    status = os.stat(prefix)
    return folder, f"server-{status.st_dev:x}-{status.st_ino:x}"


def end_private_prefix(desktop, folder, server):
    """Ends the copy's server (after the report: the tool's window lives
    as long as it) and removes the copy and the server's folder (lock and
    socket), which would outlive it in the temp folder."""
    for flag in ("-k", "-w"):
        subprocess.run(["wineserver", flag], env=desktop.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
    temp = os.environ.get("TMPDIR", "/tmp")
    for server_folder in glob.glob(os.path.join(temp, "wine-*", server)) + [
            os.path.join("/tmp", f".wine-{os.getuid()}", server)]:
        if os.path.isdir(server_folder):
            shutil.rmtree(server_folder, ignore_errors=True)
            try:
                os.rmdir(os.path.dirname(server_folder))
            except OSError:
                pass  # other servers' folders are still in it
    shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--table", default="", help="a file for the table found")
    session = open_session(parser, "windows fit", "ringblocker-win-fit-", OVERALL_SECONDS)
    if not session:
        return 1
    args, workdir, desktop, wine = session
    rows = []
    prefix, server = private_prefix(desktop)

    def run():
        track_path = os.path.join(workdir, "fit.trk")
        shutil.copyfile(os.path.join(args.samples, "alpine.trk"), track_path)
        track = open(track_path, "rb").read()
        radius = placement_radius(track)
        reference_bmp = os.path.join(workdir, "reference.bmp")
        wine.check(args.cli, "render", windows_path(track_path), windows_path(reference_bmp))
        reference = read_bmp(reference_bmp)
        map_only = reference.crop(0, 0, MAP_SIDE, MAP_SIDE)
        expected_path = os.path.join(workdir, "expected.trk")

        for width, height in SCREENS:
            for dpi in DENSITIES:
                case = f"{width} x {height} at {dpi} dpi"
                name = f"rb{width}x{height}-{dpi}"
                set_logpixels(wine, dpi)
                folder = os.path.join(workdir, f"{width}x{height}-{dpi}")
                os.makedirs(folder)
                case_track = os.path.join(folder, "fit.trk")
                shutil.copyfile(track_path, case_track)
                # A new virtual desktop takes its size a moment after it
                # exists: the probe holds it from when its monitor has that
                # size until the tool has ended, and the tool starts then.
                in_desktop = [args.wine, "explorer", f"/desktop={name},{width}x{height}"]
                ready = os.path.join(folder, "desktop-ready")
                holder = subprocess.Popen(
                    in_desktop + [args.probe, "--hold-desktop", str(width), str(height),
                                  windows_path(ready), TITLE],
                    env=desktop.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                    stderr=subprocess.DEVNULL)
                wait_for(f"{case}: the virtual desktop at its size",
                         lambda: os.path.exists(ready))
                desktop.app_log = os.path.join(workdir, "ringblocker.log")
                with open(desktop.app_log, "wb") as log:
                    desktop.app = subprocess.Popen(
                        in_desktop + [args.app, windows_path(case_track)],
                        cwd=folder, env=desktop.env, stdin=subprocess.DEVNULL, stdout=log,
                        stderr=subprocess.STDOUT)
                seen = wait_for(f"{case}: the probe to find the window laid out",
                                lambda: laid_out(probe(wine, args.probe, "--desktop", name,
                                                       TITLE)))
                left, top, right, bottom = map(int, seen["window"])
                client_x, client_y, client_w, client_h = map(int, seen["client"])
                wl, wt, wr, wb = map(int, seen["work-area"])
                own = int(seen["dpi"][0])
                chosen = round(client_w * 96 / CLIENT[0])
                if (client_w, client_h) != (scaled(CLIENT[0], chosen), scaled(CLIENT[1], chosen)):
                    raise Failure(f"{case}: client {client_w} x {client_h} is no scale's")
                frame = (right - left - client_w, bottom - top - client_h)
                fitted = check_scale(case, own, chosen, frame, (wr - wl, wb - wt))
                if left < wl or top < wt:
                    raise Failure(f"{case}: the window at {left}, {top} starts off the work area")
                if fitted and (right > wr or bottom > wb):
                    raise Failure(f"{case}: the window ends at {right}, {bottom}, off the work "
                                  f"area {wr}, {wb}")
                if fitted and (left, top) != (min(wl + 10, wr - (right - left)),
                                              min(wt + 10, wb - (bottom - top))):
                    raise Failure(f"{case}: the window at {left}, {top}, not as near (10, 10) "
                                  f"of the work area as fits")
                rows.append((f"{width} x {height}", dpi, chosen / 96, (left, top, right, bottom),
                             (wl, wt, wr, wb)))

                # The map grown at the scale chosen, the disk under the
                # pointer at two offsets, a click there and its block saved.
                corner = scaled(PREVIEW_AT, chosen)
                gx0, gy0 = client_x - left + corner, client_y - top + corner
                shot_name = f"e2e-fit-{width}x{height}-{dpi}"
                wait_for_grown(desktop, MAIN, (gx0, gy0), map_only, chosen,
                               f"{case}: the map grown at {chosen / 96}", args.keep, shot_name)
                for sx, sy in ((251, 187), (scaled(300, chosen) + 1, scaled(301, chosen) - 1)):
                    x, y = image_pixel(sx, chosen), image_pixel(sy, chosen)
                    desktop.move(client_x + corner + sx, client_y + corner + sy)
                    wait_for_grown(desktop, MAIN, (gx0, gy0), with_disk(map_only, x, y, radius),
                                   chosen, f"{case}: the disk at {x}, {y} under offset {sx}, {sy}",
                                   args.keep, shot_name)
                desktop.click()
                wine.check(args.cli, "place", windows_path(case_track), str(x), str(y), "-o",
                           windows_path(expected_path))
                expected = open(expected_path, "rb").read()
                desktop.move(client_x + scaled(SAVE_BUTTON[0], chosen),
                             client_y + scaled(SAVE_BUTTON[1], chosen))
                desktop.click()
                if take_proposed_name(desktop, os.path.join(folder, "fit_x.trk"),
                                      len(expected)) != expected:
                    raise Failure(f"{case}: the clicked block differs from place at {x}, {y}")
                close_x, close_y = map(int, seen["close"])
                desktop.move(close_x, close_y)
                desktop.click()
                try:
                    desktop.app.wait(timeout=WAIT_SECONDS)
                    holder.wait(timeout=WAIT_SECONDS)
                except subprocess.TimeoutExpired:
                    raise Failure(f"{case}: the tool or its desktop did not end after the "
                                  f"close box")

        table = ["| screen | LogPixels | scale | window (left, top, right, bottom) | work area |",
                 "|---|---|---|---|---|"]
        for screen, dpi, scale, outer, work in rows:
            table.append(f"| {screen} | {dpi} | {scale:g} | {', '.join(map(str, outer))} "
                         f"| {', '.join(map(str, work))} |")
        print("\n".join(table))
        if args.table:
            with open(args.table, "w") as out:
                out.write("\n".join(table) + "\n")
        print("windows window fit: 1 passed, 0 failed")
        return 0

    try:
        return run_reported(desktop, wine, "e2e-fit", workdir, args.keep, run)
    finally:
        end_private_prefix(desktop, prefix, server)


if __name__ == "__main__":
    sys.exit(main())
