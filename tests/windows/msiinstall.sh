#!/usr/bin/env bash
# Runs tests/windows/msiinstall.py in a Wine prefix of its own, made for
# this run and removed after it: the check that the uninstall leaves
# nothing compares the whole prefix, files and registry, before and after,
# which only holds where no other test writes at the same time.
# Usage: msiinstall.sh [--script OTHER.py] ARGUMENTS FOR THE SCRIPT...
# (msiinstall.py unless --script names another script beside it)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# Not the prefix of the other tests, which tools/test-windows.sh exports,
# nor their display: nothing here opens a window.
unset RB_WINE_DIR WINEPREFIX DISPLAY
# shellcheck source=tools/wine-env.sh
source "$here/../../tools/wine-env.sh"
trap rb_wine_stop EXIT
rb_wine_start
# The install makes a Start-menu shortcut; Wine's menu builder would copy
# it, and the file types, into the desktop's menus and MIME database of
# this machine's user, outside the prefix.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
script=msiinstall.py
if [[ "${1:-}" == --script ]]; then
    script="$2"
    shift 2
fi
python3 "$here/$script" "$@"
