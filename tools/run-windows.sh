#!/usr/bin/env bash
# Builds the Windows programs (build-win/) and starts ringblocker.exe under
# Wine with samples/ as the current folder, as tools/run.sh does on Linux.
# It runs on the current display in a fresh Wine prefix of its own (set up
# as for the tests), removed when the tool ends.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${RB_WIN_BUILD_DIR:-$root/build-win}"
"$root/tools/install-packages.sh"
cmake -S "$root" --preset windows -B "$build"
cmake --build "$build" --target ringblocker
if [[ -z "${DISPLAY:-}" ]]; then
    echo "run-windows: no DISPLAY; start it from a desktop session (or an Xvfb)" >&2
    exit 1
fi
# shellcheck source=tools/wine-env.sh
source "$root/tools/wine-env.sh"
trap rb_wine_stop EXIT
rb_wine_start
cd "$root/samples"
status=0
rb_wine "$build/app/ringblocker.exe" || status=$?
exit "$status"
