#!/usr/bin/env bash
# Regenerates the sample tracks in samples/ with the sample generator and
# renders the picture docs/development.md shows, docs/alpine.png, with ringblocker-cli.
# The generator is deterministic: on an unchanged generator the files come
# out byte for byte as they are (the samplegen tests check that).
# Usage: tools/make-samples.sh   (builds into $RB_BUILD_DIR, default build/)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${RB_BUILD_DIR:-$root/build}"
if [[ ! -f "$build/build.ninja" ]]; then
    cmake -S "$root" --preset linux -B "$build"
fi
cmake --build "$build" --target samplegen ringblocker-cli
"$build/tools/samplegen/samplegen" shipped "$root/samples"
mkdir -p "$root/docs"
"$build/cli/ringblocker-cli" render "$root/samples/alpine.trk" "$root/docs/alpine.png"
echo "samples/ and docs/alpine.png regenerated"
