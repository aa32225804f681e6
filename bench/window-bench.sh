#!/bin/sh
# Runs the window and start-up bench under a virtual X server of the game's logical size.
#   bench/window-bench.sh [build directory] [runs] [game binary, to compare another build]
set -eu
build=${1:-build/release}
exec xvfb-run -a -s "-screen 0 1080x1920x24" "$build/plinkora_window_bench" "${2:-5}" ${3:+"$3"}
