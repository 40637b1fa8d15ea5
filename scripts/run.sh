#!/usr/bin/env bash
# Sets up, builds and runs the show in this terminal. Extra arguments go to the program,
# e.g. scripts/run.sh 0 x --mute, or scripts/run.sh --display window.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" run
mkdir -p "$root/build-logs"
echo "run: configuring (log: build-logs/run-build.log)"
# The show alone: the tests and benchmarks are the test command's business.
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSALSPURA_TESTS=OFF -DSALSPURA_BENCH=OFF >"$root/build-logs/run-build.log" 2>&1 ||
  { tail -n 30 "$root/build-logs/run-build.log" >&2; exit 1; }
echo "run: building the show and its pictures and music"
cmake --build "$root/build" --target salspura salspura_assets -j"$(nproc)" >>"$root/build-logs/run-build.log" 2>&1 ||
  { tail -n 30 "$root/build-logs/run-build.log" >&2; exit 1; }
exec "$root/build/app/salspura" --data "$root/build/data" "$@"
