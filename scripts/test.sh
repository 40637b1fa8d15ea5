#!/usr/bin/env bash
# Sets up, builds and runs every test twice: a normal build and an AddressSanitizer +
# UndefinedBehaviorSanitizer build. Both halves always run; the exit status is non-zero when
# either failed. Build output goes to build-logs/; test output to the screen.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" test
jobs=$(nproc)
mkdir -p "$root/build-logs"

run_suite() {
  local name=$1 dir=$2; shift 2
  local log="$root/build-logs/$name-build.log"
  echo "== building $name in $dir (log: $log)"
  if ! cmake -S "$root" -B "$dir" -DSALSPURA_TESTS=ON "$@" >"$log" 2>&1 ||
     ! cmake --build "$dir" -j"$jobs" >>"$log" 2>&1; then
    tail -n 40 "$log"
    echo "== $name: build failed"
    return 1
  fi
  echo "== testing $name"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs" --timeout 240
}

timed() {
  local name=$1; shift
  local start=$SECONDS status=0
  "$@" || status=$?
  local took=$((SECONDS - start))
  printf '== %s: %s in %dm%02ds\n' "$name" "$([ $status -eq 0 ] && echo passed || echo FAILED)" $((took / 60)) $((took % 60))
  return $status
}

normal=0 sanitized=0 tidy=0
timed normal run_suite normal "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSALSPURA_BENCH=ON || normal=$?
# The linter reads the normal build's compile commands; it fails the run only in CI.
timed tidy "$root/scripts/tidy.sh" "$root/build" || tidy=$?
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  timed sanitized run_suite sanitized "$root/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSALSPURA_SANITIZE=ON -DSALSPURA_BENCH=OFF || sanitized=$?

if [ $normal -ne 0 ] || [ $sanitized -ne 0 ] || [ $tidy -ne 0 ]; then
  echo "== test command FAILED (normal: $normal, sanitized: $sanitized, tidy: $tidy)"
  exit 1
fi
echo "== test command passed"
