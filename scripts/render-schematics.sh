#!/usr/bin/env bash
# Renders the background pictures of the shipped schematic pages from their
# SVG sources in resources/src/schematics into schematics/ at their own size
# (the picture's size is the page's size). Needs rsvg-convert (Debian:
# librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/.."
for svg in resources/src/schematics/*.svg; do
  rsvg-convert -o "schematics/$(basename "$svg" .svg).png" "$svg"
done
