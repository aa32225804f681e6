#!/usr/bin/env bash
# Renders the reminder icons from their SVG sources; the PNGs are what the desktop is given.
set -euo pipefail
cd "$(dirname "$0")"
rsvg-convert -w 64 -h 64 icon_s.svg -o icon_s.png
rsvg-convert -w 256 -h 256 icon_l.svg -o icon_l.png
