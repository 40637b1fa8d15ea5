#!/usr/bin/env bash
# Sets up, builds and runs every test: in a normal build, an AddressSanitizer +
# UndefinedBehaviorSanitizer build, and a ThreadSanitizer build of the threaded parts, plus the
# linter. What compiling needs is installed first; then the rest of the packages come in while
# the three trees compile at once (the sanitizer trees at a lower priority). The normal tests run
# once their tree and the packages are in, the sanitizer tests as soon as theirs is, beside them,
# and the linter beside both, lowest of all. Last, alone on the machine, the wall-clock (timing)
# tests. Every part runs even when another failed; the exit status is non-zero when any failed.
# Build output goes to build-logs/; the normal tests' output to the screen, the other parts'
# after it, each whole.
#
# scripts/test.sh --quick: the inner loop. Builds build/ incrementally and runs the unit tests
# only (ctest -L unit); no sanitizer half, no linter.
# scripts/test.sh --label L: the same build, then only the tests labelled L (see cmake/Testing.cmake).
#
# SALSPURA_CCACHE=1 compiles through ccache (installed by hand), worth it only from a filled cache.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=full label=""
case "${1:-}" in
  "") ;;
  --quick) mode=label label=unit ;;
  --label)
    [ -n "${2:-}" ] || { echo "test.sh: --label needs a label (unit, e2e, x11, pulse, timing, web, fuzz, golden)" >&2; exit 2; }
    mode=label label=$2 ;;
  -h|--help) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "test.sh: unknown argument '$1' (--quick, --label LABEL or nothing)" >&2; exit 2 ;;
esac
# What compiling needs first; the rest of the set-up comes in beside the compilers (below).
"$root/scripts/setup.sh" "$([ "$mode" = full ] && echo build || echo test)"
jobs=$(nproc)
mkdir -p "$root/build-logs"

# ccache compiles for the trees only when asked (SALSPURA_CCACHE=1, with ccache installed): on an
# empty cache, which every new machine and so every CI run has, each compile is a miss that runs
# the preprocessor once more and hashes and stores the result, about a fifth more CPU for nothing.
# It pays where trees are made anew from a filled cache (second clones, worktrees); an existing
# tree builds incrementally without it. A tree keeps the launcher it was configured with.
launcher=()
if [ "${SALSPURA_CCACHE:-0}" = 1 ] && command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Paths relative to the source folder, so a second clone or worktree hits the same entries.
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
  # The test programs' precompiled header (tests/CMakeLists.txt) is cached only with these.
  export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
fi

# Ninja runs the builds when installed (scripts/setup.sh build installs it): make spends about 18
# CPU-seconds finding nothing to do in the normal tree and starts a process of its own per file,
# which every tree, the package, web and Windows builds included, pays again. Only a new tree
# takes it: CMake keeps the generator a tree was made with.
if [ -z "${CMAKE_GENERATOR:-}" ] && command -v ninja >/dev/null; then export CMAKE_GENERATOR=Ninja; fi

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

# Wall-clock bounds, measured with nothing else running beside them. Nothing of ours, that is: on
# a shared machine a neighbour can still take the processor for a moment (the sound test's click
# track then comes out broken up, seen once in a few dozen runs with the machine otherwise idle),
# so a failed one is run up to twice more; a real slowdown fails all three.
timing_tests() {
  local dir=$1 status=0
  [ -n "$(ctest --test-dir "$dir" -N -L '^timing$' | grep -E '^ +Test +#')" ] || return 0
  ctest --test-dir "$dir" --output-on-failure -j1 --timeout 240 -L '^timing$' --repeat until-pass:3 ||
    { status=$?; failed_outputs "$dir"; }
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

# gold links the test trees' programs in a third of the CPU of the default linker (about 0.08
# against 0.2 CPU-seconds a test program, of which each tree links about a hundred). What ships is
# linked by scripts/package.sh, as before.
link_options=()
if command -v ld.gold >/dev/null; then link_options=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=gold); fi
normal_options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DSALSPURA_BENCH=ON "${link_options[@]}")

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

normal=0 sanitized=0 tidy=0 timing=0 threads=0 setup=0
# The sanitizers' usual -O1, with line tables for their stack traces: about half the compiler
# time of -O2 -g. The arithmetic flags stay, so the recordings are the same bytes.
quick_flags=("-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG")
# The sanitizer trees read the pictures and music the normal tree generates (the same sources
# give the same bytes) rather than drawing and synthesising them again under the sanitizers;
# they need them only to run their tests, so all three trees compile at once.
data_options=(-DSALSPURA_DATA_DIR="$root/build/data" -DSALSPURA_GENERATE_DATA=OFF)
sanitized_options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DSALSPURA_SANITIZE=ON -DSALSPURA_BENCH=OFF
  "${quick_flags[@]}" "${data_options[@]}" "${link_options[@]}")
tsan_tests='^(DecodeAheadTest|CellsWriterTest|DeviceAudioTest|MusicPlayerTest|MusicPlayerOnRealMusic)\.'

# Each part that runs beside the others writes its output to build-logs/NAME.out and its status to
# build-logs/NAME.status; the outputs are shown once all have ended. Parts at a lower priority give
# way to the normal tree, whose tests are the longest chain.
background() {
  local name=$1 nice=$2; shift 2
  (
    renice -n "$nice" -p "$BASHPID" >/dev/null
    status=0
    timed "$name" "$@" >"$root/build-logs/$name.out" 2>&1 || status=$?
    echo $status >"$root/build-logs/$name.status"
  ) &
}
part_status() { cat "$root/build-logs/$1.status" 2>/dev/null || echo 1; }
# Waits (polling, since the parts are not children of one another) for a part to end.
wait_for_part() { while [ ! -f "$root/build-logs/$1.status" ]; do sleep 2; done; }
parts=(setup sanitized thread-sanitized tidy normal-built)
for part in "${parts[@]}"; do rm -f "$root/build-logs/$part".{out,status}; done

# The rest of the packages (terminals, X, sound, browsers, the web and Windows tool chains)
# download and unpack while the trees compile: none of the compilers needs them.
background setup 0 "$root/scripts/setup.sh" test

# ASan + UBSan over everything; its tests start as soon as it and the packages are in, beside the
# normal tests (they wait on terminals, windows and servers far more than they compute).
sanitized_part() {
  build_tree sanitized "$root/build-asan" "${sanitized_options[@]}" || return 1
  wait_for_part setup
  [ "$(part_status setup)" -eq 0 ] || { echo "== the packages are missing; sanitized tests not run"; return 1; }
  wait_for_part normal-built
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    timed "sanitized tests" test_tree sanitized "$root/build-asan"
}
background sanitized 10 sanitized_part

# ThreadSanitizer, for the code that runs on threads of its own: the decoder reading ahead, the
# cells writer, the audio device's callback and the music player around it. Only their test
# programs are built.
thread_sanitized_part() {
  local targets=(decode_ahead_test cells_writer_test device_audio_test music_player_test)
  build_tree thread-sanitized "$root/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSALSPURA_THREAD_SANITIZE=ON -DSALSPURA_BENCH=OFF "${quick_flags[@]}" "${data_options[@]}" \
    "${link_options[@]}" || return 1
  wait_for_part setup
  wait_for_part normal-built
  echo "== testing thread-sanitized"
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 timed "thread-sanitized tests" \
    ctest --test-dir "$root/build-tsan" --output-on-failure -j"$jobs" --timeout 240 -R "$tsan_tests"
}
background thread-sanitized 10 thread_sanitized_part

timed "normal build" build_tree normal "$root/build" "${normal_options[@]}" || normal=$?
# Tells the sanitizer parts whether the data they read is coming (a failed normal build leaves
# them to fail on its absence, which the normal part reports first).
echo $normal >"$root/build-logs/normal-built.status"
wait_for_part setup
setup=$(part_status setup)
cat "$root/build-logs/setup.out"
if [ $normal -eq 0 ] && [ "$setup" -eq 0 ]; then
  # Configured again now that the whole set-up is in: the web tests need emcc and node found.
  cmake -S "$root" -B "$root/build" >>"$root/build-logs/normal-build.log" 2>&1 || normal=$?
  # The linter reads the normal build's compile commands; it fails the run only in CI.
  background tidy 15 "$root/scripts/tidy.sh" "$root/build"
  [ $normal -ne 0 ] || timed "normal tests" test_tree normal "$root/build" || normal=$?
elif [ $normal -eq 0 ]; then
  normal=1
fi
wait
for part in sanitized thread-sanitized tidy; do
  if [ -f "$root/build-logs/$part.out" ]; then cat "$root/build-logs/$part.out"; fi
done
sanitized=$(part_status sanitized)
threads=$(part_status thread-sanitized)
if [ -f "$root/build-logs/tidy.status" ]; then tidy=$(part_status tidy); elif [ $normal -eq 0 ]; then tidy=1; fi
# Last, alone on the machine (also when other normal tests failed).
if [ "$(part_status normal-built)" -eq 0 ] && [ "$setup" -eq 0 ]; then
  echo "== the timing tests, one at a time"
  timed "timing tests" timing_tests "$root/build" || timing=$?
fi

if [ "$setup" -ne 0 ] || [ $normal -ne 0 ] || [ "$sanitized" -ne 0 ] || [ "$tidy" -ne 0 ] || [ $timing -ne 0 ] || [ "$threads" -ne 0 ]; then
  echo "== test command FAILED (setup: $setup, normal: $normal, sanitized: $sanitized, thread-sanitized: $threads, tidy: $tidy, timing: $timing)"
  exit 1
fi
echo "== test command passed"
