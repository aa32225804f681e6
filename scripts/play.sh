#!/usr/bin/env bash
# Builds the game (installing what it needs) and starts it in a window. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target plinkora
exec build/release/plinkora "$@"
