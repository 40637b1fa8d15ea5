#!/usr/bin/env bash
# Builds the Debian packages build-package/salspura_VERSION-REV_ARCH.deb (the programs) and
# salspura-data_VERSION-REV_all.deb (the generated pictures and music), and checks them with
# lintian. Fails on lintian errors.
# A build tree of its own without tests and benchmarks: cpack builds everything in it first.
# The compiler and linker flags are Debian's (dpkg-buildflags, with every hardening feature),
# and SOURCE_DATE_EPOCH is the last commit's time, so two builds of one commit give the same
# bytes. Extra arguments go to the configure step, e.g. -DCMAKE_CXX_COMPILER_LAUNCHER=ccache.
# BUILD=DIR builds somewhere else than build-package.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-"$root/build-package"}
"$root/scripts/setup.sh"
if ! command -v lintian >/dev/null; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  echo "Installing: lintian"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends lintian
fi

# The time of the sources: the last commit, or the changelog's date outside a git checkout.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null ||
    date -d "$(sed -n 's/^ -- .*>  //p' "$root/dist/changelog" | head -n1)" +%s)
fi
export SOURCE_DATE_EPOCH

# Debian's flags for a package (stack protector, FORTIFY, PIE, relro and -z now), with the
# source folder's path mapped away. cmake takes CFLAGS, CXXFLAGS and LDFLAGS from the
# environment; CPPFLAGS it does not read, so they go with the compiler flags.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(cd "$root" && dpkg-buildflags --export=sh)"
export CFLAGS="$CFLAGS $CPPFLAGS" CXXFLAGS="$CXXFLAGS $CPPFLAGS"

# The flags are read when the tree is first configured: start afresh so they always apply. A tree
# built once and never edited: each library compiles as one unit (see the top CMakeLists.txt).
rm -rf "$build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSALSPURA_TESTS=OFF -DSALSPURA_BENCH=OFF \
  -DSALSPURA_GAMES_LAYOUT=ON -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=0 "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
(cd "$build" && cpack -G DEB)
mapfile -t debs < <(find "$build" -maxdepth 1 -name '*.deb' | sort)
echo "== lintian ${debs[*]}"
lintian --info --display-info "${debs[@]}"
printf 'Package: %s\n' "${debs[@]}"
