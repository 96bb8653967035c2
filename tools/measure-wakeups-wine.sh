#!/usr/bin/env bash
# tools/measure-wakeups.py for the Windows build under Wine: a fresh test
# prefix with its own Xvfb (tools/wine-env.sh), the tool's wakeups and CPU
# per thread, and the prefix's wineserver's beside them; then the same for
# the build's wait probe (tools/wakeprobe), with and without its look, and
# the tool's rate less the probe's.
# Usage: tools/measure-wakeups-wine.sh [WIN_BUILD_DIR] [SECONDS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=tools/wine-env.sh
source "$root/tools/wine-env.sh"
trap rb_wine_stop EXIT
rb_wine_start_display
rb_wine_start
python3 "$root/tools/measure-wakeups.py" --wine "$@"
