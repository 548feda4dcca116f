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
# Until the application exists the program to run is the drive emulator:
# a demonstration drive on a pseudo-terminal and a loopback TCP port that the
# library and the tests connect to (README, "Drive emulator"). Ctrl-C ends it.
exec "$bin/driveemu" --pty --tcp=127.0.0.1:5080 "$@"
