#!/usr/bin/env bash
# Times whole ringblocker-cli processes (render to BMP and PNG, info, place,
# --version) side by side with plain programs that do the least the same
# command must do (bench/floors: read the track, write 1 MB or the placed
# track the same safe way with the same fsyncs, print a few lines; a bare C++
# start), all in one hyperfine run, and prints each median and its ratio to
# its floor beside the goal. A second CLI (an older build, say) can be timed
# in the same run for before/after figures. Also says how many shared
# libraries the CLI loads and whether any is Qt's.
# Usage: tools/measure-cli.sh [CLI] [OTHER_CLI]
#   CLI:       the program to time (default: build-bench/cli/ringblocker-cli,
#              built with the bench preset, optimised, when missing)
#   OTHER_CLI: a second ringblocker-cli to time beside it (optional)
#   RB_TRACK:  the track (default: samples/alpine.trk)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cli="${1:-$root/build-bench/cli/ringblocker-cli}"
other="${2:-}"
track="${RB_TRACK:-$root/samples/alpine.trk}"
command -v hyperfine >/dev/null || { echo "needs hyperfine (tools/setup.sh installs it)" >&2; exit 2; }
if [[ ! -x "$cli" && -z "${1:-}" ]]; then
    cmake -S "$root" --preset bench -B "$root/build-bench" >/dev/null
    cmake --build "$root/build-bench" --target ringblocker-cli >/dev/null
fi
for program in "$cli" ${other:+"$other"}; do
    [[ -x "$program" ]] || { echo "missing $program" >&2; exit 2; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
floors="$root/bench/floors"
for floor in render info place; do
    cc -O2 -o "$work/${floor}floor" "$floors/${floor}floor.c"
done
c++ -O2 -o "$work/versionfloor" "$floors/versionfloor.cpp"
cp "$track" "$work/t.trk"

# name|command, for each program (floors first).
entries=(
    "floor render|$work/renderfloor $work/t.trk $work/floor.out"
    "floor info|$work/infofloor $work/t.trk"
    "floor place|$work/placefloor $work/t.trk 256 256 -o $work/floor.trk"
    "floor version|$work/versionfloor"
)
label=cli
for program in "$cli" ${other:+"$other"}; do
    entries+=(
        "$label render bmp|$program render $work/t.trk $work/$label.bmp"
        "$label render png|$program render $work/t.trk $work/$label.png"
        "$label info|$program info $work/t.trk"
        "$label place|$program place $work/t.trk 256 256 -o $work/$label.trk"
        "$label version|$program --version"
    )
    label=other
done
arguments=()
for entry in "${entries[@]}"; do
    arguments+=(--command-name "${entry%%|*}" "${entry#*|}")
done
# -N: no shell between, so the times are the processes' own.
hyperfine -N --warmup 5 --min-runs 40 --style none --export-json "$work/times.json" \
    "${arguments[@]}" >/dev/null 2>"$work/hyperfine.err" || { cat "$work/hyperfine.err" >&2; exit 1; }

libraries() {
    local count qt
    count="$(ldd "$1" | grep -c '=>\|ld-linux' || true)"
    qt="$(ldd "$1" | grep -c 'libQt' || true)"
    echo "$count shared libraries (ldd), $qt of them Qt's"
}
echo "$(date -u +%Y-%m-%d) on $(nproc) cores; track $(basename "$track")"
echo "CLI: $cli: $(libraries "$cli")"
[[ -n "$other" ]] && echo "other: $other: $(libraries "$other")"
python3 - "$work/times.json" "${other:+yes}" <<'PY'
import json
import sys

medians = {r['command']: r['median'] for r in json.load(open(sys.argv[1]))['results']}
with_other = sys.argv[2] == 'yes'
# command, its floor, the most its ratio may be, the most its time may be (ms)
rows = [('render bmp', 'render', 4, 10), ('render png', 'render', 4, 10),
        ('info', 'info', 2, None), ('place', 'place', 2, None), ('version', 'version', 2, None)]
head = '| command | floor | CLI | ratio | goal |'
rule = '|---|---|---|---|---|'
if with_other:
    head += ' other CLI | its ratio |'
    rule += '---|---|'
print(head)
print(rule)
for name, floor, most_ratio, most_ms in rows:
    floor_ms = medians[f'floor {floor}'] * 1e3
    ms = medians[f'cli {name}'] * 1e3
    ratio = ms / floor_ms
    met = ratio <= most_ratio and (most_ms is None or ms <= most_ms)
    goal = f'<= {most_ratio}x' + (f', <= {most_ms} ms' if most_ms else '')
    line = (f'| {name} | {floor_ms:.2f} ms | {ms:.2f} ms | {ratio:.2f} | '
            f"{goal}{'' if met else ' (missed)'} |")
    if with_other:
        other_ms = medians[f'other {name}'] * 1e3
        line += f' {other_ms:.2f} ms | {other_ms / floor_ms:.2f} |'
    print(line)
PY
