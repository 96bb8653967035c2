#!/usr/bin/env bash
# Runs the Linux and the Windows test suites N times in a row, as
# tools/test.sh runs them (the Windows ones in a fresh Wine prefix and
# display each time), to show whether any test fails now and then.
# Builds once first. Each run uses -j of the cores the script may use;
# --cores K pins the whole soak, build included, to K cores with taskset,
# as a K-core machine would run it.
# Prints each failed test by name and run, the time of each run, and last
# the line "N passed, M failed" counting runs. Each run's ctest output is
# kept in build/soak/. Exit status 0 when every run passed.
# Usage: tools/soak.sh N [--cores K]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=tools/utf8-locale.sh
source "$root/tools/utf8-locale.sh"

usage() {
    echo "usage: tools/soak.sh N [--cores K]" >&2
    exit 2
}

runs=""
cores=""
while [[ $# -gt 0 ]]; do
    case "$1" in
    --cores)
        [[ $# -ge 2 ]] || usage
        cores="$2"
        shift 2
        ;;
    *)
        [[ -z "$runs" ]] || usage
        runs="$1"
        shift
        ;;
    esac
done
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || usage
if [[ -n "$cores" ]]; then
    [[ "$cores" =~ ^[1-9][0-9]*$ ]] || usage
    if [[ -z "${RB_SOAK_PINNED:-}" ]]; then
        exec env RB_SOAK_PINNED=1 taskset -c "0-$((cores - 1))" "$0" "$runs"
    fi
fi

# nproc counts the cores this process may run on, so a pinned soak and
# the scripts it calls agree on -j.
jobs="$(nproc)"
linux_build="${RB_BUILD_DIR:-$root/build}"
logs="$linux_build/soak"

echo "soak: building on $jobs cores"
"$root/tools/setup.sh" -DRB_WERROR=ON >/dev/null
RB_WIN_BUILD_ONLY=1 "$root/tools/test-windows.sh" >/dev/null
rm -rf "$logs"
mkdir -p "$logs"

# The names ctest lists after "The following tests FAILED:".
failed_tests() {
    sed -n '/The following tests FAILED:/,$p' "$1" | sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (.*)$/\1/p'
}

passed=0
failed=0
for run in $(seq "$runs"); do
    started=$SECONDS
    ok=1
    if ! ctest --test-dir "$linux_build" --output-on-failure -j"$jobs" \
        >"$logs/run-$run-linux.log" 2>&1; then
        ok=0
        failed_tests "$logs/run-$run-linux.log" | sed "s/^/run $run: failed (Linux): /"
        failed_tests "$logs/run-$run-linux.log" | grep -q . ||
            echo "run $run: the Linux suites failed without a test failing (see $logs/run-$run-linux.log)"
    fi
    if ! RB_WIN_TEST_ONLY=1 "$root/tools/test-windows.sh" >"$logs/run-$run-windows.log" 2>&1; then
        ok=0
        failed_tests "$logs/run-$run-windows.log" | sed "s/^/run $run: failed (Windows): /"
        failed_tests "$logs/run-$run-windows.log" | grep -q . ||
            echo "run $run: the Windows suites failed without a test failing (see $logs/run-$run-windows.log)"
    fi
    seconds=$((SECONDS - started))
    if [[ $ok == 1 ]]; then
        passed=$((passed + 1))
        echo "run $run: passed in $((seconds / 60)) min $((seconds % 60)) s"
    else
        failed=$((failed + 1))
        echo "run $run: FAILED in $((seconds / 60)) min $((seconds % 60)) s"
    fi
done
echo "$passed passed, $failed failed"
[[ $failed == 0 ]]
