#!/usr/bin/env bash
# Builds the Linux package from a clean clone on Debian 12: installs what is
# missing, builds both programs (Release, Debian's hardening flags,
# stripped) into build-deb/ and packs dist/kestrova-ringblocker_<version>_amd64.deb
# with CPack, the same bytes for every build of one commit (see
# tools/release-env.sh); dist/SHA256SUMS lists the artefacts in dist/.
# Extra arguments go to CMake. RB_DEB_BUILD_DIR and RB_DIST_DIR choose
# other folders.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${RB_DEB_BUILD_DIR:-$root/build-deb}"
dist="${RB_DIST_DIR:-$root/dist}"
"$root/tools/install-packages.sh"
# shellcheck source=tools/release-env.sh
source "$root/tools/release-env.sh"
# Debian's hardening (fortified functions, read-only relocations, bind
# now); its own file-prefix maps are left out: they map the current folder,
# RB_REPRODUCIBLE maps the source and build folders.
export DEB_BUILD_MAINT_OPTIONS="hardening=+all reproducible=-fixfilepath,-fixdebugpath"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
      -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
      -DRB_BUILD_TESTS=OFF -DRB_BUILD_BENCH=OFF -DRB_WERROR=ON -DRB_REPRODUCIBLE=ON "$@"
cmake --build "$build"
mkdir -p "$dist"
(cd "$build" && cpack -B "$dist" >/dev/null)
rm -rf "$dist/_CPack_Packages"
rb_write_checksums "$dist"
ls -l "$dist"/kestrova-ringblocker_*_amd64.deb
