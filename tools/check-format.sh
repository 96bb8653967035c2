#!/usr/bin/env bash
# Fails when a tracked C++ file is not formatted as .clang-format says;
# prints each place that is off. Run clang-format -i on the files to mend.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
"$root/tools/install-packages.sh" >/dev/null
git ls-files -z '*.cpp' '*.h' '*.hpp' '*.cc' | xargs -0 clang-format --dry-run --Werror
echo "format: every tracked C++ file as .clang-format says"
