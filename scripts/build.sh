#!/usr/bin/env bash
# Configures and builds the project into build/ (or $BUILD_DIR): every
# target, or the targets named as arguments (build.sh report_test ...).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
launcher=()
if command -v ccache >/dev/null; then
  # Objects are shared between checkouts of the tree: paths are hashed
  # relative to the checkout, not absolute.
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# scripts/check-layers.py reads the targets through CMake's file API.
mkdir -p "$build/.cmake/api/v1/query"
touch "$build/.cmake/api/v1/query/codemodel-v2"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
# Arguments name targets to build (all when none is given).
targets=()
if [ $# -gt 0 ]; then
  targets=(--target "$@")
fi
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
