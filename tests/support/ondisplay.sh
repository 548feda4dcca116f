#!/usr/bin/env bash
# Runs a command on an X display of its own: a fresh Xvfb (1280x1024, 24 bit)
# that lives as long as the command does, so that programs run side by side
# never share a pointer, a focus or a clipboard. The display number comes from
# the server itself (-displayfd), so concurrent runs cannot pick the same one.
#   tests/support/ondisplay.sh command [arguments...]
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: ondisplay.sh command [arguments...]" >&2; exit 2; }

numfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$numfile" 2>/dev/null &
server=$!
cleanup() {
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  rm -f "$numfile"
}
trap cleanup EXIT

# The server writes its number once it accepts connections.
for _ in $(seq 1 400); do
  [ -s "$numfile" ] && break
  kill -0 "$server" 2>/dev/null || { echo "ondisplay.sh: Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done
[ -s "$numfile" ] || { echo "ondisplay.sh: Xvfb gave no display number within 20 s" >&2; exit 1; }
display=$(head -n1 "$numfile")

rc=0
DISPLAY=":$display" "$@" || rc=$?
exit "$rc"
