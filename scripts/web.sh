#!/usr/bin/env bash
# Builds the show for the browser into build-web/: index.html, salspura.js, salspura.wasm and
# data/ for the page, and salspura-record.js, the offline recorder for node. libmpg123 and
# kissfft are compiled with emcc from the Debian source packages of the versions installed
# here, fetched with apt through a private configuration into build-web/deps (kept for the next
# run), with web/mpg123-native-order.patch and web/kissfft-native-order.patch applied; where the
# installed version's source is not reachable, the release's version of it (said on screen and
# in deps/versions.txt). The pictures and music come from the native build's data (built when
# missing). Exit status 77: the sources cannot be fetched at all (the reason is printed and left
# in OUT/unavailable.txt).
# Needs the packages of `scripts/setup.sh test`: emscripten, nodejs, node-acorn, dpkg-dev, patch.
# Usage: scripts/web.sh [OUT]   (OUT defaults to build-web in the source folder; WEB_DATA=DIR
# takes the pictures and music from DIR instead of build/data; WEB_JOBS=N compiles N at a time;
# WEB_SOURCES_ONLY=1 fetches and unpacks the sources and stops)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$root/build-web}" && cd "${1:-$root/build-web}" && pwd)
jobs=${WEB_JOBS:-2}
deps=$out/deps
log=$out/build.log
: >"$log"
step() { printf 'web: %s\n' "$*"; }
fail() {
  echo "web: $1 failed; the last lines of $log:" >&2
  tail -n 30 "$log" >&2
  exit 1
}
for tool in emcc emcmake node dpkg-source; do
  command -v "$tool" >/dev/null || { echo "web: $tool is missing; run scripts/setup.sh test" >&2; exit 1; }
done
# emcc runs its JavaScript optimiser with node, which finds acorn through NODE_PATH.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# The sources of the very versions the native program links, so both decode the same way. A
# point release or security update may install a version whose source the mirror does not
# carry (the security suite's sources are often not reachable); then the release's own version
# of the same source package is taken, and said so. When neither can be fetched the web build
# cannot be made here: web.sh exits with 77 and leaves the reason in OUT/unavailable.txt, which
# the web tests read to report themselves skipped rather than failed.
. "$root/scripts/lib/debian-sources.sh"
binaries=(libmpg123-0 "$(dpkg-query -W -f='${Package}\n' 'libkissfft-float*' 2>/dev/null | head -n1)")
unavailable() {
  rm -f "$out/salspura-record.js" "$out/salspura.js" "$out/salspura.wasm"
  printf '%s\n' "$1" >"$out/unavailable.txt"
  echo "web: $1" >&2
  echo "web: the WebAssembly build cannot be made on this machine (exit 77: the web tests skip)" >&2
  exit 77
}
mkdir -p "$deps"
have_sources() { ls -d "$deps"/mpg123-*/ "$deps"/kissfft-*/ >/dev/null 2>&1; }
if ! have_sources; then
  step "fetching the Debian sources of libmpg123 and kissfft into $deps"
  debian_sources "$deps" "$log" "${binaries[@]}" || unavailable "$debian_sources_error"
  have_sources || fail "fetching the sources"
fi
rm -f "$out/unavailable.txt"
[ -f "$deps/versions.txt" ] && step "sources: $(paste -sd ';' "$deps/versions.txt" | sed 's/;/; /g')"
# WEB_SOURCES_ONLY=1 stops here (the source fallback's own test).
if [ -n "${WEB_SOURCES_ONLY:-}" ]; then exit 0; fi
mpg123=$(ls -d "$deps"/mpg123-*/ | head -n1)
# libmpg123's C decoder and kissfft's FFT with their sums in the order of Debian's amd64 builds
# (compiled with -ffast-math), so this build decodes the music to the native program's very
# samples and spectrum. Made for one source version each: on another a patch may not apply, and
# the spectrum then differs from the native one in its last bits (the WebAssembly tests say so).
native_order() {
  local dir=$1 patch_file=$root/web/$2
  [ -f "$dir/.native-order" ] && return 0
  # Tried first, so a patch that fits only in part leaves the source untouched.
  if patch -p1 -N --dry-run -d "$dir" <"$patch_file" >>"$log" 2>&1 &&
     patch -p1 -N -d "$dir" <"$patch_file" >>"$log" 2>&1; then
    touch "$dir/.native-order"
  else
    echo "web: web/$2 does not apply to $(basename "$dir"); the spectrum will not be the native" \
         "program's to the last bit" >&2
  fi
}
native_order "$mpg123" mpg123-native-order.patch
native_order "$(ls -d "$deps"/kissfft-*/ | head -n1)" kissfft-native-order.patch
if [ ! -f "$mpg123/src/config.h" ]; then
  step "configuring libmpg123 (generic C decoder)"
  # The host's configure is quick; a 32-bit wasm differs from it only in these sizes.
  (cd "$mpg123" && ./configure --with-cpu=generic_fpu --disable-shared --enable-static --disable-modules \
     --with-default-audio=dummy --with-audio=dummy >>"$log" 2>&1) || fail "configuring libmpg123"
  sed -i -e 's/^#define SIZEOF_LONG 8/#define SIZEOF_LONG 4/' -e 's/^#define SIZEOF_SIZE_T 8/#define SIZEOF_SIZE_T 4/' \
    -e 's/^#define SIZEOF_SSIZE_T 8/#define SIZEOF_SSIZE_T 4/' "$mpg123/src/config.h"
fi

# The pictures, textures and music of the native build (WEB_DATA names another data folder).
data=${WEB_DATA:-$root/build/data}
if [ ! -f "$data/dodozidi5.mp3" ] && [ -z "${WEB_DATA:-}" ]; then
  step "building the show's data natively (build/)"
  if [ ! -f "$root/build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >>"$log" 2>&1 || fail "configuring the native build"
  fi
  cmake --build "$root/build" --target salspura_assets -j"$jobs" >>"$log" 2>&1 || fail "building the data"
fi
[ -f "$data/dodozidi5.mp3" ] || { echo "web: $data holds no show data" >&2; exit 1; }

step "compiling with emcc (log: $log)"
emcmake cmake -S "$root/web" -B "$out/cmake" -DCMAKE_BUILD_TYPE=Release -DSALSPURA_DEPS="$deps" >>"$log" 2>&1 ||
  fail "configuring the WebAssembly build"
cmake --build "$out/cmake" -j"$jobs" >>"$log" 2>&1 || fail "compiling"

cp "$out/cmake/salspura-record.js" "$out/"
if [ -f "$out/cmake/salspura.js" ]; then
  cp "$out/cmake/salspura.js" "$out/cmake/salspura.wasm" "$out/"
  cp "$root"/web/index.html "$root"/web/salspura-page.js "$out/"
  mkdir -p "$out/data"
  cp "$data"/*.raw "$data"/dodozidi5.mp3 "$out/data/"
  weight=$(cat "$out"/index.html "$out"/salspura-page.js "$out"/salspura.js "$out"/salspura.wasm "$out"/data/* | wc -c)
  wasm=$(wc -c <"$out/salspura.wasm")
  step "page weight $((weight / 1024)) KiB (salspura.wasm $((wasm / 1024)) KiB)"
  step "serve it with: cd $out && python3 -m http.server 8000   then open http://localhost:8000/"
fi
step "recorder: node $out/salspura-record.js --record DIR --data $data [--frames A:B --keys ...]"

# For hosting: the page's decoding worker and service worker beside it, then web/site.js adds
# content-hashed copies, files.json, .gz and .br copies, the manifest and the icons (drawn by
# the native build's salspura_icons beside its data; WEB_ICONS=DIR names another folder).
if [ -f "$out/salspura.wasm" ]; then
  cp "$root"/web/salspura-decode.js "$root"/web/sw.js "$out/"
  icons=${WEB_ICONS:-$(dirname "$data")/icons}
  if [ ! -f "$icons/256x256/apps/salspura.png" ] && [ -z "${WEB_ICONS:-}" ] && [ -f "$(dirname "$data")/CMakeCache.txt" ]; then
    cmake --build "$(dirname "$data")" --target salspura_icons >>"$log" 2>&1 || echo "web: the icons were not drawn" >&2
  fi
  node "$root/web/site.js" "$out" "$icons" || fail "readying the site"
  step "for a static host: copy $out without deps/ and cmake/ (README: In the browser)"
fi
