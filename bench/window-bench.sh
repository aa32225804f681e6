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
# A screen on which the game's window fits at 540 x 960 (it opens as large as the screen allows, less a title
# bar's 40 px), the size the floor program draws at, so both draw the same pixels.
exec xvfb-run -a -s "-screen 0 1080x1000x24" "$build/plinkora_window_bench" $only "$runs" "$@"
