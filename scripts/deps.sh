#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test, when any is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang clang-format libclang-rt-14-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev libfontconfig-dev
  libcurl4-openssl-dev libcpp-httplib-dev ca-certificates
  nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  ffmpeg libavcodec-dev libavformat-dev libswscale-dev libavutil-dev
  libavdevice-dev libx264-dev
  fonts-noto-core fonts-dejavu-core fonts-noto-color-emoji xvfb xauth xdotool
  dpkg-dev file desktop-file-utils appstream groff-base lintian binutils
  libglib2.0-dev dbus python3
  libsqlite3-dev libpq-dev libssl-dev postgresql wrk
  python3-matplotlib
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
