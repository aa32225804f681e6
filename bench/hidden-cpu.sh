#!/usr/bin/env bash
# The processor the game takes while its window is hidden: the window opens under Xvfb, is unmapped
# (hidden, as a minimised window is), and the game's user+system time over SECONDS is read from
# /proc/PID/stat; the floor is the same reading, over the same minute, of an idle process that wakes
# once a second (a shell loop of sleep 1, what any once-a-second step costs at least). Prints each run
# and the min/median of the game's share of one core and of the floor's.
#   bench/hidden-cpu.sh BUILD_DIR [RUNS] [SECONDS]
set -euo pipefail
build=$1
runs=${2:-3}
seconds=${3:-60}
work=$(mktemp -d)
xvfb=""
game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"
shares=()
floors=()
for run in $(seq "$runs"); do
  home="$work/home-$run"
  mkdir -p "$home"
  env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy HOME=$home "$build/plinkora" --data-dir "$home/data" >"$work/out" 2>&1 &
  game=$!
  id=""
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name '^Plinkora$' 2>/dev/null | head -1 || true)
    [ -n "$id" ] && break
    sleep 0.05
  done
  [ -n "$id" ] || { echo "no window"; cat "$work/out"; exit 1; }
  sleep 3
  xdotool windowunmap "$id"
  sleep 2
  bash -c 'while :; do sleep 1; done' &
  floor=$!
  g0=$(ticks "$game"); f0=$(ticks "$floor")
  sleep "$seconds"
  g1=$(ticks "$game"); f1=$(ticks "$floor")
  kill "$floor"; wait "$floor" 2>/dev/null || true
  share=$(awk -v t=$((g1 - g0)) -v hz="$hz" -v s="$seconds" 'BEGIN {printf "%.3f", 100 * t / hz / s}')
  fshare=$(awk -v t=$((f1 - f0)) -v hz="$hz" -v s="$seconds" 'BEGIN {printf "%.3f", 100 * t / hz / s}')
  echo "run $run: game ${share} % of a core while hidden ($((g1 - g0)) ticks in ${seconds} s), floor ${fshare} % ($((f1 - f0)) ticks)"
  shares+=("$share")
  floors+=("$fshare")
  kill "$game"; wait "$game" 2>/dev/null || true
  game=""
done
summary() { sort -n | awk -v what="$1" '{a[NR]=$1} END {printf "%s: min %.3f %%, median %.3f %% of a core\n", what, a[1], a[int((NR+1)/2)]}'; }
printf '%s\n' "${shares[@]}" | summary "hidden game (goal <= 1 %)"
printf '%s\n' "${floors[@]}" | summary "floor"
