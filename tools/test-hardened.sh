#!/usr/bin/env bash
# The hardened test run CI adds to tools/test.sh: the whole suite built with
# AddressSanitizer and UndefinedBehaviorSanitizer, then every fuzz target
# for RB_FUZZ_SECONDS (60 unless set) on the seed corpus.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=tools/utf8-locale.sh
source "$root/tools/utf8-locale.sh"
# shellcheck source=tools/runtime-dir.sh
source "$root/tools/runtime-dir.sh"
trap rb_remove_runtime_dir EXIT
seconds="${RB_FUZZ_SECONDS:-60}"

# Sanitizer suite. Leaks inside the system's font and GL libraries are not ours.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
RB_PRESET=asan RB_BUILD_DIR="$root/build-asan" "$root/tools/setup.sh"
ctest --test-dir "$root/build-asan" --output-on-failure -j"$(nproc)"

# Fuzz smoke: clang with libFuzzer, the libraries without a display only.
fuzz="$root/build-fuzz"
cmake -S "$root" --preset fuzz -B "$fuzz" >/dev/null
cmake --build "$fuzz"
corpus="$(mktemp -d)"
trap 'rm -rf "$corpus"; rb_remove_runtime_dir' EXIT
"$root/tools/make-seed-corpus.sh" "$corpus/seed"
# The heaviest tracks to draw (32,767 figures, some 0.4 s each under the
# sanitizers and the fuzzer's tracing) are no seeds: as seeds they set
# libFuzzer's input length to 266 KB and, mutated, held the track fuzzers
# to 8 runs a second. Each goes once through both track targets as a plain
# input instead.
mkdir -p "$corpus/heavy"
mv "$corpus/seed"/heavy_*.trk "$corpus/heavy/"
for target in fuzz_track fuzz_after_valid; do
    echo "running $target on the heaviest tracks"
    "$fuzz/fuzz/$target" -timeout=30 -rss_limit_mb=2048 "$corpus/heavy"/*.trk 2>&1 | grep '^Executed' 
done
# A run takes a few milliseconds; a timeout of 5 s still catches one that hangs.
for target in fuzz_track fuzz_after_valid fuzz_thumbnail fuzz_file_layer; do
    mkdir -p "$corpus/$target"
    echo "fuzzing $target for ${seconds}s"
    "$fuzz/fuzz/$target" "$corpus/$target" "$corpus/seed" -dict="$root/fuzz/track.dict" \
        -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$corpus/$target-" 2>&1 | tail -n 12
done
