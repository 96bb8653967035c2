#!/usr/bin/env bash
# Makes the manual's pictures anew: builds, runs the end-to-end tests (the
# Linux one and the browser's in build/, the Windows one under Wine in
# build-win/), which
# write them as manual-SYSTEM-NAME.png into their manual-shots/ folders,
# and copies them into docs/. Commit the changed pictures with the change
# that made them.
# Usage: tools/update-manual-shots.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
linux_build="${RB_BUILD_DIR:-$root/build}"
win_build="${RB_WIN_BUILD_DIR:-$root/build-win}"

"$root/tools/setup.sh"
rm -rf "$linux_build/tests/e2e/manual-shots" "$linux_build/tests/web/manual-shots"
ctest --test-dir "$linux_build" -R '^(DesktopEndToEnd|BrowserEndToEnd)$' --output-on-failure

RB_WIN_BUILD_ONLY=1 "$root/tools/test-windows.sh"
rm -rf "$win_build/tests/e2e/manual-shots"
(
    # shellcheck source=tools/wine-env.sh
    source "$root/tools/wine-env.sh"
    trap rb_wine_stop EXIT
    rb_wine_start_display
    rb_wine_start
    ctest --test-dir "$win_build" -R '^WindowsDesktopEndToEnd$' --output-on-failure
)

# Only the pictures the manual shows go into docs/.
status=0
while read -r name; do
    made=("$linux_build/tests/e2e/manual-shots/$name" "$win_build/tests/e2e/manual-shots/$name"
          "$linux_build/tests/web/manual-shots/$name")
    found=""
    for candidate in "${made[@]}"; do
        if [[ -z "$found" && -f "$candidate" ]]; then
            found="$candidate"
        fi
    done
    if [[ -n "$found" ]]; then
        cp "$found" "$root/docs/$name"
    else
        echo "update-manual-shots: no end-to-end test made $name" >&2
        status=1
        continue
    fi
    echo "docs/$name"
done < <(python3 "$root/tools/manual-html.py" "$root/docs/manual.md" --list-pictures)
exit "$status"
