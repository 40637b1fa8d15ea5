#!/usr/bin/env bash
# Sets up, builds and runs every test twice: a normal build and an AddressSanitizer +
# UndefinedBehaviorSanitizer build. In order: the normal build; the normal tests, with the linter
# and the sanitizer build beside them at a lower priority; the sanitizer tests; last, alone, the
# wall-clock (timing) tests. Every part runs even when another failed; the exit status is
# non-zero when any failed. Build output goes to build-logs/; test output to the screen.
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

# build_tree NAME DIR [configure options]: configures and builds DIR; with targets=(...) set,
# only those.
targets=()
build_tree() {
  local name=$1 dir=$2; shift 2
  local log="$root/build-logs/$name-build.log"
  local only=()
  [ ${#targets[@]} -eq 0 ] || only=(--target "${targets[@]}")
  echo "== building $name in $dir (log: $log)"
  if ! cmake -S "$root" -B "$dir" -DSALSPURA_TESTS=ON "${launcher[@]}" "$@" >"$log" 2>&1 ||
     ! cmake --build "$dir" -j"$jobs" "${only[@]}" >>"$log" 2>&1; then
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

# The tests of one tree, all but the wall-clock ones.
test_tree() {
  local name=$1 dir=$2 status=0
  echo "== testing $name"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs" --timeout 240 -LE '^timing$' || { status=$?; failed_outputs "$dir"; }
  return $status
}

# Wall-clock bounds, measured with nothing else running beside them.
timing_tests() {
  local dir=$1 status=0
  [ -n "$(ctest --test-dir "$dir" -N -L '^timing$' | grep -E '^ +Test +#')" ] || return 0
  ctest --test-dir "$dir" --output-on-failure -j1 --timeout 240 -L '^timing$' || { status=$?; failed_outputs "$dir"; }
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

normal=0 sanitized=0 tidy=0 timing=0 threads=0 normal_built=0
# The sanitizers' usual -O1, with line tables for their stack traces: about half the compiler
# time of -O2 -g. The arithmetic flags stay, so the recordings are the same bytes.
quick_flags=("-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG")
timed "normal build" build_tree normal "$root/build" "${normal_options[@]}" || normal=$?
[ $normal -ne 0 ] || normal_built=1
# The sanitizer trees read the pictures and music the normal tree generated (the same sources
# give the same bytes) rather than drawing and synthesising them again under the sanitizers.
if [ -f "$root/build/data/dodozidi5.mp3" ]; then
  data_options=(-DSALSPURA_DATA_DIR="$root/build/data" -DSALSPURA_GENERATE_DATA=OFF)
else
  data_options=(-DSALSPURA_DATA_DIR="$root/build-asan/data" -DSALSPURA_GENERATE_DATA=ON)
fi
sanitized_options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DSALSPURA_SANITIZE=ON -DSALSPURA_BENCH=OFF
  "${quick_flags[@]}" "${data_options[@]}")

# Many of the normal tests wait on terminals, windows, servers and sleeping children, leaving the
# cores idle: the linter and the sanitizer build run beside them, at a lower priority so the tests
# keep the CPU they ask for. Each writes its output and status to build-logs/, read once the
# tests end.
background() {
  local name=$1; shift
  (
    renice -n 10 -p "$BASHPID" >/dev/null
    status=0
    timed "$name" "$@" >"$root/build-logs/$name.out" 2>&1 || status=$?
    echo $status >"$root/build-logs/$name.status"
  ) &
}
rm -f "$root"/build-logs/{tidy,sanitized-build,thread-sanitized-build}.{out,status}
if [ $normal -eq 0 ]; then
  # The linter reads the normal build's compile commands; it fails the run only in CI.
  background tidy "$root/scripts/tidy.sh" "$root/build"
fi
background sanitized-build build_tree sanitized "$root/build-asan" "${sanitized_options[@]}"
# ThreadSanitizer, for the code that runs on threads of its own: the decoder reading ahead, the
# cells writer, the audio device's callback and the music player around it. Only their test
# programs are built.
tsan_tests='^(DecodeAheadTest|CellsWriterTest|DeviceAudioTest|MusicPlayerTest|MusicPlayerOnRealMusic)\.'
targets=(decode_ahead_test cells_writer_test device_audio_test music_player_test)
# Without the normal tree's data it reads what the sanitizer tree generates (its tests run
# after both builds).
background thread-sanitized-build build_tree thread-sanitized "$root/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSALSPURA_THREAD_SANITIZE=ON -DSALSPURA_BENCH=OFF "${quick_flags[@]}" "${data_options[0]}" -DSALSPURA_GENERATE_DATA=OFF
targets=()
if [ $normal -eq 0 ]; then
  timed "normal tests" test_tree normal "$root/build" || normal=$?
fi
wait
for part in tidy sanitized-build thread-sanitized-build; do
  if [ -f "$root/build-logs/$part.out" ]; then cat "$root/build-logs/$part.out"; fi
done
if [ $normal -eq 0 ]; then tidy=$(cat "$root/build-logs/tidy.status" 2>/dev/null || echo 1); fi
sanitized=$(cat "$root/build-logs/sanitized-build.status" 2>/dev/null || echo 1)
if [ "$sanitized" -eq 0 ]; then
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    timed "sanitized tests" test_tree sanitized "$root/build-asan" || sanitized=$?
fi
threads=$(cat "$root/build-logs/thread-sanitized-build.status" 2>/dev/null || echo 1)
if [ "$threads" -eq 0 ]; then
  echo "== testing thread-sanitized"
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 timed "thread-sanitized tests" \
    ctest --test-dir "$root/build-tsan" --output-on-failure -j"$jobs" --timeout 240 -R "$tsan_tests" || threads=$?
fi
# Last, alone on the machine (also when other normal tests failed).
if [ $normal_built -eq 1 ]; then
  echo "== the timing tests, one at a time"
  timed "timing tests" timing_tests "$root/build" || timing=$?
fi

if [ $normal -ne 0 ] || [ $sanitized -ne 0 ] || [ $tidy -ne 0 ] || [ $timing -ne 0 ] || [ $threads -ne 0 ]; then
  echo "== test command FAILED (normal: $normal, sanitized: $sanitized, thread-sanitized: $threads, tidy: $tidy, timing: $timing)"
  exit 1
fi
echo "== test command passed"
