#!/usr/bin/env bash
# Installs what is missing, builds the optimised preset and runs every test.
#   bash scripts/test.sh            (from anywhere)
# ORE_WERROR=ON turns warnings into errors (CI sets it).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/setup.sh
cmake --preset default -DORE_WERROR="${ORE_WERROR:-OFF}" -DORE_BUILD_TESTS=ON -DORE_BUILD_BENCH=ON >/dev/null
cmake --build --preset default
ctest --preset default
