#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/setup.sh" -DRB_WERROR=ON
ctest --test-dir "${RB_BUILD_DIR:-$root/build}" --output-on-failure -j"$(nproc)"
