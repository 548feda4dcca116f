#!/usr/bin/env bash
# Renders the program's pictures from their SVG sources in resources/src/icons
# into resources/: tool icons at 24x24 pixels, the grid's header marks
# (sort order, data sets) at 14x14, the about box's logo and the
# self-commissioning wizard's picture at their own sizes, the warning sign at
# 48x48, the program's icon app.ico at 16, 24, 32, 48 and 64 pixels. Needs rsvg-convert
# (Debian: librsvg2-bin) and icotool (Debian: icoutils).
set -euo pipefail
cd "$(dirname "$0")/.."
src=resources/src/icons
for svg in "$src"/*.svg; do
  name=$(basename "$svg" .svg)
  if [ "$name" = app ]; then
    sizes=()
    tmp=$(mktemp -d)
    for size in 16 24 32 48 64; do
      rsvg-convert -w "$size" -h "$size" -o "$tmp/$size.png" "$svg"
      sizes+=("$tmp/$size.png")
    done
    icotool -c -o resources/app.ico "${sizes[@]}"
    rm -rf "$tmp"
  elif [ "$name" = logo ] || [ "$name" = selfcom ]; then
    rsvg-convert -o "resources/$name.png" "$svg"
  elif [ "$name" = warning ]; then
    rsvg-convert -w 48 -h 48 -o "resources/$name.png" "$svg"
  elif [ "$name" = sortDown ] || [ "${name#DataSet}" != "$name" ]; then
    rsvg-convert -w 14 -h 14 -o "resources/$name.png" "$svg"
  else
    rsvg-convert -w 24 -h 24 -o "resources/$name.png" "$svg"
  fi
done
