#!/usr/bin/env bash
# Checks the include rules of the layers: the engine (platform/) includes no game folder, and no game
# folder includes SDL, FFmpeg, curl or GLib, directly or through an engine header it includes.
set -euo pipefail
cd "$(dirname "$0")/.."

game_folders=(game feed create shop income comments ads ui audio services scene app)
backend='^[[:space:]]*#[[:space:]]*include[[:space:]]*<(SDL|libav|libsw|curl/|gio/|glib)'
status=0

game_pattern="$(IFS='|'; echo "${game_folders[*]}")"
if hits=$(grep -EnH "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($game_pattern)/" platform/*.h platform/*.cpp); then
  echo "platform/ includes game code:"
  echo "$hits"
  status=1
fi

for folder in "${game_folders[@]}"; do
  [ "$folder" = app ] && continue  # the front end opens the window
  [ -d "$folder" ] || continue
  files=$(find "$folder" -name '*.h' -o -name '*.cpp')
  [ -n "$files" ] || continue
  if hits=$(grep -EnH "$backend" $files); then
    echo "$folder/ includes a backend header:"
    echo "$hits"
    status=1
  fi
  for header in $(grep -Eho '^[[:space:]]*#[[:space:]]*include[[:space:]]*"platform/[^"]+"' $files |
                  sed -E 's/.*"(platform\/[^"]+)".*/\1/' | sort -u); do
    if [ -f "$header" ] && grep -Eq "$backend" "$header"; then
      echo "$folder/ includes $header, which includes a backend header"
      status=1
    fi
  done
done

[ "$status" -eq 0 ] && echo "layers: ok"
exit "$status"
