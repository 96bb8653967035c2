#!/usr/bin/env bash
# Installs the Debian packages of the given lists that are missing (as root
# or through sudo); the build scripts call it first. Without arguments it
# takes both lists: tools/packages-run.txt (building and running the two
# programs) and tools/packages.txt (tests, benchmarks, the Windows build).
# Usage: tools/install-packages.sh [LIST ...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
if (($# == 0)); then
    set -- "$here/packages-run.txt" "$here/packages.txt"
fi
mapfile -t wanted < <(cat "$@" | grep -v '^\s*#' | sed 's/\s*#.*//; /^\s*$/d')
missing=()
for pkg in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$pkg")
    fi
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    if [[ $(id -u) -eq 0 ]]; then sudo=(); else sudo=(sudo); fi
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
