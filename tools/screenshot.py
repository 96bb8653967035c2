#!/usr/bin/env python3
"""Keeps what an X display shows as a PNG: the whole screen of DISPLAY, or
one window with --window ID. The test harnesses call it when a test fails,
so the failure comes with the last screen it saw.

usage: screenshot.py OUT.png [--window ID]
Exit status 0 when the picture was written, 1 when the display or the
window could not be read (the reason on stderr).
"""
import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from desktop_e2e import Failure, read_xwd  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--window", help="an X window id; the whole screen when left out")
    args = parser.parse_args()
    target = ["-id", args.window] if args.window else ["-root"]
    try:
        done = subprocess.run(["xwd", "-silent", *target], capture_output=True, timeout=20)
    except (OSError, subprocess.TimeoutExpired) as error:
        print(f"screenshot: xwd did not run: {error}", file=sys.stderr)
        return 1
    if done.returncode != 0:
        print(f"screenshot: xwd exited with status {done.returncode}: "
              f"{done.stderr.decode(errors='replace').strip()}", file=sys.stderr)
        return 1
    try:
        read_xwd(done.stdout).write_png(args.out)
    except (Failure, OSError) as error:
        print(f"screenshot: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
