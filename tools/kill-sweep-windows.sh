#!/usr/bin/env bash
# Kills ringblocker-cli.exe under Wine at random moments of `place -o` over
# an existing track, KILLS times in all (2000 unless set) from WORKERS
# loops side by side (4), each in a folder of its own, and checks after
# every kill that the target's name holds the old bytes or the new ones.
# The save is a few milliseconds at the end of a run of some hundred, so
# each loop walks its kill time towards it: later after a kill that came
# before the save, earlier after one that came after it, with some jitter.
# Where a kill left a file of the save beside the target, the next save
# runs to its end and must leave none. Prints what the kills left.
# Needs the Windows build (tools/test-windows.sh or tools/build-windows.sh
# fills build-win/); runs by hand, not in ctest (some minutes).
# Usage: tools/kill-sweep-windows.sh [KILLS] [WORKERS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
kills="${1:-2000}"
workers="${2:-4}"
cli="${RB_WIN_BUILD_DIR:-$root/build-win}/cli/ringblocker-cli.exe"
[[ -f "$cli" ]] || { echo "no $cli: build the Windows programs first" >&2; exit 2; }

# shellcheck source=tools/wine-env.sh
source "$root/tools/wine-env.sh"
trap rb_wine_stop EXIT
rb_wine_start
loader=/usr/lib/wine/wine64  # what /usr/bin/wine execs; its pid is the program's
export WINELOADER="$loader"
work="$RB_WINE_DIR/sweep"
mkdir -p "$work"
cp "$root/samples/alpine.trk" "$work/old.trk"

# The new bytes, and how long a whole run takes (ms).
start_ns=$(date +%s%N)
setarch "$(uname -m)" -R "$loader" "$cli" place "$work/old.trk" 100 100 200 300 -o "$work/new.trk" >/dev/null
run_ms=$((($(date +%s%N) - start_ns) / 1000000))
echo "a whole run takes $run_ms ms; $kills kills from $workers loops"

# One loop: kills its share, one line of counts at the end.
sweep() {
    local dir="$work/w$1" count="$2" i delay pid ended outcome
    local old=0 new=0 missing=0 other=0 left=0 cleaned=0 not_cleaned=0 finished=0
    local at=$((run_ms * 8 / 10))
    mkdir -p "$dir"
    for ((i = 0; i < count; i++)); do
        cp "$work/old.trk" "$dir/t.trk"
        delay=$((at + RANDOM % 7 - 3))
        ((delay < 1)) && delay=1
        setarch "$(uname -m)" -R "$loader" "$cli" place "$work/old.trk" 100 100 200 300 -o "$dir/t.trk" \
            >/dev/null 2>&1 &
        pid=$!
        sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
        ended=0
        kill -KILL "$pid" 2>/dev/null || ended=1
        finished=$((finished + ended))
        wait "$pid" 2>/dev/null || true
        outcome=before
        if [[ ! -e "$dir/t.trk" ]]; then
            missing=$((missing + 1))
            echo "MISSING after kill $i in $dir:" $(ls "$dir") >&2
            cp "$work/old.trk" "$dir/t.trk"
        elif cmp -s "$dir/t.trk" "$work/old.trk"; then
            old=$((old + 1))
        elif cmp -s "$dir/t.trk" "$work/new.trk"; then
            new=$((new + 1))
            outcome=after
        else
            other=$((other + 1))
            echo "OTHER BYTES after kill $i in $dir" >&2
        fi
        if compgen -G "$dir/~rb*" >/dev/null; then
            outcome=during
            left=$((left + 1))
            setarch "$(uname -m)" -R "$loader" "$cli" place "$work/old.trk" 100 100 200 300 -o "$dir/t.trk" >/dev/null
            if compgen -G "$dir/~rb*" >/dev/null; then
                not_cleaned=$((not_cleaned + 1))
                echo "LEFT after the next save in $dir:" $(ls "$dir") >&2
                rm -f "$dir"/~rb*
            else
                cleaned=$((cleaned + 1))
            fi
        fi
        case "$outcome" in
            before) at=$((at + 1 + RANDOM % 3)) ;;
            after) at=$((at - 1 - RANDOM % 3)) ;;
        esac
    done
    echo "$old $new $missing $other $left $cleaned $not_cleaned $finished"
}

started=$SECONDS
for ((w = 0; w < workers; w++)); do
    share=$((kills / workers + (w < kills % workers ? 1 : 0)))
    sweep "$w" "$share" >"$work/result-$w" &
done
wait
totals=(0 0 0 0 0 0 0 0)
for ((w = 0; w < workers; w++)); do
    read -r -a counts <"$work/result-$w"
    for k in "${!totals[@]}"; do
        totals[k]=$((totals[k] + counts[k]))
    done
done
echo "in $((SECONDS - started)) s: $kills kills (of them ${totals[7]} after the run had ended)"
echo "target old: ${totals[0]}, new: ${totals[1]}, missing: ${totals[2]}, other bytes: ${totals[3]}"
echo "a file of the save left: ${totals[4]}; gone after the next save: ${totals[5]}, still there: ${totals[6]}"
[[ ${totals[2]} -eq 0 && ${totals[3]} -eq 0 && ${totals[6]} -eq 0 ]]
