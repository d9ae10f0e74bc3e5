#!/usr/bin/env bash
# The nightly-sized run: the autoplay bot plays all sixteen levels headless from an empty
# store with synthesised touches only (as a player's finger: `--input touch`); it passes when the bot finishes them all (one line per level) and the saved level
# counter is back at 1. Takes about 15 s of wall time on a developer machine (plus the
# build).
#   bash scripts/nightly.sh [extra `oreisles play` arguments, e.g. --frame-dt 0.05]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
cmake --preset default >/dev/null
cmake --build --preset default --target oreisles
data=$(mktemp -d "${TMPDIR:-/tmp}/oreisles-nightly-XXXXXX")
log="$data/autoplay.log"
trap 'rm -rf "$data"' EXIT
start=$(date +%s)
status=0
./build/default/apps/oreisles play --headless --autoplay --input touch --levels 16 --data-dir "$data" "$@" >"$log" || status=$?
grep -v '^info: ' "$log" || true
echo "nightly: $(( $(date +%s) - start )) s of wall time"
if [ "$status" -ne 0 ]; then
  echo "nightly: the bot did not finish (exit $status)" >&2
  exit 1
fi
if [ "$(grep -c '^level ' "$log")" -ne 16 ] || ! grep -q 'saved LEVEL 1$' "$log"; then
  echo "nightly: expected sixteen level lines and LEVEL 1 saved after the sixteenth level" >&2
  exit 1
fi
echo "nightly: passed"
