#!/usr/bin/env bash
# Installs the Debian 12 packages one of the project's commands needs (run as root, or with sudo
# available). `setup.sh run`: building and running the show. `setup.sh build`: that plus what
# compiling the test programs needs (GoogleTest, Benchmark, clang for the fuzz targets, Ninja), so
# the test command can compile while the rest comes in. `setup.sh test`: all that plus what the
# tests drive (real terminals, X, sound server, validators, the web and Windows tool chains). Does
# nothing when all is there. apt's own output goes to build-logs/setup.log; the screen gets one line
# per step.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
profile=${1:-run}

# console-setup-linux is read only while building (its 8x8 console font is compiled in); the
# program needs it no more than it needs the compiler.
run_packages=(
  build-essential cmake pkg-config
  libsdl2-dev libmpg123-dev libkissfft-dev libmp3lame-dev libpng-dev zlib1g-dev
  console-setup-linux libchafa-dev
)
# What the test trees compile with: the test and benchmark libraries, clang for the fuzz targets
# and Ninja.
build_packages=(
  clang git ninja-build googletest libgtest-dev libgmock-dev libbenchmark-dev
)
# Everything below is driven by a test: the linter, tmux and X terminals
# for the real-terminal tests, Xvfb plus the X core fonts the window's message box draws with,
# a sound server with a null sink, the tools that look at pictures, sound and video, the
# package checkers (lintian; hardening-check from devscripts), and MinGW-w64 with Wine for the
# Windows build and its checks (xdotool answers the window's box), and the clients people
# watch the telnet server with (telnet, nc).
test_packages=(
  clang-tidy
  tmux ffmpeg xvfb xauth xfonts-base x11-utils xterm kitty telnet netcat-openbsd
  pulseaudio pulseaudio-utils sox libsox-fmt-mp3 ansilove imagemagick
  desktop-file-utils appstream lintian devscripts
  emscripten nodejs node-acorn chromium dpkg-dev patch
  g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64 zip unzip xdotool
)

case "$profile" in
  run) packages=("${run_packages[@]}") ;;
  build) packages=("${run_packages[@]}" "${build_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${build_packages[@]}" "${test_packages[@]}") ;;
  *) echo "setup.sh: unknown profile '$profile' (run, build or test)" >&2; exit 2 ;;
esac
# npm comes with some builds of nodejs (which then refuse Debian's npm package).
if [ "$profile" = test ] && ! command -v npm >/dev/null; then packages+=(npm); fi

# The web page test drives Chromium through puppeteer-core, pinned by tests/web/package-lock.json
# (never a downloaded browser: the test uses /usr/bin/chromium).
web_test_modules() {
  [ "$profile" = test ] || return 0
  [ -d "$root/tests/web/node_modules/puppeteer-core" ] && return 0
  printf 'setup: installing the web test modules (npm ci in tests/web)\n'
  mkdir -p "$root/build-logs"
  (cd "$root/tests/web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund) >>"$root/build-logs/setup.log" 2>&1 || {
    echo "setup: npm ci in tests/web failed; see $root/build-logs/setup.log" >&2
    exit 1
  }
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  web_test_modules
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
mkdir -p "$root/build-logs"
log="$root/build-logs/setup.log"
step() { printf 'setup: %s\n' "$*"; }
fail() {
  echo "setup: $1 failed; the last lines of $log:" >&2
  tail -n 20 "$log" >&2
  exit 1
}

step "updating the package lists (log: $log)"
$sudo apt-get update >>"$log" 2>&1 || fail "apt-get update"
step "installing ${#missing[@]} packages: ${missing[*]}"
# Unpacking without a sync after every file: a fresh test machine takes some 800 packages, and
# the syncs are most of dpkg's time. (A crash mid-install is repaired by running this again.)
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends \
  -o Dpkg::Options::=--force-unsafe-io "${missing[@]}" >>"$log" 2>&1 ||
  fail "apt-get install"

# A package that installed but left a command out would only show much later, as a failing test.
still=()
for p in "${missing[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || still+=("$p")
done
if [ ${#still[@]} -ne 0 ]; then
  echo "setup: still missing after install: ${still[*]}" >&2
  exit 1
fi
web_test_modules
step "done"
