#!/usr/bin/env bash
# Sets up, builds and runs every test twice: a normal build and an AddressSanitizer +
# UndefinedBehaviorSanitizer build. Both halves always run; the exit status is non-zero when
# either failed. Build output goes to build-logs/; test output to the screen.
#
# scripts/test.sh --quick: the inner loop. Builds build/ incrementally and runs the unit tests
# only (ctest -L unit); no sanitizer half, no linter.
# scripts/test.sh --label L: the same build, then only the tests labelled L (see cmake/Testing.cmake).
#
# ccache, when installed, compiles for both trees (scripts/setup.sh test installs it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=full label=""
case "${1:-}" in
  "") ;;
  --quick) mode=label label=unit ;;
  --label)
    [ -n "${2:-}" ] || { echo "test.sh: --label needs a label (unit, e2e, x11, pulse, timing, web, fuzz, golden)" >&2; exit 2; }
    mode=label label=$2 ;;
  -h|--help) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "test.sh: unknown argument '$1' (--quick, --label LABEL or nothing)" >&2; exit 2 ;;
esac
"$root/scripts/setup.sh" test
jobs=$(nproc)
mkdir -p "$root/build-logs"

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Paths relative to the source folder, so a second clone or worktree hits the same entries.
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
fi

build_tree() {
  local name=$1 dir=$2; shift 2
  local log="$root/build-logs/$name-build.log"
  echo "== building $name in $dir (log: $log)"
  if ! cmake -S "$root" -B "$dir" -DSALSPURA_TESTS=ON "${launcher[@]}" "$@" >"$log" 2>&1 ||
     ! cmake --build "$dir" -j"$jobs" >>"$log" 2>&1; then
    tail -n 40 "$log"
    echo "== $name: build failed"
    return 1
  fi
}

# Each failed test's own output once more, at the end where a log's tail shows it (at most 40
# lines a test, from ctest's log of the last run).
failed_outputs() {
  local dir=$1 log="$1/Testing/Temporary/LastTest.log" name
  [ -f "$dir/Testing/Temporary/LastTestsFailed.log" ] && [ -f "$log" ] || return 0
  while IFS=: read -r _ name; do
    echo "== $name failed; its output:"
    awk -v name="$name" '
      index($0, "Test: " name) && substr($0, length($0) - length(name) + 1) == name { mine = 1 }
      mine && printing && /<end of output>$/ { sub(/<end of output>$/, ""); if ($0 != "") print; exit }
      mine && printing { print }
      mine && /^Output:/ { printing = 1; getline }' "$log" | tail -n 40
  done <"$dir/Testing/Temporary/LastTestsFailed.log"
}

run_suite() {
  local name=$1 dir=$2; shift 2
  build_tree "$name" "$dir" "$@" || return 1
  echo "== testing $name"
  local status=0
  ctest --test-dir "$dir" --output-on-failure -j"$jobs" --timeout 240 -LE '^timing$' || { status=$?; failed_outputs "$dir"; }
  # Wall-clock bounds are measured with nothing else running beside them.
  if [ -n "$(ctest --test-dir "$dir" -N -L '^timing$' | grep -E '^ +Test +#')" ]; then
    echo "== $name: the timing tests, one at a time"
    ctest --test-dir "$dir" --output-on-failure -j1 --timeout 240 -L '^timing$' || { status=$?; failed_outputs "$dir"; }
  fi
  return $status
}

timed() {
  local name=$1; shift
  local start=$SECONDS status=0
  "$@" || status=$?
  local took=$((SECONDS - start))
  printf '== %s: %s in %dm%02ds\n' "$name" "$([ $status -eq 0 ] && echo passed || echo FAILED)" $((took / 60)) $((took % 60))
  return $status
}

normal_options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DSALSPURA_BENCH=ON)

if [ "$mode" = label ]; then
  labelled() {
    build_tree normal "$root/build" "${normal_options[@]}" || return 1
    echo "== testing the tests labelled $label"
    ctest --test-dir "$root/build" --output-on-failure -j"$jobs" --timeout 240 -L "^$label\$"
  }
  status=0
  timed "$label tests" labelled || status=$?
  exit $status
fi

normal=0 sanitized=0 tidy=0
timed normal run_suite normal "$root/build" "${normal_options[@]}" || normal=$?
# The linter reads the normal build's compile commands; it fails the run only in CI.
timed tidy "$root/scripts/tidy.sh" "$root/build" || tidy=$?
# The sanitizer tree reads the pictures and music the normal tree generated (the same sources
# give the same bytes) rather than drawing and synthesising them again under the sanitizers.
shared_data=()
if [ -f "$root/build/data/dodozidi5.mp3" ]; then
  shared_data=(-DSALSPURA_DATA_DIR="$root/build/data" -DSALSPURA_GENERATE_DATA=OFF)
else
  shared_data=(-DSALSPURA_DATA_DIR="$root/build-asan/data" -DSALSPURA_GENERATE_DATA=ON)
fi
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  timed sanitized run_suite sanitized "$root/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSALSPURA_SANITIZE=ON -DSALSPURA_BENCH=OFF "${shared_data[@]}" || sanitized=$?

if [ $normal -ne 0 ] || [ $sanitized -ne 0 ] || [ $tidy -ne 0 ]; then
  echo "== test command FAILED (normal: $normal, sanitized: $sanitized, tidy: $tidy)"
  exit 1
fi
echo "== test command passed"
