#!/usr/bin/env bash
# Draws resources/mmifaq.png, the picture the error box shows when a drive
# does not answer on a serial line: the PC's serial port, the cable and the
# drive's bus connector, each point to check numbered (1 port, 2 cable and
# converter, 3 drive powered with its bus address). Needs netpbm (ppmmake,
# ppmdraw, pnmtopng).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-resources/mmifaq.png}
script=$(mktemp)
trap 'rm -f "$script"' EXIT
cat >"$script" <<'DRAW'
setcolor rgb:a0/a0/a0;
line 0 0 419 0;
line 419 0 419 159;
line 419 159 0 159;
line 0 159 0 0;
setcolor rgb:40/40/40;
filledrectangle 20 25 100 70;
setcolor rgb:9c/c8/f0;
filledrectangle 26 31 88 58;
setcolor rgb:40/40/40;
filledrectangle 60 95 20 10;
filledrectangle 40 105 60 6;
filledrectangle 120 52 12 16;
text 52 135 14 0 "PC";
setcolor rgb:20/20/20;
line 132 60 190 60;
line 132 61 190 61;
line 240 60 300 60;
line 240 61 300 61;
setcolor rgb:60/60/60;
filledrectangle 190 48 50 26;
setcolor rgb:f0/f0/f0;
text 197 66 10 0 "485";
setcolor rgb:30/50/70;
filledrectangle 300 15 90 120;
setcolor rgb:20/20/20;
filledrectangle 296 52 8 16;
setcolor rgb:60/d0/60;
filledrectangle 315 28 60 22;
setcolor rgb:20/20/20;
text 322 45 12 0 "Adr";
setcolor rgb:e0/e0/e0;
filledrectangle 315 65 60 8;
filledrectangle 315 80 60 8;
filledrectangle 315 95 60 8;
setcolor rgb:40/40/40;
text 320 152 14 0 "Drive";
setcolor rgb:d0/20/20;
circle 126 35 11;
circle 126 35 10;
circle 215 30 11;
circle 215 30 10;
circle 282 90 11;
circle 282 90 10;
text 122 41 12 0 "1";
text 211 36 12 0 "2";
text 278 96 12 0 "3";
DRAW
ppmmake rgb:ff/ff/ff 420 160 | ppmdraw -scriptfile="$script" | pnmtopng -compression=9 >"$out.tmp"
mv "$out.tmp" "$out"
