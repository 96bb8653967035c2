#!/usr/bin/env bash
# Installs what is missing, builds, and starts Kestrova Ringblocker with the
# sample tracks' folder as the current directory, so the first open-file
# dialog starts among them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/setup.sh"
cd "$root/samples"
exec "${RB_BUILD_DIR:-$root/build}/app/ringblocker"
