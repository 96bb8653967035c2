#!/usr/bin/env bash
# Installs the Debian packages of both lists that are missing (as root or
# through sudo), then configures with a preset of CMakePresets.json
# (RB_PRESET, "linux" unless set) and builds, into build/ unless
# RB_BUILD_DIR names another folder.
# Usage: tools/setup.sh [extra cmake arguments]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
# shellcheck source=tools/utf8-locale.sh
source "$root/tools/utf8-locale.sh"

"$here/install-packages.sh"

build="${RB_BUILD_DIR:-$root/build}"
cmake -S "$root" --preset "${RB_PRESET:-linux}" -B "$build" "$@"
cmake --build "$build"
