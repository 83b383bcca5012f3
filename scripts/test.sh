#!/usr/bin/env bash
# Sets everything up, builds, and runs every test: the embedded engine's and,
# on a throwaway PostgreSQL cluster (scripts/pg.sh) that is stopped on exit
# (also when a test fails), the server engine's.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
build=${BUILD_DIR:-$root/build}
export QT_QPA_PLATFORM=offscreen
# shellcheck source=pg.sh
source "$root/scripts/pg.sh" start
trap 'korva_pg_stop "$KORVA_PG_DIR"' EXIT
cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 600
