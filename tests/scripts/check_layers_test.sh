#!/usr/bin/env bash
# The layer check on a small tree: an include that points up, and a file in
# a folder the README does not list, are reported with file and line; an
# include that points down passes.
set -euo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
cat >"$tree/README.md" <<'MD'
# Test

## Architecture

```
db        bottom
report    middle
report/widgets
tests     top
```
MD
mkdir -p "$tree/db" "$tree/report/widgets" "$tree/tests/db" "$tree/tools"
printf '#include "db/Query.h"\n#include <QString>\n' >"$tree/report/Report.cpp"
printf '#include "report/Report.h"\n' >"$tree/report/widgets/Viewer.cpp"
printf '#include "report/widgets/Viewer.h"\n' >"$tree/tests/db/Test.cpp"
python3 "$check" "$tree" || { echo "a tree that follows the order failed" >&2; exit 1; }

printf '// cursor\n#include "report/DataCursor.h"\n' >"$tree/db/Field.cpp"
printf '#include "report/widgets/Viewer.h"\n' >"$tree/report/Output.cpp"
printf '#include "db/Query.h"\n' >"$tree/tools/Tool.cpp"
if output=$(python3 "$check" "$tree"); then
  echo "upward includes passed the check" >&2
  exit 1
fi
expected=('db/Field.cpp:2: db/ includes "report/DataCursor.h"'
          'report/Output.cpp:1: report/ includes "report/widgets/Viewer.h"'
          'tools/Tool.cpp:1: folder not listed')
for line in "${expected[@]}"; do
  grep -qF "$line" <<<"$output" || { echo "not reported: $line" >&2; echo "$output" >&2; exit 1; }
done
[ "$(wc -l <<<"$output")" -eq 3 ] || { echo "unexpected reports:" >&2; echo "$output" >&2; exit 1; }
