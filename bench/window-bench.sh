#!/bin/sh
# Runs the window and start-up bench under a virtual X server of the game's logical size.
#   bench/window-bench.sh [build directory] [runs] [game binary...]   (other builds to compare, in turn)
#   PLINKORA_START_UP_ONLY=1 bench/window-bench.sh ...                 (only the start-up figures)
set -eu
build=${1:-build/release}
runs=${2:-5}
shift $(($# < 2 ? $# : 2))
only=""
if [ -n "${PLINKORA_START_UP_ONLY:-}" ]; then only=--start-up; fi
exec xvfb-run -a -s "-screen 0 1080x1920x24" "$build/plinkora_window_bench" $only "$runs" "$@"
