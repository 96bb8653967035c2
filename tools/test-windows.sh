#!/usr/bin/env bash
# Cross-builds both programs and the Windows test suites with mingw-w64 into
# build-win/ (warnings as errors), then runs them under Wine: a fresh
# prefix and an Xvfb of its own for this run, removed at the end. The
# comparison with the Linux build needs the Linux ringblocker-cli; it is
# built into build/ first when missing. Extra arguments go to CMake.
# RB_WIN_BUILD_ONLY=1 builds and stops; RB_WIN_TEST_ONLY=1 runs the suites
# of the existing build (tools/soak.sh uses both).
# Usage: tools/test-windows.sh [extra cmake arguments]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${RB_WIN_BUILD_DIR:-$root/build-win}"
linux_build="${RB_BUILD_DIR:-$root/build}"

if [[ "${RB_WIN_TEST_ONLY:-0}" != 1 ]]; then
    if [[ ! -x "$linux_build/cli/ringblocker-cli" ]]; then
        "$root/tools/setup.sh"
    fi
    cmake -S "$root" --preset windows -B "$build" -DRB_WERROR=ON \
          -DRB_LINUX_CLI="$linux_build/cli/ringblocker-cli" "$@"
    cmake --build "$build"
fi
if [[ "${RB_WIN_BUILD_ONLY:-0}" == 1 ]]; then
    exit 0
fi

# shellcheck source=tools/wine-env.sh
source "$root/tools/wine-env.sh"
trap rb_wine_stop EXIT
started=$SECONDS
rb_wine_start_display
rb_wine_start
echo "Wine prefix ready in $((SECONDS - started)) s"
# Where tools/wine-run.sh keeps the screen of a program that failed.
export RB_SHOT_DIR="$build/failure-shots"
rm -rf "$RB_SHOT_DIR"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
