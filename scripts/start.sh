#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh release
bin=build/release/bin
if [ -x "$bin/zelmorpc" ]; then
  exec "$bin/zelmorpc" "$@"
fi
# Until the application exists the most useful thing to run is the library's
# benchmarks, which exercise what has been built so far.
for b in "$bin"/*_bench; do
  [ -x "$b" ] && "$b" --benchmark_min_time=0.05
done
