#!/usr/bin/env bash
# Runs clang-tidy (checks in .clang-tidy) over the program's own sources. Warnings fail the run
# only in CI (CI=true), so a local run reports and carries on. Usage: scripts/tidy.sh [BUILD_DIR]
#
# The sources are read one unit per library, as the unity builds compile them: from a tree of its
# own in BUILD_DIR/tidy (default build/tidy), configured with the normal tree's flags and never
# built. clang-tidy spends most of its time matching its checks against the declarations of the
# standard and system headers, which one unit per source file had it do for each of 167 files,
# four times the CPU of this (about 300 CPU-seconds against 75). Findings still name the source
# file and line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
tree=$build/tidy
if ! command -v run-clang-tidy >/dev/null; then
  echo "tidy: run-clang-tidy is missing (apt-get install clang-tidy)" >&2
  exit 1
fi
out=$(mktemp)
trap 'rm -f "$out" "$out.kept"' EXIT
mkdir -p "$tree"
# clang-tidy takes its checks from the .clang-tidy nearest the file it reads, and the unity sources
# are in the tree, which may be anywhere.
cp "$root/.clang-tidy" "$tree/.clang-tidy"
if ! cmake -S "$root" -B "$tree" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_UNITY_BUILD=ON \
     -DCMAKE_UNITY_BUILD_BATCH_SIZE=0 -DSALSPURA_TESTS=OFF -DSALSPURA_BENCH=OFF >"$out" 2>&1; then
  cat "$out"
  echo "tidy: configuring $tree failed"
  exit 1
fi
# Tests, benchmarks and fuzz targets are left out: they are not what users run. What is read: the
# unity sources and the files compiled one by one (the window port), all of this checkout's.
status=0
layers='(app|audio|base|cells|effects|images|platform|ports|screen|snake|tools)'
run-clang-tidy -quiet -j"$(nproc)" -p "$tree" -header-filter="^$root/$layers/" \
  "^$tree/.*/Unity/" "^$root/$layers/" >"$out" 2>&1 || status=$?
# A unity source includes .cpp files, which bugprone-suspicious-include reports in it; that is
# CMake's doing, not the code's, and dropped with its notes. The same check still reports such an
# include in a source of ours (not the unity file: clang-tidy names the file the include is in).
sed 's/\x1b\[[0-9;]*m//g' "$out" | awk -v tree="$tree/" '
  /^[^ ].*:[0-9]+:[0-9]+: (warning|error): / {
    drop = index($0, tree) == 1 && /\[bugprone-suspicious-include\]$/
  }
  !drop' |
  grep -v -E '^(clang-tidy|[0-9]+ warnings? generated|Suppressed|Use -header-filter|Enabled checks|Running clang-tidy)' >"$out.kept" || true
cat "$out.kept"
found=$(grep -c -E '(warning|error): ' "$out.kept" || true)
if [ "$status" -ne 0 ]; then
  echo "tidy: clang-tidy could not check every file"
  exit "$status"
fi
if [ "$found" -ne 0 ]; then
  echo "tidy: $found findings"
  # Only CI treats findings as failures, so a local run reports and carries on.
  if [ "${CI:-}" = "true" ]; then exit 1; fi
  exit 0
fi
echo "tidy: clean"
