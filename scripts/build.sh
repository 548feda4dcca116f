#!/usr/bin/env bash
# Configures and builds one build folder: scripts/build.sh [release|asan|tsan] [ninja targets...]
# (the single target --configure configures and builds nothing).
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
# The address-sanitizer tree is built with clang, which compiles it about
# twice as fast as gcc and is the tree's clang build of the whole program
# (QV_ASAN_GCC=1 builds it with gcc instead).
if [ "$mode" = asan ] && [ -z "${QV_ASAN_GCC:-}" ] && command -v clang++ >/dev/null 2>&1; then
  args+=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
fi

# A compiler cache, where one is installed, serves several checkouts of the
# tree alike (paths below the checkout's parent are hashed relative).
if command -v ccache >/dev/null 2>&1; then
  args+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(cd .. && pwd)} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
fi

dir=build/$mode
cmake -S . -B "$dir" -G Ninja -DQV_WERROR=ON "${args[@]}" >/dev/null
[ "${1:-}" = "--configure" ] && [ $# -eq 1 ] && exit 0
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
