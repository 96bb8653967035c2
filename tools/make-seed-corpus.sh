#!/usr/bin/env bash
# Writes the fuzz seed corpus into DIR: small tracks of every section shape
# and the shipped sample tracks, all made by the sample generator.
# Usage: tools/make-seed-corpus.sh DIR [SAMPLEGEN]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"
samplegen="${2:-$root/build-fuzz/tools/samplegen/samplegen}"
mkdir -p "$dir"
"$samplegen" shapes "$dir"
"$samplegen" shipped "$dir"
