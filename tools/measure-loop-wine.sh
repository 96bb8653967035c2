#!/usr/bin/env bash
# tools/measure-loop.py for the Windows build under Wine: a fresh test
# prefix with its own Xvfb (tools/wine-env.sh), the loop's iterations and CPU
# idle, resting and with the pointer moving.
# Usage: tools/measure-loop-wine.sh [WIN_BUILD_DIR] [SECONDS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=tools/wine-env.sh
source "$root/tools/wine-env.sh"
trap rb_wine_stop EXIT
rb_wine_start_display
rb_wine_start
python3 "$root/tools/measure-loop.py" --wine "$@"
