#!/usr/bin/env bash
# Opens the game in a window on screens of the given sizes (each a fresh Xvfb with a free display number)
# and checks that the window lies wholly on the screen. Optionally keeps a screenshot of each screen.
#   scripts/check-window.sh BINARY [SHOTS_DIR] [SIZE...]     sizes default to 1366x768 1920x1080
# Exit status 77 when Xvfb or xdotool is missing (ctest counts that as skipped).
set -euo pipefail
binary=$1
shots=${2:-}
shift $(( $# >= 2 ? 2 : $# ))
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(1366x768 1920x1080)
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "needs Xvfb and xdotool"; exit 77; }

work=$(mktemp -d)
xvfb=""
game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

failed=0
for size in "${sizes[@]}"; do
  w=${size%x*}
  h=${size#*x}
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb=$!
  for _ in $(seq 400); do [ -s "$work/display" ] && break; sleep 0.05; done
  display=":$(cat "$work/display")"
  home="$work/home-$size"
  mkdir -p "$home"
  # The window on this X screen, whatever video driver the caller chose for headless runs.
  DISPLAY=$display SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy HOME=$home XDG_CONFIG_HOME=$home/config "$binary" \
    --data-dir "$home/data" --frames 100000 >"$work/out" 2>&1 &
  game=$!
  id=""
  # Up to a minute: a loaded machine (CI with the sanitizer build beside it) starts slowly.
  for _ in $(seq 1200); do
    id=$(DISPLAY=$display xdotool search --onlyvisible --name '^Plinkora$' 2>/dev/null | head -1 || true)
    [ -n "$id" ] && break
    sleep 0.05
  done
  if [ -z "$id" ]; then
    echo "$size: no window"; cat "$work/out"; failed=1
  else
    sleep 1  # the first frames drawn, for the screenshot
    eval "$(DISPLAY=$display xdotool getwindowgeometry --shell "$id")"
    # Any frame the desktop draws around it is on top of this: the inside must leave room for it.
    if [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le "$w" ] && [ $((Y + HEIGHT)) -le "$h" ] &&
       [ "$HEIGHT" -gt "$WIDTH" ]; then
      echo "$size: window ${WIDTH}x${HEIGHT} at $X,$Y: wholly on the screen"
    else
      echo "$size: window ${WIDTH}x${HEIGHT} at $X,$Y is not wholly on the screen"; failed=1
    fi
    # Its class is the menu entry's StartupWMClass, so the desktop shows the game's entry and icon for it.
    classed=$(DISPLAY=$display xdotool search --class '^plinkora$' 2>/dev/null || true)
    if ! grep -qx "$id" <<<"$classed"; then
      echo "$size: the window's class is not plinkora"; failed=1
    fi
    if [ -n "$shots" ]; then
      ffmpeg -loglevel error -y -f x11grab -video_size "$size" -i "$display" -frames:v 1 "$shots/window-$size.png"
    fi
  fi
  kill "$game" 2>/dev/null || true
  wait "$game" 2>/dev/null || true
  game=""
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  xvfb=""
done
exit $failed
