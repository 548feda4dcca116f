#!/usr/bin/env bash
# A gallery of the program's windows as a user first sees them:
#
#   scripts/screenshots.sh FOLDER
#
# builds the program and the drive emulator, starts a virtual 1280x1024
# screen (Xvfb) with a window manager (openbox), and writes into FOLDER one
# PNG per window and view, at the first-run size (1000 x 700) and maximised,
# in English and in German, with index.txt listing each file and what it
# shows. Each run of the program has a home and settings of its own.
#
# The program itself shows its main window without a document, on the
# simulated drive and on the emulator. Every other window comes from the
# window gallery (tests/gallery), which opens them in process as the program
# does: each view of the task bar on the simulated drive and the emulator,
# each task frame, each dialog, the self-commissioning wizard's pages and
# the second family's windows. Its faults.txt lists the controls and texts
# it found cut off or outside their window, and at the first-run size the
# controls a round of Tab presses never reached.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -eq 1 ] || { echo "usage: scripts/screenshots.sh FOLDER" >&2; exit 2; }
mkdir -p "$1"
out=$(cd "$1" && pwd)
for tool in Xvfb openbox xdotool xwd xwdtopnm pnmtopng; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (scripts/deps.sh installs it)" >&2; exit 1; }
done
# The links of both families are libraries the program loads beside it.
scripts/build.sh release zelmorpc driveemu spfqz drivesupport gallery_test >/dev/null
bin=$PWD/build/release/bin

scratch=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT

# A display number nobody uses.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=":$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

port=$((5200 + display))
"$bin/driveemu" --tcp=127.0.0.1:"$port" >"$scratch/emulator.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -qx ready "$scratch/emulator.log" && break; sleep 0.1; done

: >"$out/index.txt"
rm -f "$out/faults.txt"

# The window manager's settings: plain, or every normal window maximised.
write_wm_config() {
  local rules=""
  [ "$1" = maximised ] && rules='<applications><application class="*" type="normal"><maximized>yes</maximized></application></applications>'
  printf '<?xml version="1.0"?><openbox_config xmlns="http://openbox.org/3.4/rc">%s</openbox_config>\n' "$rules" \
    >"$scratch/openbox.xml"
}

shoot() {  # file, what it shows
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$out/$1.png"
  printf '%s.png\t%s\n' "$1" "$2" >>"$out/index.txt"
}

# The program in a fresh home with the language and arguments given; waits
# until its main window is mapped. Sets "program" and "window".
start_program() {  # language, arguments...
  local language=$1
  shift
  rm -rf "$scratch/home" && mkdir -p "$scratch/home/config" "$scratch/home/work"
  export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/config LANG=C.UTF-8
  (cd "$HOME/work" && "$bin/zelmorpc" -l="$language" >/dev/null 2>&1)
  (cd "$HOME/work" && exec env QV_SPF_TCP_PORT="$port" "$bin/zelmorpc" "$@" >"$scratch/program.log" 2>&1) &
  program=$!
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name "Inverter" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "the main window did not appear" >&2; cat "$scratch/program.log" >&2; exit 1; }
  sleep 4  # the connection, the first values and the drawing
}

stop_program() {
  kill "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
}

for size in first-run maximised; do
  write_wm_config "$size"
  openbox --config-file "$scratch/openbox.xml" >/dev/null 2>&1 &
  wm=$!
  sleep 1
  for language in en_US de_DE; do
    tag="$language-$size"
    start_program "$language"
    shoot "program-empty-$tag" "the program without a document, $language, $size"
    stop_program
    start_program "$language" "simulator.spf:"
    shoot "program-simulator-$tag" "the program on the simulated drive (cockpit), $language, $size"
    stop_program
    start_program "$language" "tcp.spf:?127.0.0.1"
    shoot "program-emulator-$tag" "the program on the drive emulator over TCP, $language, $size"
    stop_program
  done
  # The gallery maximises its frames itself; the window manager only draws
  # their borders.
  write_wm_config first-run
  openbox --reconfigure >/dev/null 2>&1 || true
  (cd "$scratch" && QV_SCREENSHOT_DIR="$out" QV_GALLERY_SIZE="$size" QV_TEST_TMP="$scratch" \
    "$bin/gallery_test" --gtest_brief=1 >"$scratch/gallery-$size.log" 2>&1) ||
    { echo "the gallery failed ($size):" >&2; grep -A8 Failure "$scratch/gallery-$size.log" >&2 || true; }
  kill "$wm" 2>/dev/null || true
  wait "$wm" 2>/dev/null || true
done
echo "$(wc -l <"$out/index.txt") pictures in $out (index.txt)"
[ -s "$out/faults.txt" ] && echo "$(wc -l <"$out/faults.txt") faults found (faults.txt)"
exit 0
