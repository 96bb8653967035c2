#!/usr/bin/env bash
# Installs only what building and running the desktop tool needs
# (tools/packages-run.txt), builds just the two programs into build-run/
# (no tests, benchmarks or sample generator), and starts Kestrova
# Ringblocker with the sample tracks' folder as the current directory, so
# the first open-file dialog starts among them. tools/test.sh installs and
# builds the rest.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "run.sh: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); run it in a desktop session" >&2
    exit 1
fi
"$root/tools/install-packages.sh" "$root/tools/packages-run.txt"
build="${RB_RUN_BUILD_DIR:-$root/build-run}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DRB_BUILD_TESTS=OFF -DRB_BUILD_BENCH=OFF
# The two programs and what installs with them (manual pages, the manual),
# so that `cmake --install build-run` finds everything it installs.
cmake --build "$build" --target ringblocker_installed_files
cd "$root/samples"
exec "$build/app/ringblocker"
