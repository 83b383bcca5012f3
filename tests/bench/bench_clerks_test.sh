#!/usr/bin/env bash
# The many-clerks program for a few seconds on a small demo database it
# creates: its verdict (nothing lost, every report consistent), not its speed.
set -euo pipefail
bench=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out=$("$bench" --db "$work/demo.db" --seconds "${2:-5}" --boxes 300) || {
  echo "$out"
  exit 1
}
echo "$out"
grep -q '^nothing lost *yes' <<<"$out"
grep -q '^every report consistent yes' <<<"$out"
grep -q '^verdict *PASS' <<<"$out"
