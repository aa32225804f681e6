#!/usr/bin/env bash
# Checks the game as a player installs it, from the release build (scripts/test.sh first): a staged
# `cmake --install` and, with --package, the Debian package installed through apt-get (root or sudo;
# removed again at the end). Each installed game plays a scripted scenario headless from /, finding its
# content by itself; the metadata passes the desktop's validators; the package's menu command opens the
# game in a window under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/release
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
app=example.plinkora.Plinkora
work=$(mktemp -d /tmp/plinkora-install.XXXXXX)
cleanup() { rm -rf "$work"; }
trap cleanup EXIT

fail() {
  echo "check-install: $*" >&2
  exit 1
}

# A new player, past the privacy window and the first-run guide, publishes the first video through
# the composer (its clip comes from the installed assets), then taps it once with a power of 25.
cat >"$work/publish.txt" <<'EOF'
0 set prefs.PrivacyPolicy 1
0 set prefs.didTutorial 1
5 click New
10 click PublishClip
40 click Tile
42 click Description
43 text hello world
45 click Canvas/Composer/Sheet/Publish
100 set SaveScript.clickPower 25
101 tap 540 900
EOF

# Plays the scenario with an installed game, from outside the checkout and without --content-dir.
play() {
  local game=$1 name=$2
  [ "$(cd / && "$game" --version)" = "plinkora $version" ] || fail "$game --version is not plinkora $version"
  (cd / && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$game" --headless \
    --data-dir "$work/$name-progress" --input "$work/publish.txt" --frames 130 \
    --dump-state "$work/$name.json" --screenshot "$work/$name.png") || fail "$game did not play the scenario"
  grep -q '"Description": "hello world"' "$work/$name.json" || fail "$name: the video was not published"
  grep -q '"Views": 25.0' "$work/$name.json" || fail "$name: the tap gave no views"
  [ -s "$work/$name.png" ] || fail "$name: no screenshot"
  grep -q '"prepared": true' "$work/$name.json" || fail "$name: the clip did not play"
  echo "$name: $game played the scenario"
}

stage=$work/stage
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
play "$stage/usr/games/plinkora" staged
desktop-file-validate "$stage/usr/share/applications/$app.desktop"
appstreamcli validate --no-net "$stage/usr/share/metainfo/$app.metainfo.xml"
for size in 48 64 96 128 256 512; do
  file --brief "$stage/usr/share/icons/hicolor/${size}x$size/apps/plinkora.png" | grep -q "$size x $size" ||
    fail "no ${size}x$size icon"
done
[ -s "$stage/usr/share/icons/hicolor/scalable/apps/plinkora.svg" ] || fail "no scalable icon"
[ -s "$stage/usr/share/man/man6/plinkora.6.gz" ] || fail "no manual page"
# The leaderboard server beside the game: it starts on a fresh database with one command and answers.
[ "$(cd / && "$stage/usr/bin/plinkora-leaderboard" --version)" = "plinkora-leaderboard $version" ] ||
  fail "plinkora-leaderboard --version is not $version"
[ -s "$stage/usr/share/man/man8/plinkora-leaderboard.8.gz" ] || fail "no manual page of the server"
[ -s "$stage/usr/lib/systemd/system/plinkora-leaderboard.service" ] || fail "no systemd unit of the server"
if command -v systemd-analyze >/dev/null; then
  sed "s|/usr/bin/plinkora-leaderboard|$stage/usr/bin/plinkora-leaderboard|" \
    "$stage/usr/lib/systemd/system/plinkora-leaderboard.service" >"$work/plinkora-leaderboard.service"
  systemd-analyze verify --man=no "$work/plinkora-leaderboard.service" 2>&1 | grep -v "^$" && fail "the unit does not verify" || true
fi
serve_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
(cd "$work" && exec "$stage/usr/bin/plinkora-leaderboard" --listen "127.0.0.1:$serve_port" 2>"$work/server.log") &
server=$!
answered=""
for _ in $(seq 50); do
  if python3 -c "import urllib.request as u; u.urlopen('http://127.0.0.1:$serve_port/v2', timeout=1)" 2>/dev/null; then
    answered=yes
    break
  fi
  sleep 0.1
done
kill "$server"
wait "$server" || true
[ -n "$answered" ] || fail "the installed server did not answer: $(cat "$work/server.log")"
[ -s "$work/board.sqlite" ] || fail "the installed server made no database"
echo "staged: plinkora-leaderboard served a fresh board"
for icon in icon_s icon_l; do
  [ -s "$stage/usr/share/plinkora/assets/notifications/$icon.png" ] || fail "no reminder icon $icon"
done

[ "${1:-}" = --package ] || exit 0

rm -f "$build"/plinkora_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(echo "$build"/plinkora_*.deb)
[ -f "$deb" ] || fail "cpack made no package"
depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
[[ $depends == *libsdl2-2.0-0* && $depends == *libsdl2-mixer* && $depends == *libavformat* &&
  $depends == *libavdevice* && $depends == *fonts-noto-core* ]] ||
  fail "the package's dependencies miss the libraries or the fonts"

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "./$deb" >/dev/null
trap 'cleanup; DEBIAN_FRONTEND=noninteractive $sudo apt-get remove -y -qq plinkora >/dev/null' EXIT
play "$(command -v plinkora)" packaged
[ "$(cd / && plinkora-leaderboard --version)" = "plinkora-leaderboard $version" ] ||
  fail "the package's plinkora-leaderboard is not $version"
[ -s /usr/lib/systemd/system/plinkora-leaderboard.service ] || fail "the package has no unit of the server"
[[ $depends == *libsqlite3* && $depends == *libpq5* ]] || fail "the package does not depend on SQLite and libpq"

# The menu entry's command, in a window.
command=$(sed -n 's/^Exec=//p' "/usr/share/applications/$app.desktop")
(cd / && XDG_DATA_HOME=$work/xdg xvfb-run -a -s "-screen 0 1080x1920x24" \
  env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy $command --frames 120 --time-api "" \
  --screenshot "$work/window.png") || fail "the menu command ($command) did not run in a window"
[ -s "$work/window.png" ] || fail "the window gave no screenshot"
echo "packaged: the menu command ran in a window"
