#!/usr/bin/env bash
# Builds the Windows release from a clean clone on Debian 12: installs what
# is missing, cross-compiles both programs with mingw-w64 (Release, static,
# stripped) into build-win-release/ and packs
# dist/kestrova-ringblocker-<version>-windows-x64.zip (both .exe, a README
# for Windows users, the sample tracks). Extra arguments go to CMake.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${RB_WIN_RELEASE_DIR:-$root/build-win-release}"
"$root/tools/install-packages.sh"
cmake -S "$root" --preset windows-release -B "$build" "$@"
cmake --build "$build"
mkdir -p "$root/dist"
(cd "$build" && cpack -B "$root/dist" >/dev/null)
rm -rf "$root/dist/_CPack_Packages"
ls -l "$root"/dist/kestrova-ringblocker-*-windows-x64.zip
