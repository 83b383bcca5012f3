#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer (clang) into
# build-sanitize/, runs the tests there, then runs the libFuzzer target of
# the tokenizer and rewriter for a bounded time. Fails on any test failure,
# sanitizer report or fuzzer finding.
#
# Usage: sanitize.sh [--subset]
#   (none)    everything is built and the whole test suite runs;
#   --subset  only the code that takes outside input and needs no widgets:
#             the data layer and its dialect, the report core (with its page
#             store), the dispatch core and korva-expedicao, and their tests.
# Environment: SANITIZE_BUILD_DIR (default build-sanitize/),
# KORVA_FUZZ_SECONDS (default 60).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SANITIZE_BUILD_DIR:-$root/build-sanitize}
fuzz_seconds=${KORVA_FUZZ_SECONDS:-60}
subset=0
case ${1:-} in
  "") ;;
  --subset) subset=1 ;;
  *) echo "usage: sanitize.sh [--subset]" >&2; exit 2 ;;
esac
started=$(date +%s)

# The subset's test programs; report_test without its viewer tests.
subset_tests=(db_test db_oracle_test dispatch_queries_test dispatch_statements_test
              dispatch_layouts_test report_test batch_program_test report_headless_pdf_test)

bash "$root/scripts/setup.sh" --sanitize

launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
sanitizers="-fsanitize=address,undefined"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$sanitizers -fno-omit-frame-pointer -fno-sanitize-recover=all" \
  -DCMAKE_CXX_FLAGS="$sanitizers -fno-omit-frame-pointer -fno-sanitize-recover=all" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" -DCMAKE_SHARED_LINKER_FLAGS="$sanitizers" \
  -DKORVA_FUZZ=ON -DKORVA_TEST_TIMEOUT_SCALE=5 -DKORVA_WERROR=OFF "${launcher[@]}" >/dev/null
if [ "$subset" = 1 ]; then
  cmake --build "$build" -j"$(nproc)" --target "${subset_tests[@]}" fuzz_rewriter
else
  cmake --build "$build" -j"$(nproc)"
fi
built=$(date +%s)

# Leaks are not checked: the toolkit keeps caches alive until exit.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1:suppressions=$root/scripts/asan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
if [ "$subset" = 1 ]; then
  for test in "${subset_tests[@]}"; do
    echo "sanitize: $test"
    case $test in
      report_headless_pdf_test)
        bash "$root/tests/report/headless_pdf_test.sh" "$build/bin/$test" ;;
      report_test)
        (cd "$build" && "bin/$test" --gtest_brief=1 --gtest_filter='-ReportViewerTest.*') ;;
      dispatch_statements_test) # the subset starts no server: the file engine's half
        (cd "$build" && "bin/$test" --gtest_brief=1 --gtest_filter='-*/Server') ;;
      *)
        (cd "$build" && "bin/$test" --gtest_brief=1) ;;
    esac
  done
else
  # The server engine's tests run on a throwaway cluster, stopped on exit.
  # shellcheck source=pg.sh
  source "$root/scripts/pg.sh" start
  trap 'korva_pg_stop "$KORVA_PG_DIR"' EXIT
  (cd "$build" && ctest --output-on-failure -j"$(nproc)" --timeout 1800)
fi
tested=$(date +%s)

# The fuzzer starts from the seeds and keeps what it finds in its own corpus.
corpus="$build/fuzz-corpus"
mkdir -p "$corpus" "$build/fuzz-findings"
log="$build/fuzz.log"
status=0
(cd "$build/fuzz-findings" &&
  "$build/bin/fuzz_rewriter" -max_total_time="$fuzz_seconds" -max_len=4096 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 "$corpus" "$root/fuzz/seeds") >"$log" 2>&1 || status=$?
finished=$(date +%s)

runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
findings=$(find "$build/fuzz-findings" -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
  -o -name 'oom-*' | wc -l)
echo "sanitize: build $((built - started)) s, tests $((tested - built)) s," \
  "fuzzing $((finished - tested)) s, total $((finished - started)) s"
echo "fuzz_rewriter: ${runs:-0} statements tried, ${speed:-0} executions/s," \
  "$findings findings (log: $log)"
if [ "$status" -ne 0 ] || [ "$findings" -ne 0 ]; then
  tail -n 60 "$log"
  exit 1
fi
