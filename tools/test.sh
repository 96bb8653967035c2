#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, and runs every
# test: the Linux build's, then the Windows build's under Wine
# (tools/test-windows.sh; RB_SKIP_WINDOWS=1 leaves them out).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=tools/utf8-locale.sh
source "$root/tools/utf8-locale.sh"
# shellcheck source=tools/runtime-dir.sh
source "$root/tools/runtime-dir.sh"
trap rb_remove_runtime_dir EXIT
"$root/tools/setup.sh" -DRB_WERROR=ON
ctest --test-dir "${RB_BUILD_DIR:-$root/build}" --output-on-failure -j"$(nproc)"
if [[ "${RB_SKIP_WINDOWS:-0}" != 1 ]]; then
    "$root/tools/test-windows.sh"
fi
