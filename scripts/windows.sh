#!/usr/bin/env bash
# Cross-builds the show for 64-bit Windows into build-windows/ with Debian's MinGW-w64 (gcc, the
# posix thread model): salspura.exe and rawconv.exe, statically linked, and the zip
# salspura-VERSION-windows-x64.zip with the data folder and a README.txt. SDL2, libmpg123 (its
# generic C decoder), kissfft, libpng and zlib are compiled from the Debian source packages of the
# versions installed here, fetched with apt through a private configuration into
# build-windows/deps (kept for the next run), as scripts/web.sh does. The pictures and music come
# from the native build's data (built when missing).
# Needs the packages of `scripts/setup.sh test`: g++-mingw-w64-x86-64-posix, mingw-w64-tools,
# dpkg-dev, patch, zip (and wine to run the result).
# Usage: scripts/windows.sh [OUT]   (OUT defaults to build-windows in the source folder;
# WINDOWS_DATA=DIR takes the pictures and music from DIR instead of build/data; WINDOWS_JOBS=N
# compiles N at a time; WINDOWS_SOURCES_ONLY=1 fetches and unpacks the sources and stops)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$root/build-windows}" && cd "${1:-$root/build-windows}" && pwd)
jobs=${WINDOWS_JOBS:-2}
deps=$out/deps
log=$out/build.log
: >"$log"
step() { printf 'windows: %s\n' "$*"; }
fail() {
  echo "windows: $1 failed; the last lines of $log:" >&2
  tail -n 30 "$log" >&2
  exit 1
}
for tool in x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-g++-posix dpkg-source patch zip cmake; do
  command -v "$tool" >/dev/null || { echo "windows: $tool is missing; run scripts/setup.sh test" >&2; exit 1; }
done

# The sources of the very versions the native program links, so both decode the same way; where
# the installed version's source is not reachable, the release's version of it (listed in
# deps/versions.txt). When neither can be fetched the Windows build cannot be made here: exit 77
# with the reason, which the Windows checks report as skipped.
. "$root/scripts/lib/debian-sources.sh"
libs=(libsdl2-2.0-0 libmpg123-0 "$(dpkg-query -W -f='${Package}\n' 'libkissfft-float*' 2>/dev/null | head -n1)" libpng16-16 zlib1g)
have_all() { ls -d "$deps"/libsdl2-*/ "$deps"/mpg123-*/ "$deps"/kissfft-*/ "$deps"/libpng1.6-*/ "$deps"/zlib-*/ >/dev/null 2>&1; }
mkdir -p "$deps"
if ! have_all; then
  step "fetching the Debian sources of SDL2, libmpg123, kissfft, libpng and zlib into $deps"
  if ! debian_sources "$deps" "$log" "${libs[@]}"; then
    echo "windows: $debian_sources_error" >&2
    echo "windows: the Windows build cannot be made on this machine (exit 77: its checks skip)" >&2
    exit 77
  fi
  have_all || fail "fetching the sources"
fi
[ -f "$deps/versions.txt" ] && step "sources: $(paste -sd ';' "$deps/versions.txt" | sed 's/;/; /g')"
# WINDOWS_SOURCES_ONLY=1 stops here.
if [ -n "${WINDOWS_SOURCES_ONLY:-}" ]; then exit 0; fi
step "sources ready"

# With SALSPURA_CCACHE=1 ccache serves the cross compiler as it serves the native one (see
# scripts/test.sh: on an empty cache it only costs).
launcher=()
if [ "${SALSPURA_CCACHE:-0}" = 1 ] && command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
prefix=$out/prefix
toolchain=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/MinGW64.cmake" -DSALSPURA_WINDOWS_PREFIX="$prefix")

# SDL2: only what the window and the sound use (video with its renderers, audio, events,
# threads, timers), static, without its tests, at -O2 as Debian builds it; built once and
# installed into $prefix.
if [ ! -f "$prefix/lib/libSDL2.a" ]; then
  step "building SDL2 (video, render, audio, events) for Windows"
  sdl=$(ls -d "$deps"/libsdl2-*/ | head -n1)
  started=$(date +%s)
  off=()
  for sub in JOYSTICK HAPTIC HIDAPI POWER SENSOR LOCALE MISC FILESYSTEM; do off+=(-DSDL_$sub=OFF); done
  cmake -S "$sdl" -B "$out/sdl2" "${toolchain[@]}" "${launcher[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF \
    -DSDL_VULKAN=OFF -DSDL_OPENGLES=OFF -DSDL_XINPUT=OFF -DSDL_DISKAUDIO=OFF "${off[@]}" >>"$log" 2>&1 ||
    fail "configuring SDL2"
  nice -n 10 cmake --build "$out/sdl2" -j"$jobs" >>"$log" 2>&1 || fail "building SDL2"
  cmake --install "$out/sdl2" >>"$log" 2>&1 || fail "installing SDL2"
  step "SDL2 built in $(($(date +%s) - started)) s"
fi

# libmpg123's C decoder and kissfft's FFT with their sums in the order of Debian's amd64 builds,
# as the web build has them (web/*-native-order.patch), so the recorder decodes the music to the
# native program's very samples and spectrum.
native_order() {
  local dir=$1 patch_file=$root/web/$2
  [ -f "$dir/.native-order" ] && return 0
  if patch -p1 -N --dry-run -d "$dir" <"$patch_file" >>"$log" 2>&1 &&
     patch -p1 -N -d "$dir" <"$patch_file" >>"$log" 2>&1; then
    touch "$dir/.native-order"
  else
    echo "windows: web/$2 does not apply to $(basename "$dir"); the spectrum will not be the native" \
         "program's to the last bit" >&2
  fi
}
mpg123=$(ls -d "$deps"/mpg123-*/ | head -n1)
native_order "$mpg123" mpg123-native-order.patch
native_order "$(ls -d "$deps"/kissfft-*/ | head -n1)" kissfft-native-order.patch
if [ ! -f "$mpg123/src/config.h" ] || [ ! -f "$mpg123/src/libmpg123/mpg123.h" ]; then
  step "configuring libmpg123 for Windows (generic C decoder)"
  (cd "$mpg123" && ./configure --host=x86_64-w64-mingw32 CC=x86_64-w64-mingw32-gcc-posix --with-cpu=generic_fpu \
     --disable-shared --enable-static --disable-modules \
     --with-default-audio=dummy --with-audio=dummy >>"$log" 2>&1) || fail "configuring libmpg123"
fi

# The pictures, textures and music of the native build (WINDOWS_DATA names another data folder).
data=${WINDOWS_DATA:-$root/build/data}
if [ ! -f "$data/dodozidi5.mp3" ] && [ -z "${WINDOWS_DATA:-}" ]; then
  step "building the show's data natively (build/)"
  if [ ! -f "$root/build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >>"$log" 2>&1 || fail "configuring the native build"
  fi
  cmake --build "$root/build" --target salspura_assets -j"$jobs" >>"$log" 2>&1 || fail "building the data"
fi
[ -f "$data/dodozidi5.mp3" ] || { echo "windows: $data holds no show data" >&2; exit 1; }

step "compiling the show with MinGW-w64 (log: $log)"
cmake -S "$root/windows" -B "$out/cmake" "${toolchain[@]}" "${launcher[@]}" -DCMAKE_BUILD_TYPE=Release \
  -DSALSPURA_DEPS="$deps" -DCMAKE_PREFIX_PATH="$prefix" >>"$log" 2>&1 || fail "configuring the Windows build"
nice -n 10 cmake --build "$out/cmake" -j"$jobs" >>"$log" 2>&1 || fail "compiling"

version=$(sed -n 's/^project(salspura VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
name=salspura-$version-windows-x64
stage=$out/$name
rm -rf "$stage" "$out/$name.zip"
mkdir -p "$stage/data"
x86_64-w64-mingw32-strip -o "$stage/salspura.exe" "$out/cmake/salspura.exe"
x86_64-w64-mingw32-strip -o "$stage/rawconv.exe" "$out/cmake/rawconv.exe"
cp "$data"/*.raw "$data"/dodozidi5.mp3 "$stage/data/"
sed "s/@VERSION@/$version/" "$root/platform/windows/README.txt.in" | sed 's/$/\r/' >"$stage/README.txt"
(cd "$out" && zip -q -r -9 "$name.zip" "$name") || fail "zipping"
cp "$out/cmake/salspura.exe" "$out/cmake/rawconv.exe" "$out/"
step "$out/$name.zip: $(($(wc -c <"$out/$name.zip") / 1024)) KiB"
step "run: wine $out/salspura.exe --data $data   (or unzip it on Windows)"
