#!/usr/bin/env bash
# Builds the Debian package build-package/salspura_VERSION_amd64.deb (the install tree under
# /usr, dependencies read from the binaries) and checks it with lintian. Fails on lintian errors.
# A build tree of its own without tests and benchmarks: cpack builds everything in it first.
# Extra arguments go to the configure step, e.g. -DCMAKE_CXX_COMPILER_LAUNCHER=ccache.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-package"
"$root/scripts/setup.sh"
if ! command -v lintian >/dev/null; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  echo "Installing: lintian"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends lintian
fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSALSPURA_TESTS=OFF -DSALSPURA_BENCH=OFF -DSALSPURA_GAMES_LAYOUT=ON "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
(cd "$build" && cpack -G DEB)
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
deb="$build/salspura_${version}_$(dpkg --print-architecture).deb"
echo "== lintian $deb"
lintian --info --display-info "$deb"
echo "Package: $deb"
