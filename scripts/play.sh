#!/usr/bin/env bash
# Installs what is missing, builds the game and plays it. On a machine without a display
# the game runs headless (and says so). Extra arguments go to `oreisles play`.
#   bash scripts/play.sh [--autoplay] [--levels N] ...
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target oreisles
args=("$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play: no display found; running headless" >&2
  args=(--headless "${args[@]}")
fi
exec ./build/default/apps/oreisles play "${args[@]}"
