#!/usr/bin/env bash
# Rasterises the icon at the hicolor sizes the install ships (needs rsvg-convert, Debian librsvg2-bin).
# The PNGs are committed; run this after changing packaging/icons/plinkora.svg.
set -euo pipefail
cd "$(dirname "$0")/icons"
for size in 48 64 96 128 256 512; do
  rsvg-convert --width "$size" --height "$size" plinkora.svg --output "plinkora-$size.png"
done
# The window's own icon, loaded by the game from its content.
cp plinkora-128.png ../../assets/icon.png
