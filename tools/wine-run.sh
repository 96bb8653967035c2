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
capture="$(mktemp -d "${TMPDIR:-/tmp}/rb-wine-run.XXXXXX")" || {
    echo "wine-run: no folder for the program's output" >&2
    exit 125
}
trap 'rm -rf "$capture"' EXIT
started=$SECONDS
# shellcheck source=tools/wine-env.sh
source "$(dirname "$0")/wine-env.sh"
rb_wine "$@" >"$capture/out" 2>"$capture/err"
status=$?
cat "$capture/out"
cat "$capture/err" >&2
if [[ $status != 0 ]]; then
    # Said on stderr, so a failure never comes without its status: Wine
    # gives a crashed program's exception code as its low byte (5 for
    # 0xC0000005), a program it could not start as a status of its own.
    echo "wine-run: ${*} ended with status $status after $((SECONDS - started)) s" \
         "($(wc -c <"$capture/out") bytes on stdout, $(wc -c <"$capture/err") on stderr)" >&2
    # A failed test also keeps the last screen it saw, where a display and a
    # place for it are set (the CLI's refusals, run by the comparison
    # scripts, are no failures and keep none).
    test_name=""
    for arg in "$@"; do
        [[ "$arg" == --gtest_filter=* ]] && test_name="${arg#--gtest_filter=}"
    done
    if [[ -n "$test_name" && -n "${RB_SHOT_DIR:-}" && -n "${DISPLAY:-}" ]]; then
        mkdir -p "$RB_SHOT_DIR"
        shot="$RB_SHOT_DIR/${test_name//[^A-Za-z0-9._-]/_}.png"
        if python3 "$(dirname "$0")/screenshot.py" "$shot"; then
            echo "wine-run: the screen at the end: $shot" >&2
        fi
    fi
fi
exit "$status"
