"""The measuring scripts' common arguments: [--wine] [BUILD_DIR] [SECONDS].
BUILD_DIR defaults to the Linux build, or with --wine to the Windows one;
SECONDS to the script's own default. Never fails on a missing argument; a
SECONDS that is not a number ends the script with Python's error."""
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def parse(default_seconds):
    """(under_wine, build folder as an absolute path, seconds)."""
    args = [a for a in sys.argv[1:] if a != "--wine"]
    under_wine = "--wine" in sys.argv[1:]
    default_build = os.path.join(ROOT, "build-win" if under_wine else "build")
    build = os.path.abspath(args[0] if args else default_build)
    seconds = int(args[1]) if len(args) > 1 else default_seconds
    return under_wine, build, seconds
