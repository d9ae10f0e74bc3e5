#!/usr/bin/env bash
# Installs what is missing, builds the game and plays it. On a machine without a display
# the autoplay bot plays it headless (and says so): all sixteen levels unless --levels is
# given, from a fresh store unless --data-dir is given (your own saved game is not
# touched). Extra arguments go to `oreisles play`.
#   bash scripts/play.sh [--autoplay] [--levels N] ...
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target oreisles
args=("$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play: no display found; the autoplay bot plays headless" >&2
  args=(--headless --autoplay "${args[@]}")
  case " ${args[*]} " in *" --levels "*|*" --levels="*) ;; *) args+=(--levels 16) ;; esac
  case " ${args[*]} " in
    *" --data-dir "*|*" --data-dir="*) ;;
    *)
      data=$(mktemp -d "${TMPDIR:-/tmp}/oreisles-autoplay-XXXXXX")
      trap 'rm -rf "$data"' EXIT
      args+=(--data-dir "$data")
      ;;
  esac
  ./build/default/apps/oreisles play "${args[@]}"
  exit
fi
exec ./build/default/apps/oreisles play "${args[@]}"
