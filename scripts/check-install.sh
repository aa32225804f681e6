#!/usr/bin/env bash
# Checks the game as a player installs it, from the release build (scripts/test.sh first): a staged
# `cmake --install --strip` and, with --package, the Debian package of the distribution build
# (`cmake --preset dist`, built here), clean under lintian, installed through apt-get (root or sudo;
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
DESTDIR=$stage cmake --install "$build" --prefix /usr --strip >/dev/null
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
[ "$(cd / && "$stage/usr/games/plinkora-leaderboard" --version)" = "plinkora-leaderboard $version" ] ||
  fail "plinkora-leaderboard --version is not $version"
[ -s "$stage/usr/share/man/man8/plinkora-leaderboard.8.gz" ] || fail "no manual page of the server"
[ -s "$stage/usr/lib/systemd/system/plinkora-leaderboard.service" ] || fail "no systemd unit of the server"
if command -v systemd-analyze >/dev/null; then
  sed "s|/usr/games/plinkora-leaderboard|$stage/usr/games/plinkora-leaderboard|" \
    "$stage/usr/lib/systemd/system/plinkora-leaderboard.service" >"$work/plinkora-leaderboard.service"
  systemd-analyze verify --man=no "$work/plinkora-leaderboard.service" 2>&1 | grep -v "^$" && fail "the unit does not verify" || true
fi
serve_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
(cd "$work" && exec "$stage/usr/games/plinkora-leaderboard" --listen "127.0.0.1:$serve_port" 2>"$work/server.log") &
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
for doc in copyright changelog.gz; do
  [ -s "$stage/usr/share/doc/plinkora/$doc" ] || fail "no $doc"
done
for page in en pl; do
  [ -s "$stage/usr/share/plinkora/data/privacy/$page.html" ] || fail "no privacy policy page ($page)"
done
for icon in icon_s icon_l; do
  [ -s "$stage/usr/share/plinkora/assets/notifications/$icon.png" ] || fail "no reminder icon $icon"
done

[ "${1:-}" = --package ] || exit 0

# The package is made from the distribution build: no checkout paths, Debian's hardening flags.
dist=build/dist
cmake --preset dist >/dev/null
cmake --build "$dist" >/dev/null
rm -f "$dist"/plinkora_*.deb
(cd "$dist" && cpack -G DEB >/dev/null)
deb=$(echo "$dist"/plinkora_*.deb)
[ -f "$deb" ] || fail "cpack made no package"
lintian --fail-on error,warning "$deb" || fail "lintian reports errors or warnings"
echo "lintian: no error, no warning"
depends=$(dpkg-deb --field "$deb" Depends)
recommends=$(dpkg-deb --field "$deb" Recommends)
echo "Depends: $depends"
echo "Recommends: $recommends"
[[ $depends == *libsdl2-2.0-0* && $depends == *libsdl2-mixer* && $depends == *libavformat* &&
  $depends == *fonts-noto-core* ]] || fail "the package's dependencies miss the libraries or the fonts"
[[ $depends != *libavdevice* && $recommends == *libavdevice* ]] || fail "libavdevice must be recommended only"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/games/plinkora >"$work/packaged-binary"
# Read whole before matching: a grep that stops early would fail the pipe.
dynamic=$(readelf -d "$work/packaged-binary")
segments=$(readelf -lh "$work/packaged-binary")
symbols=$(nm -D "$work/packaged-binary")
[[ $dynamic == *BIND_NOW* ]] || fail "the packaged binary is not linked with -z now"
[[ $segments == *GNU_RELRO* ]] || fail "the packaged binary has no RELRO"
[[ $segments == *"DYN ("* ]] || fail "the packaged binary is not position-independent"
[[ $symbols == *__stack_chk_fail* ]] || fail "the packaged binary has no stack protector"
[[ $symbols == *_chk@* ]] || fail "the packaged binary has no fortified calls"
! grep -q "$(pwd)" "$work/packaged-binary" || fail "the packaged binary holds a path of the checkout"
echo "the packaged binary: PIE, full RELRO, stack protector, fortified calls, no checkout path"

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "./$deb" >/dev/null
trap 'cleanup; DEBIAN_FRONTEND=noninteractive $sudo apt-get remove -y -qq plinkora >/dev/null' EXIT
play /usr/games/plinkora packaged
[ "$(cd / && /usr/games/plinkora-leaderboard --version)" = "plinkora-leaderboard $version" ] ||
  fail "the package's plinkora-leaderboard is not $version"
[ -s /usr/lib/systemd/system/plinkora-leaderboard.service ] || fail "the package has no unit of the server"
[[ $depends == *libsqlite3* && $depends == *libpq5* ]] || fail "the package does not depend on SQLite and libpq"

# The menu entry's command, in a window.
command=$(sed -n 's/^Exec=//p' "/usr/share/applications/$app.desktop")
# A desktop session has /usr/games on its PATH (root's has not).
(cd / && PATH=$PATH:/usr/games XDG_DATA_HOME=$work/xdg XDG_CONFIG_HOME=$work/config xvfb-run -a -s "-screen 0 1080x1920x24" \
  env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy $command --frames 120 --time-api "" \
  --screenshot "$work/window.png") || fail "the menu command ($command) did not run in a window"
[ -s "$work/window.png" ] || fail "the window gave no screenshot"
echo "packaged: the menu command ran in a window"
