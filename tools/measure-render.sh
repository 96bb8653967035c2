#!/usr/bin/env bash
# Times the whole `ringblocker-cli render` process on each heaviest track to
# draw (32,767 distinct figures, all shown; made by samplegen) beside an
# ordinary sample, side by side with hyperfine, writing PNG and BMP, and
# prints each median and its ratio to the sample's (goal: 3 at most).
# Usage: tools/measure-render.sh [BUILD_DIR] [SAMPLE]
#   BUILD_DIR: a Release build (default: build-bench, which tools/bench.sh makes)
#   SAMPLE:    the ordinary track (default: samples/alpine.trk)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-bench}"
sample="${2:-$root/samples/alpine.trk}"
cli="$build/cli/ringblocker-cli"
samplegen="$build/tools/samplegen/samplegen"
for tool in "$cli" "$samplegen"; do
    [[ -x "$tool" ]] || { echo "missing $tool: build $build first" >&2; exit 2; }
done
command -v hyperfine >/dev/null || { echo "needs hyperfine (tools/setup.sh installs it)" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$samplegen" shapes "$work/shapes" >/dev/null
cp "$sample" "$work/sample.trk"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

tracks=("$work/sample.trk" "$work"/shapes/heavy_*.trk)
commands=()
for ext in png bmp; do
    for track in "${tracks[@]}"; do
        commands+=("$cli render $track $work/out-$(basename "$track" .trk).$ext")
    done
done
# -N: no shell between, so the times are the process's own.
hyperfine -N --warmup 3 --min-runs 30 --style basic --export-json "$work/times.json" \
    "${commands[@]}" >/dev/null

python3 - "$work/times.json" "$(basename "$sample")" <<'PY'
import json
import os
import sys

medians = {}
for r in json.load(open(sys.argv[1]))['results']:
    _, _, track, out = r['command'].split()
    medians[(os.path.basename(track), os.path.splitext(out)[1])] = r['median']
tracks = sorted({t for t, _ in medians}, key=lambda t: (t != 'sample.trk', t))
print(f'| track | PNG: median | ratio to {sys.argv[2]} | BMP: median | ratio | goal |')
print('|---|---|---|---|---|---|')
for t in tracks:
    cells = []
    met = True
    for ext in ('.png', '.bmp'):
        ratio = medians[(t, ext)] / medians[('sample.trk', ext)]
        met &= ratio <= 3
        cells += [f'{medians[(t, ext)] * 1e3:.1f} ms', f'{ratio:.2f}']
    name = sys.argv[2] if t == 'sample.trk' else t
    print(f"| {name} | {' | '.join(cells)} | <= 3{'' if met else ' (missed)'} |")
PY
