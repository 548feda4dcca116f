#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
#
#   scripts/start.sh [program arguments...]   the program (files or device
#                                             addresses to open may follow)
#   scripts/start.sh --emulator [arguments]   the drive emulator on a loopback
#                                             TCP port, and the program opened
#                                             on it: a working drive without
#                                             hardware (README, "Drive emulator")
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh release zelmorpc driveemu
bin=build/release/bin

if [ "${1:-}" != "--emulator" ]; then
  exec "$bin/zelmorpc" "$@"
fi
shift
port=${QV_EMULATOR_PORT:-5080}
# The emulator prints "ready" once it listens; it ends with the program.
log=$(mktemp)
"$bin/driveemu" --tcp=127.0.0.1:"$port" > "$log" 2>&1 &
emulator=$!
trap 'kill "$emulator" 2>/dev/null || true; rm -f "$log"' EXIT
for _ in $(seq 100); do
  grep -qx ready "$log" && break
  kill -0 "$emulator" 2>/dev/null || { cat "$log" >&2; exit 1; }
  sleep 0.1
done
QV_SPF_TCP_PORT=$port "$bin/zelmorpc" "tcp.spf:?127.0.0.1" "$@"
