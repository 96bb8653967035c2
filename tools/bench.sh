#!/usr/bin/env bash
# Builds the benchmarks optimised and prints each hot path's time as a ratio
# to the memory-speed floor measured beside it in the same run.
# Usage: tools/bench.sh [extra benchmark arguments]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${RB_BENCH_DIR:-$root/build-bench}"
RB_PRESET=bench RB_BUILD_DIR="$build" "$root/tools/setup.sh" >/dev/null
json="$(mktemp)"
trap 'rm -f "$json"' EXIT
"$build/bench/hotpaths_bench" --benchmark_format=json --benchmark_min_time=0.5 "$@" >"$json"
python3 "$root/tools/benchtable.py" "$json"
