# Wine for the Windows build's tests and for tools/run-windows.sh. Source
# this file, then:
#   rb_wine_start_display  an Xvfb of its own on a display it picks (GUI tests);
#                          call it first: Wine's desktop takes the display
#                          that is set when the prefix's services start
#   rb_wine_start          a fresh 64-bit WINEPREFIX in a temp folder, set up as
#                          the tests need it, with one persistent wineserver
#   rb_wine_stop           ends the server and the Xvfb, removes the prefix
# Settings, each measured on Debian 12's Wine 8:
# - WINEDLLOVERRIDES: no Mono or Gecko installer; winedbg.exe disabled, so a
#   crashing program exits with its exception code instead of passing
#   through the debugger with status 0 (or waiting on a crash dialog).
# - X11 Driver Managed=N: Wine draws the title bars itself; without a window
#   manager there are none otherwise, keys reach only the window under the
#   pointer, and each window close blocks for 2 s.
# - Lucida Console is replaced by DejaVu Sans Mono (Debian has no Lucida
#   Console); fonts-wine's .ttf files are copied into the prefix, where Wine
#   looks for them (the controls' Tahoma among them).
# - The server is started persistent after wineboot: without one every
#   program start pays about 2 s for a new server.

# Wine takes Unix file names in the locale's encoding: UTF-8 always.
# shellcheck source=tools/utf8-locale.sh
source "$(dirname "${BASH_SOURCE[0]}")/utf8-locale.sh"

rb_wine_fonts_dir=/usr/share/wine/fonts

# Every Wine program of the tests starts through this: wine with the
# address space laid out without randomisation (setarch -R, inherited by
# the programs it starts). Wine must map its shared user data at a fixed
# address; with a randomised layout, about one start in a few thousand
# finds something already there and dies before the program runs ("failed
# to map the shared user data: c0000018": a test program that ends with
# status 1 and no output, or a CreateProcessW that fails with
# ERROR_INTERNAL_ERROR).
rb_wine() {
    setarch "$(uname -m)" -R wine "$@"
}

rb_wine_dir() {
    if [[ -z "${RB_WINE_DIR:-}" ]]; then
        RB_WINE_DIR="$(mktemp -d "${TMPDIR:-/tmp}/rb-wine.XXXXXX")"
    fi
}

rb_wine_start() {
    rb_wine_dir
    export WINEPREFIX="$RB_WINE_DIR/prefix"
    export WINEARCH=win64
    # Wine's own error lines stay on: when Wine cannot start a program, they
    # are all there is to say why ("-all" first, so Debian's wine wrapper
    # does not add its hint about 32-bit Wine to every program's stderr). They go to the Unix stderr of the program
    # started from the shell (shown by ctest when a test fails); a program
    # started by another one writes them to its parent's stderr, never into
    # the Windows stderr handle it was given, so no test's own output
    # changes.
    export WINEDEBUG=-all,err+all
    export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
    # Setting up the prefix needs no display; the tests choose their own.
    env -u DISPLAY setarch "$(uname -m)" -R wineboot -i >"$RB_WINE_DIR/wineboot.log" 2>&1 || {
        echo "wine-env: wineboot failed, see $RB_WINE_DIR/wineboot.log" >&2
        return 1
    }
    wineserver -w
    cp "$rb_wine_fonts_dir"/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
    cat >"$RB_WINE_DIR/settings.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"Lucida Console"="DejaVu Sans Mono"
REG
    env -u DISPLAY setarch "$(uname -m)" -R wine regedit /S "$RB_WINE_DIR/settings.reg" >>"$RB_WINE_DIR/wineboot.log" 2>&1
    wineserver -w
    wineserver -p
    # The first program of a server starts Wine's services and desktop,
    # which live as long as the server and keep that program's stdout and
    # stderr: start them here, on the log, or they hold the first test's
    # pipes open and ctest waits for them for good. The desktop keeps the
    # display set now (none: no window can open in this prefix).
    rb_wine cmd /c exit </dev/null >>"$RB_WINE_DIR/wineboot.log" 2>&1
    touch "$WINEPREFIX/.rb-ready"
}

rb_wine_start_display() {
    rb_wine_dir
    # Xvfb picks a free display itself and writes its number to the file
    # given as -displayfd: two test runs starting at once can never take
    # the same display, as they could when this script looked for a free
    # number and then started Xvfb on it.
    local number_file="$RB_WINE_DIR/display-number"
    : >"$number_file"
    # Large enough for the main window at 192 dpi (1100 x 1440 and its frame).
    Xvfb -displayfd 3 -screen 0 2048x1600x24 -nolisten tcp 3>"$number_file" \
        >"$RB_WINE_DIR/xvfb.log" 2>&1 &
    RB_WINE_XVFB_PID=$!
    local tries
    for tries in $(seq 200); do
        # Whole once the line has its end.
        if [[ "$(wc -l <"$number_file")" -ge 1 ]]; then
            export DISPLAY=":$(head -n 1 "$number_file")"
            return 0
        fi
        kill -0 "$RB_WINE_XVFB_PID" 2>/dev/null || break
        sleep 0.05
    done
    echo "wine-env: no Xvfb could be started, see $RB_WINE_DIR/xvfb.log:" >&2
    cat "$RB_WINE_DIR/xvfb.log" >&2
    return 1
}

rb_wine_stop() {
    local server=
    if [[ -n "${WINEPREFIX:-}" && -d "${WINEPREFIX}" ]]; then
        wineserver -k 2>/dev/null || true
        wineserver -w 2>/dev/null || true
        # The server's folder (its lock and socket) is named after the
        # prefix's device and inode, in a wine-XXXXXX folder of the temp
        # folder; it outlives the server and would stay after every run.
        server="$(stat -c '%d %i' "$WINEPREFIX" | { read -r dev ino; printf 'server-%x-%x' "$dev" "$ino"; })"
    fi
    if [[ -n "$server" ]]; then
        local folder
        for folder in "${TMPDIR:-/tmp}"/wine-*/"$server" "/tmp/.wine-$(id -u)/$server"; do
            if [[ -d "$folder" ]]; then
                rm -rf "$folder"
                rmdir "$(dirname "$folder")" 2>/dev/null || true
            fi
        done
    fi
    if [[ -n "${RB_WINE_XVFB_PID:-}" ]]; then
        kill "$RB_WINE_XVFB_PID" 2>/dev/null || true
        wait "$RB_WINE_XVFB_PID" 2>/dev/null || true
        unset RB_WINE_XVFB_PID
    fi
    if [[ -n "${RB_WINE_DIR:-}" ]]; then
        rm -rf "$RB_WINE_DIR"
        unset RB_WINE_DIR
    fi
}
