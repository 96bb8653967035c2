#!/usr/bin/env bash
# Builds every release artefact of the commit HEAD twice, each time in a
# fresh clone at a path of another length, with another time zone and
# another number of compile jobs, and compares the two dist/ folders byte
# for byte: the .deb (tools/package-linux.sh), the Windows ZIP and the .msi
# (tools/build-windows.sh), the page (tools/build-web.sh) and SHA256SUMS.
# Takes some minutes (six release builds); not a ctest. Prints the
# differing files and keeps the clones when they differ. Usage: tools/check-reproducible.sh [WORKDIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
commit="$(git -C "$root" rev-parse HEAD)"
if [[ -n "$(git -C "$root" status --porcelain --untracked-files=no)" ]]; then
    echo "check-reproducible: note: changes that are not committed are not part of the check" >&2
fi
work="${1:-$(mktemp -d "${TMPDIR:-/tmp}/rb-reproducible.XXXXXX")}"
started=$SECONDS
build_in() {
    local clone="$1" zone="$2" jobs="$3"
    rm -rf "$clone"
    git clone -q --no-local "$root" "$clone"
    git -C "$clone" checkout -q --detach "$commit"
    for script in package-linux.sh build-windows.sh build-web.sh; do
        TZ="$zone" CMAKE_BUILD_PARALLEL_LEVEL="$jobs" "$clone/tools/$script" >"$clone.log" 2>&1 || {
            echo "check-reproducible: $script failed in $clone, see $clone.log" >&2
            exit 1
        }
    done
}
build_in "$work/a" UTC 6
build_in "$work/second-clone" Pacific/Auckland 3
if diff -r "$work/a/dist" "$work/second-clone/dist" >/dev/null; then
    echo "check-reproducible: commit $commit, $((SECONDS - started)) s; the same bytes twice:"
    (cd "$work/a/dist" && cat SHA256SUMS && ls -l)
    rm -rf "$work"
else
    echo "check-reproducible: the two builds of $commit differ (kept in $work):" >&2
    diff -r "$work/a/dist" "$work/second-clone/dist" >&2 || true
    exit 1
fi
