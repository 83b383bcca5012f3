#!/usr/bin/env bash
# Runs clang-tidy with the committed .clang-tidy over the project's own
# sources (not the generated ones), using the compile commands of a build
# tree; builds it first, since the checks need the generated headers.
# Exits non-zero when clang-tidy reports anything.
#
# Usage: scripts/tidy.sh [FILE-REGEX]   (default: every source of the tree)
# Environment: BUILD_DIR (default build/), TIDY_JOBS (default: all cores).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
bash "$root/scripts/setup.sh" --tidy
bash "$root/scripts/build.sh"
filter=${1:-.}
# Sources of the tree only: the build tree's generated files are not ours.
mapfile -t files < <(cd "$root" && git ls-files '*.cpp' | grep -E -- "$filter" | sed "s|^|$root/|")
if [ ${#files[@]} -eq 0 ]; then
  echo "tidy: no source matches $filter" >&2
  exit 1
fi
log=$build/tidy.log
started=$(date +%s)
# run-clang-tidy exits 0 even with findings: count them in its output.
(cd "$root" && run-clang-tidy -quiet -p "$build" -j "${TIDY_JOBS:-$(nproc)}" "${files[@]}") \
  >"$log" 2>&1 || true
findings=$(grep -cE '^/.*: (warning|error): ' "$log" || true)
echo "tidy: ${#files[@]} files in $(($(date +%s) - started)) s, $findings findings (log: $log)"
grep -E '^/.*: (warning|error): ' "$log" | sort -u | head -n 200
[ "$findings" -eq 0 ]
