#!/usr/bin/env bash
# Runs a cross-built .exe under Wine: the emulator that ctest and
# gtest_discover_tests use for the Windows build. Needs the prefix that
# rb_wine_start (tools/wine-env.sh) made; tools/test-windows.sh sets it up.
set -euo pipefail
if [[ -z "${WINEPREFIX:-}" || ! -f "$WINEPREFIX/.rb-ready" ]]; then
    echo "wine-run: no test prefix; run the Windows tests through tools/test-windows.sh" \
         "(or source tools/wine-env.sh and call rb_wine_start)" >&2
    exit 125
fi
exec wine "$@"
