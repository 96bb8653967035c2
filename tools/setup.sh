#!/usr/bin/env bash
# Installs the Debian packages of both lists that are missing (as
# root or through sudo), then configures and builds into build/.
# Usage: tools/setup.sh [extra cmake arguments]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"

"$here/install-packages.sh"

build="${RB_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build"
