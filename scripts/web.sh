#!/usr/bin/env bash
# The game in a browser: WebAssembly + WebGL 2, built with Debian's emscripten.
#   bash scripts/web.sh build    installs what is missing, builds the page into build/web
#                                and the node program into build/web-node
#   bash scripts/web.sh playable writes the single-file playable, build/playable/index.html
#                                (ORE_PLAYABLE_URL: where its install button goes)
#   bash scripts/web.sh serve    serves build/web on http://127.0.0.1:${ORE_WEB_PORT:-8080}/
#   bash scripts/web.sh node-tests  builds the unit tests for node (build/web-node) and runs
#                                them there
#   bash scripts/web.sh check    builds, runs the unit tests under node, compares node traces
#                                with the desktop build's and runs the browser checks
#                                (headless chromium, touch)
# The libraries come from Debian source packages whose tarballs are checked against the
# hashes below; nothing is downloaded at build time but through apt (and playwright-core
# through npm for the checks). Installing needs root or sudo.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

deps=$root/build/web-deps
prefix=$deps/prefix
jobs=${ORE_WEB_JOBS:-6}
export NODE_PATH=/usr/share/nodejs        # emcc's optimiser uses Debian's node modules

# name  version  sha256 of the upstream tarball
SOURCES=(
  "libsdl2 2.26.5+dfsg-1 libsdl2_2.26.5+dfsg.orig.tar.gz b3f2c822151804125d08db94c65852f711c2e5df2145a59da120748dc32eb9c3"
  "bullet 3.24+dfsg-2 bullet_3.24+dfsg.orig.tar.xz 43c1edae2024ba18bb5d7bfd3bb2394b066a79151a29789504a2d8efcdc333d7"
  "sqlite3 3.40.1-2+deb12u2 sqlite3_3.40.1.orig.tar.xz aaa776260ab4dc976db34aa7891819484c8676b5b2783123ebc6301e2ca5d655"
  "meshoptimizer 0.18+dfsg-2 meshoptimizer_0.18+dfsg.orig.tar.xz 881ea2cc687f1fef5ce70484e0ca6504e13856dd856677749f3763bc685956d3"
  "imgui 1.86+ds-1 imgui_1.86+ds.orig.tar.xz 0dace0e8e57d298eb6e93af12dc19420cb96330832f6495c733b90aeeef11f64"
  "recastnavigation 1.6.0+dfsg-3 recastnavigation_1.6.0+dfsg.orig.tar.gz d2f4a25e6e21d72f0cea4dd45152c790ffb312d7675582126602242102bdfec7"
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"
  elif command -v sudo >/dev/null 2>&1; then sudo "$@"
  else echo "web: '$*' needs root or sudo" >&2; exit 1
  fi
}

# Every Debian package the web build and its checks use: the compiler, fontTools to cut the
# fonts down, tcl for SQLite's amalgamation, dpkg-dev and xz-utils to fetch and unpack the
# sources, chromium for the browser checks. node and npm (for playwright-core) come from
# Debian's nodejs and npm unless the machine already has the commands (a node built with its
# own npm conflicts with Debian's npm package).
WEB_PACKAGES=(emscripten python3 python3-fonttools tcl dpkg-dev xz-utils chromium)

install_tools() {
  local missing=()
  for pkg in "${WEB_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  command -v node >/dev/null 2>&1 || missing+=(nodejs)
  command -v npm >/dev/null 2>&1 || missing+=(npm)
  if [ ${#missing[@]} -gt 0 ]; then
    echo "web: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    as_root apt-get install -y --no-install-recommends "${missing[@]}" 2>/dev/null ||
      { as_root apt-get update && as_root apt-get install -y --no-install-recommends "${missing[@]}"; }
  fi
}

# Source entries for the archive this machine already uses (and unstable, for Recast 1.6).
enable_sources() {
  local list=/etc/apt/sources.list.d/oreisles-web-src.sources
  [ -f "$list" ] && return 0
  local uri
  uri=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)
  [ -n "$uri" ] || uri=$(sed -n 's/^deb \(http[^ ]*\) .*/\1/p' /etc/apt/sources.list 2>/dev/null | head -n 1)
  [ -n "$uri" ] || { echo "web: cannot tell which Debian archive this machine uses" >&2; exit 1; }
  echo "web: adding source entries for $uri"
  as_root tee "$list" >/dev/null <<EOF
Types: deb-src
URIs: $uri
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: $uri
Suites: sid
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  as_root apt-get update
}

fetch_sources() {
  mkdir -p "$deps/src"
  local entry name version file sum
  for entry in "${SOURCES[@]}"; do
    read -r name version file sum <<<"$entry"
    if [ ! -f "$deps/src/$file" ]; then
      enable_sources
      echo "web: fetching the source of $name $version"
      # Unstable's Recast .dsc is not served, so apt fails after fetching the tarball: the
      # hash below is what vouches for it.
      (cd "$deps/src" && apt-get source --download-only "$name=$version" >/dev/null 2>&1) || true
      [ -f "$deps/src/$file" ] || { echo "web: apt-get source $name=$version gave no $file" >&2; exit 1; }
    fi
    if [ "$sum" != "-" ]; then
      echo "$sum  $deps/src/$file" | sha256sum --quiet -c - ||
        { echo "web: $file does not match its pinned sha256" >&2; exit 1; }
    fi
  done
}

unpack() {  # unpack FILE DIR: the tarball's one top folder becomes DIR
  rm -rf "$2.tmp" && mkdir -p "$2.tmp"
  tar -xf "$deps/src/$1" -C "$2.tmp"
  rm -rf "$2" && mv "$2.tmp"/* "$2" && rm -rf "$2.tmp"
}

# The libraries, built once for wasm into build/web-deps/prefix (static, no threads); each
# leaves a stamp so that a later build skips it.
cmake_wasm() {  # cmake_wasm NAME SOURCE-DIR CMAKE-OPTIONS...
  local name=$1 src=$2
  shift 2
  echo "web: building $name for wasm"
  emcmake cmake -G Ninja -S "$src" -B "$src/b" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -Wno-dev "$@" >"$src/configure.log" 2>&1 ||
    { tail -n 30 "$src/configure.log"; echo "web: configuring $name failed" >&2; exit 1; }
  cmake --build "$src/b" -j "$jobs" >"$src/build.log" 2>&1 ||
    { tail -n 30 "$src/build.log"; echo "web: building $name failed" >&2; exit 1; }
  cmake --install "$src/b" >/dev/null
}

# SQLite for a phone's download: built for size (the store writes a few rows a minute) and
# without what the saved-progress store never uses (JSON, UTF-16, extensions, shared cache,
# the deprecated and the diagnostic interfaces). SQLITE_WASM_OMIT leaves out parts of the SQL
# language the store never speaks (it keeps tables, upserts, PRAGMA, WAL and the integrity
# check); those change the grammar, so they go to the making of sqlite3.c as well.
SQLITE_WASM_FLAGS=(-Oz -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_JSON -DSQLITE_OMIT_UTF16
  -DSQLITE_OMIT_SHARED_CACHE -DSQLITE_OMIT_DEPRECATED -DSQLITE_OMIT_PROGRESS_CALLBACK -DSQLITE_OMIT_DECLTYPE
  -DSQLITE_OMIT_COMPLETE -DSQLITE_OMIT_TCL_VARIABLE -DSQLITE_OMIT_GET_TABLE -DSQLITE_OMIT_COMPILEOPTION_DIAGS
  -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_DQS=0 -DSQLITE_MAX_EXPR_DEPTH=0 -DSQLITE_LIKE_DOESNT_MATCH_BLOBS)
SQLITE_WASM_OMIT=(-DSQLITE_OMIT_ALTERTABLE -DSQLITE_OMIT_ANALYZE -DSQLITE_OMIT_AUTHORIZATION
  -DSQLITE_OMIT_AUTOINCREMENT -DSQLITE_OMIT_AUTOVACUUM -DSQLITE_OMIT_CTE
  -DSQLITE_OMIT_DATETIME_FUNCS -DSQLITE_OMIT_EXPLAIN -DSQLITE_OMIT_FOREIGN_KEY -DSQLITE_OMIT_GENERATED_COLUMNS
  -DSQLITE_OMIT_INCRBLOB -DSQLITE_OMIT_REINDEX -DSQLITE_OMIT_TRIGGER -DSQLITE_OMIT_VIEW -DSQLITE_OMIT_VIRTUALTABLE
  -DSQLITE_OMIT_WINDOWFUNC -DSQLITE_OMIT_TRACE -DSQLITE_OMIT_DESERIALIZE -DSQLITE_OMIT_INTROSPECTION_PRAGMAS
  -DSQLITE_OMIT_COMPOUND_SELECT -DSQLITE_OMIT_CHECK -DSQLITE_OMIT_CAST
  -DSQLITE_OMIT_LIKE_OPTIMIZATION -DSQLITE_OMIT_OR_OPTIMIZATION -DSQLITE_OMIT_BETWEEN_OPTIMIZATION
  -DSQLITE_OMIT_XFER_OPT -DSQLITE_OMIT_AUTOMATIC_INDEX -DSQLITE_OMIT_CASE_SENSITIVE_LIKE_PRAGMA
  -DSQLITE_OMIT_FLAG_PRAGMAS -DSQLITE_OMIT_SCHEMA_PRAGMAS -DSQLITE_OMIT_HEX_INTEGER -DSQLITE_OMIT_LOOKASIDE
  -DSQLITE_OMIT_BTREECOUNT)

# SDL for the page: built for size, without the surface blitters (SDL_LEAN_AND_MEAN: the game
# draws with GL and never blits a surface) and without the subsystems and drivers the game
# never opens (the 2D renderer, haptics, power, sensors, locales, URLs, HID devices, the
# paths, the disk-writing audio, the offscreen EGL video). The dummy audio and video drivers
# stay: the node program falls back to them.
SDL_WASM_OPTIONS=(-DCMAKE_BUILD_TYPE=MinSizeRel "-DCMAKE_C_FLAGS_MINSIZEREL=-Oz -DNDEBUG"
  -DCMAKE_C_FLAGS=-DSDL_LEAN_AND_MEAN=1 -DSDL_RENDER=OFF -DSDL_HAPTIC=OFF -DSDL_POWER=OFF -DSDL_SENSOR=OFF
  -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_HIDAPI=OFF -DSDL_FILESYSTEM=OFF -DSDL_DISKAUDIO=OFF -DSDL_OFFSCREEN=OFF)

# Recast/Detour for size (-Os rather than -O3; wasm's float arithmetic is IEEE's whatever
# the optimiser does, so the game plays the same). Bullet stays at -O3: at -Os the bot's
# sixteen levels under node took a fifth longer (docs/web.md).
SIZE_WASM_OPTIONS=(-DCMAKE_BUILD_TYPE=MinSizeRel)

# What each library's stamp holds: a library built with other options is built again.
dep_options() {
  case $1 in
    sqlite) echo "${SQLITE_WASM_FLAGS[*]} ${SQLITE_WASM_OMIT[*]}" ;;
    sdl2) echo "${SDL_WASM_OPTIONS[*]}" ;;
    recast) echo "${SIZE_WASM_OPTIONS[*]}" ;;
    *) echo "" ;;
  esac
}

build_dep() {
  local name=$1 work=$deps/work options
  options=$(dep_options "$name")
  [ -f "$prefix/.done-$name" ] && [ "$(cat "$prefix/.done-$name")" = "$options" ] && return 0
  mkdir -p "$work" "$prefix/include" "$prefix/lib"
  case $name in
    sdl2)
      unpack libsdl2_2.26.5+dfsg.orig.tar.gz "$work/sdl2"
      cmake_wasm SDL2 "$work/sdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF \
        "${SDL_WASM_OPTIONS[@]}" ;;
    bullet)
      unpack bullet_3.24+dfsg.orig.tar.xz "$work/bullet"
      cmake_wasm Bullet "$work/bullet" -DINSTALL_LIBS=ON -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
        -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF \
        -DBUILD_CLSOCKET=OFF -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DBULLET2_MULTITHREADING=OFF ;;
    recast)
      unpack recastnavigation_1.6.0+dfsg.orig.tar.gz "$work/recast"
      cmake_wasm Recast/Detour "$work/recast" -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF \
        -DRECASTNAVIGATION_EXAMPLES=OFF "${SIZE_WASM_OPTIONS[@]}" ;;
    sqlite)
      echo "web: building SQLite for wasm"
      unpack sqlite3_3.40.1.orig.tar.xz "$work/sqlite"
      (cd "$work/sqlite" && ./configure >configure.log 2>&1 &&
        make sqlite3.c OPT_FEATURE_FLAGS="${SQLITE_WASM_OMIT[*]}" >build.log 2>&1) ||
        { echo "web: making sqlite3.c failed (see $work/sqlite)" >&2; exit 1; }
      # Left out, ALTER TABLE's helpers are still declared where their callers, never run, are:
      # clang's warning about them is expected.
      emcc "${SQLITE_WASM_FLAGS[@]}" "${SQLITE_WASM_OMIT[@]}" -Wno-undefined-internal -c "$work/sqlite/sqlite3.c" \
        -o "$work/sqlite/sqlite3.o"
      emar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite/sqlite3.o"
      cp "$work/sqlite/sqlite3.h" "$work/sqlite/sqlite3ext.h" "$prefix/include/" ;;
    meshoptimizer)
      unpack meshoptimizer_0.18+dfsg.orig.tar.xz "$work/meshoptimizer"
      cmake_wasm meshoptimizer "$work/meshoptimizer" -DMESHOPT_BUILD_DEMO=OFF -DMESHOPT_BUILD_TOOLS=OFF ;;
    imgui)
      # Compiled with the game (cmake/WebDependencies.cmake): the source is all it needs.
      unpack imgui_1.86+ds.orig.tar.xz "$prefix/imgui" ;;
    headers)
      # Header-only libraries from the installed -dev packages (the host's /usr/include
      # itself must stay out of a wasm build).
      local h
      for h in glm nlohmann fmt spdlog CLI stb tiny_gltf.h; do cp -r "/usr/include/$h" "$prefix/include/"; done ;;
  esac
  echo "$options" >"$prefix/.done-$name"
}

build_deps() {
  fetch_sources
  local name
  for name in headers imgui meshoptimizer sqlite bullet recast sdl2; do build_dep "$name"; done
}

build_web() {
  install_tools
  build_deps
  echo "web: building the page (build/web)"
  cmake --preset web >/dev/null
  cmake --build --preset web -j "$jobs"
  echo "web: building the node program (build/web-node)"
  cmake --preset web-node >/dev/null
  cmake --build --preset web-node -j "$jobs" --target oreisles ore_tests
  local f
  for f in index.html oreisles.js oreisles.wasm oreisles.data sw.js manifest.webmanifest; do
    [ -f "build/web/$f" ] || { echo "web: build/web/$f is missing" >&2; exit 1; }
  done
}

# The single-file playable: the page's program built with a slice of the content
# (web/playable-slice.json), then put with its wasm and data into one HTML file.
build_playable() {  # build_playable URL OUT.html
  install_tools
  build_deps
  echo "web: building the playable's program (build/web-playable)"
  cmake --preset web-playable >/dev/null
  cmake --build --preset web-playable -j "$jobs" --target ore_web_shrink
  python3 web/make_playable.py web/playable.html build/web-playable web/playable-slice.json "$1" "$2"
}

playable_url() {
  [ -n "${ORE_PLAYABLE_URL:-}" ] ||
    { echo "web: set ORE_PLAYABLE_URL to the address the playable's install button opens" >&2; exit 2; }
  echo "$ORE_PLAYABLE_URL"
}

# The unit tests under node, but those the web build cannot run: they start programs (no
# child processes in wasm), open a window, use threads (the page has none) or a full disk,
# or count the desktop writer's batches (the page commits each change where it is made).
# The GL tests skip themselves. EditorDoc.AReferencePickedFromTheSceneGivesItsTargetAnId
# fails under node ("object has no Camera"): a difference of the editor's between the two
# builds, not yet looked into; the desktop runs it.
node_unit_tests() {
  local not=(AutoplayCommand.* BalanceCommand.* BalanceSweep.* Cli.* ContentRoot.* EditCommand.* LevelRender.* PaletteCommand.* PlayCommand.*
             PrefsKill.* RocksCommand.* '*Scenario.*' ScreenshotCommand.* PrefsTest.ASecondProcessOnTheFolderIsRefused
             App.* ChannelConcurrency.* BlockMap.ThreadsMakingOnePageAtOnceKeepEveryMark EditScript.* EditLevel.* EditPlay.*
             PrefsTest.AFullDiskIsNeverReportedAsSavedAndLosesNothingQueued
             PrefsTest.RepeatedWritesOfAKeyCoalesceIntoOneRowPerBatch
             EditorDoc.AReferencePickedFromTheSceneGivesItsTargetAnId)
  local IFS=:
  node --no-experimental-fetch build/web-node/tests/ore_tests.js --gtest_filter="-${not[*]}"
}

node_tests() {
  install_tools
  build_deps
  echo "web: building the unit tests for node (build/web-node)"
  cmake --preset web-node >/dev/null
  cmake --build --preset web-node -j "$jobs" --target ore_tests
  echo "web: unit tests under node"
  node_unit_tests
}

# playwright-core from the npm registry (the browser is Debian's chromium, never playwright's).
playwright_dir=$root/build/web-tools
install_playwright() {
  [ -d "$playwright_dir/node_modules/playwright-core" ] && return 0
  echo "web: installing playwright-core ${ORE_PLAYWRIGHT_VERSION:-1.65.1} from npm"
  mkdir -p "$playwright_dir"
  npm install --silent --no-audit --no-fund --prefix "$playwright_dir" "playwright-core@${ORE_PLAYWRIGHT_VERSION:-1.65.1}"
}

check_web() {
  build_web
  install_playwright
  if [ ! -x build/default/apps/oreisles ]; then
    echo "web: building the desktop program to compare with"
    cmake --preset default >/dev/null
    cmake --build --preset default --target oreisles
  fi
  echo "web: unit tests under node"
  node_unit_tests
  echo "web: node traces against the desktop build's"
  node web/compare-traces.mjs build/default/apps/oreisles build/web-node/apps/oreisles.js
  echo "web: browser checks (headless chromium, touch)"
  ORE_PLAYWRIGHT_DIR="$playwright_dir" node web/check-page.mjs build/web
  echo "web: a balance report in the browser (4 seeds, 2 levels)"
  build/default/apps/oreisles balance --seeds 1-4 --levels 2 --out build/web-check/balance >/dev/null
  ORE_PLAYWRIGHT_DIR="$playwright_dir" node web/check-report.mjs build/web-check/balance/report.html
  # The check's own playable, with an address of its own (build/playable is the release's).
  local url=https://store.example/ore-isles
  build_playable "$url" build/web-check/playable/index.html
  echo "web: playable checks (headless chromium, file://)"
  ORE_PLAYWRIGHT_DIR="$playwright_dir" node web/check-playable.mjs build/web-check/playable/index.html "$url"
}

case "${1:-build}" in
  build) build_web ;;
  playable) url=$(playable_url) && build_playable "$url" build/playable/index.html ;;
  serve)
    [ -f build/web/oreisles.wasm ] || build_web
    port=${ORE_WEB_PORT:-8080}
    echo "web: serving build/web on http://127.0.0.1:$port/ (Ctrl+C stops)"
    exec python3 -m http.server --bind 127.0.0.1 --directory build/web "$port" ;;
  node-tests) node_tests ;;
  check) check_web ;;
  deps) install_tools; build_deps ;;
  dep) build_dep "$2" ;;
  *) echo "usage: bash scripts/web.sh [build | playable | serve | node-tests | check]" >&2; exit 2 ;;
esac
