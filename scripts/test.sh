#!/usr/bin/env bash
# Installs what is missing, builds every mode and runs every test:
#   release build: all tests (GUI tests under Xvfb), benchmarks once, briefly;
#   address + undefined-behaviour sanitizer build: the unit tests;
#   thread sanitizer build: the tests labelled "tsan".
# Fails when any build or test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

jobs=$(nproc)
run_ctest() {
  local dir=$1; shift
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@"
}

echo "== release build"
scripts/build.sh release
scripts/fetch-atftpd.sh "$PWD/build/tools/atftpd"
run_ctest build/release

echo "== benchmarks (one short run each)"
for b in build/release/bin/*_bench; do
  [ -x "$b" ] || continue
  echo "-- $(basename "$b")"
  "$b" --benchmark_min_time=0.01 >/dev/null
done

echo "== address and undefined-behaviour sanitizers"
scripts/build.sh asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_ctest build/asan -L unit

echo "== thread sanitizer"
scripts/build.sh tsan @tsan
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 run_ctest build/tsan -L tsan
echo "== all tests passed"
