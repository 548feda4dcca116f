#!/usr/bin/env bash
# Renders the program's pictures from their SVG sources in resources/src/icons
# into resources/: tool icons at 24x24 pixels, the grid's header marks
# (sort order, data sets) at 14x14, the about box's logo at its own size. Needs rsvg-convert (Debian: librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/.."
src=resources/src/icons
for svg in "$src"/*.svg; do
  name=$(basename "$svg" .svg)
  if [ "$name" = logo ]; then
    rsvg-convert -o "resources/$name.png" "$svg"
  elif [ "$name" = sortDown ] || [ "${name#DataSet}" != "$name" ]; then
    rsvg-convert -w 14 -h 14 -o "resources/$name.png" "$svg"
  else
    rsvg-convert -w 24 -h 24 -o "resources/$name.png" "$svg"
  fi
done
