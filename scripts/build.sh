#!/usr/bin/env bash
# Configures and builds one build folder: scripts/build.sh [release|asan|tsan] [ninja targets...]
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-release}
shift || true

case "$mode" in
  release) args=(-DCMAKE_BUILD_TYPE=Release) ;;
  asan)    args=(-DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=address,undefined -DQV_BUILD_BENCH=OFF) ;;
  tsan)    args=(-DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=thread -DQV_BUILD_BENCH=OFF) ;;
  *) echo "unknown build mode '$mode' (release, asan, tsan)" >&2; exit 2 ;;
esac

dir=build/$mode
cmake -S . -B "$dir" -G Ninja -DQV_WERROR=ON "${args[@]}" >/dev/null
# "@tsan" stands for the test executables labelled tsan (listed at configure time).
targets=()
for t in "$@"; do
  if [ "$t" = "@tsan" ]; then
    mapfile -t listed < "$dir/tsan-targets.txt"
    for l in "${listed[@]}"; do [ -n "$l" ] && targets+=("$l"); done
  else
    targets+=("$t")
  fi
done
cmake --build "$dir" -- "${targets[@]}"
