#!/usr/bin/env bash
# Builds the browser's release from a clean clone on Debian 12: installs
# what is missing, builds the desktop tool with emscripten (the web preset,
# into build-web/) and writes dist/ringblocker.html, one self-contained
# page (the WebAssembly inside it), the same bytes for every build of one
# commit (see tools/release-env.sh), at most 1.5 MB; dist/SHA256SUMS lists
# the artefacts in dist/. Extra arguments go to CMake. RB_WEB_BUILD_DIR and
# RB_DIST_DIR choose other folders.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${RB_WEB_BUILD_DIR:-$root/build-web}"
dist="${RB_DIST_DIR:-$root/dist}"
"$root/tools/install-packages.sh"
# shellcheck source=tools/release-env.sh
source "$root/tools/release-env.sh"
# Debian's emscripten 3.1.6 finds its acorn under the machine's Node.js only
# through NODE_PATH.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S "$root" --preset web -B "$build" "$@" >/dev/null
cmake --build "$build"
readonly max_bytes=1500000
page="$build/app/ringblocker.html"
size="$(stat -c %s "$page")"
if ((size > max_bytes)); then
    echo "build-web: the page is $size bytes, over the $max_bytes it may have" >&2
    exit 1
fi
mkdir -p "$dist"
install -m 644 "$page" "$dist/ringblocker.html"
rb_write_checksums "$dist"
ls -l "$dist/ringblocker.html"
