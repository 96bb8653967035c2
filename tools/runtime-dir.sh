# Source this in a script that runs the tests: without a desktop session
# (a bare machine, CI) there is no per-user runtime folder, and Qt then
# makes /tmp/runtime-USER and leaves it there. The run gets one of its own
# instead: RB_OWN_RUNTIME_DIR names it (empty when the session has one),
# and the script removes it at its end (rb_remove_runtime_dir).
RB_OWN_RUNTIME_DIR=
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
    RB_OWN_RUNTIME_DIR="$(mktemp -d "${TMPDIR:-/tmp}/rb-runtime.XXXXXX")"
    export XDG_RUNTIME_DIR="$RB_OWN_RUNTIME_DIR"
fi

rb_remove_runtime_dir() {
    if [[ -n "$RB_OWN_RUNTIME_DIR" ]]; then
        rm -rf "$RB_OWN_RUNTIME_DIR"
    fi
}
