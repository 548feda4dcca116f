#!/usr/bin/env bash
# Installs what is missing, builds every mode and runs every test:
#   release build: all tests (GUI tests under Xvfb), benchmarks once, briefly;
#   address + undefined-behaviour sanitizer build: the unit tests;
#   thread sanitizer build: the tests labelled "tsan".
# Fails when any build or test fails. Prints the time of each stage as it
# ends and all of them at the end, also when a stage fails.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
started=$SECONDS
stage_lines=()
summary() {
  echo "== stage times"
  local l
  for l in "${stage_lines[@]}"; do echo "   $l"; done
  printf '   %-34s %6d s\n' "total" $((SECONDS - started))
}
trap summary EXIT

# stage NAME command...: runs one stage and notes its time.
stage() {
  local name=$1; shift
  echo "== $name"
  local t0=$SECONDS rc=0
  "$@" || rc=$?
  local line
  line=$(printf '%-34s %6d s' "$name" $((SECONDS - t0)))
  [ "$rc" -eq 0 ] || line="$line  FAILED (exit $rc)"
  stage_lines+=("$line")
  echo "-- $line"
  return "$rc"
}

run_ctest() {
  local dir=$1; shift
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@"
}

# Every benchmark once, briefly, side by side: each on a display of its own,
# its output kept in build/release/bench-logs and shown when it fails.
run_benchmarks() {
  local logs=build/release/bench-logs
  mkdir -p "$logs"
  local list=()
  local b
  for b in build/release/bin/*_bench; do
    [ -x "$b" ] && list+=("$b")
  done
  [ ${#list[@]} -gt 0 ] || return 0
  printf '%s\n' "${list[@]}" | xargs -P "$jobs" -I{} bash -c '
    b=$1 logs=$2 n=$(basename "$1") t0=$SECONDS
    if tests/support/ondisplay.sh "$b" --benchmark_min_time=0.01 >"$logs/$n.log" 2>&1; then
      echo "-- $n: $((SECONDS - t0)) s"
    else
      echo "-- $n: FAILED after $((SECONDS - t0)) s"; cat "$logs/$n.log"; exit 1
    fi' _ {} "$logs"
}

stage "dependencies" scripts/deps.sh

stage "release: configure" scripts/build.sh release --configure
stage "release: build" scripts/build.sh release
stage "release: atftpd" scripts/fetch-atftpd.sh "$PWD/build/tools/atftpd"
# The gallery of every window (label "gallery", minutes long) is drawn by
# scripts/screenshots.sh, not here.
stage "release: tests" run_ctest build/release -LE gallery
stage "release: benchmarks" run_benchmarks

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
stage "asan+ubsan: configure" scripts/build.sh asan --configure
stage "asan+ubsan: build" scripts/build.sh asan
stage "asan+ubsan: unit tests" run_ctest build/asan -L unit
unset ASAN_OPTIONS UBSAN_OPTIONS

export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
stage "tsan: configure" scripts/build.sh tsan --configure
stage "tsan: build" scripts/build.sh tsan @tsan
stage "tsan: tests" run_ctest build/tsan -L tsan
unset TSAN_OPTIONS
echo "== all tests passed"
