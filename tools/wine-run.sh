#!/usr/bin/env bash
# Runs a cross-built .exe under Wine: the emulator that ctest and
# gtest_discover_tests use for the Windows build. Needs the prefix that
# rb_wine_start (tools/wine-env.sh) made; tools/test-windows.sh sets it up.
#
# The program's output goes through files, not straight to our stdout and
# stderr: Wine's helper processes that a program starts (the desktop
# process of the first window, for one) outlive it and keep the output it
# was given, and a pipe they hold open makes ctest wait for them for good.
set -uo pipefail
if [[ -z "${WINEPREFIX:-}" || ! -f "$WINEPREFIX/.rb-ready" ]]; then
    echo "wine-run: no test prefix; run the Windows tests through tools/test-windows.sh" \
         "(or source tools/wine-env.sh and call rb_wine_start)" >&2
    exit 125
fi
capture="$(mktemp -d "${TMPDIR:-/tmp}/rb-wine-run.XXXXXX")"
trap 'rm -rf "$capture"' EXIT
wine "$@" >"$capture/out" 2>"$capture/err"
status=$?
cat "$capture/out"
cat "$capture/err" >&2
exit "$status"
