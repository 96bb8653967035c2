#!/usr/bin/env bash
# Builds the Windows release from a clean clone on Debian 12: installs what
# is missing, cross-compiles both programs with mingw-w64 (Release, static,
# stripped) into build-win-release/ and writes
# dist/kestrova-ringblocker-<version>-windows-x64.zip (both .exe, a README
# for Windows users, the sample tracks: the portable form, packed by cpack,
# its entries then sorted by tools/normalize-zip.py)
# and dist/kestrova-ringblocker-<version>-windows-x64.msi (the same files as
# a per-user installer, built by tools/make-msi.py with wixl), the same
# bytes for every build of one commit (see tools/release-env.sh);
# dist/SHA256SUMS lists the artefacts in dist/. Extra arguments go to
# CMake. RB_WIN_RELEASE_DIR and RB_DIST_DIR choose other folders.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${RB_WIN_RELEASE_DIR:-$root/build-win-release}"
dist="${RB_DIST_DIR:-$root/dist}"
"$root/tools/install-packages.sh"
# shellcheck source=tools/release-env.sh
source "$root/tools/release-env.sh"
cmake -S "$root" --preset windows-release -B "$build" -DRB_REPRODUCIBLE=ON "$@"
cmake --build "$build"
mkdir -p "$dist"
(cd "$build" && cpack -B "$dist" >/dev/null)
rm -rf "$dist/_CPack_Packages"
version="$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")"
python3 "$root/tools/normalize-zip.py" "$dist/kestrova-ringblocker-$version-windows-x64.zip"
python3 "$root/tools/make-msi.py" --build "$build" \
        --out "$dist/kestrova-ringblocker-$version-windows-x64.msi" >/dev/null
rb_write_checksums "$dist"
ls -l "$dist"/kestrova-ringblocker-"$version"-windows-x64.{zip,msi}
