#!/usr/bin/env bash
# Runs clang-tidy (checks in .clang-tidy) over the program's own sources, using the compile
# commands of a configured build folder (default build/). Warnings fail the run only in CI
# (CI=true), so a local run reports and carries on. Usage: scripts/tidy.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
if ! command -v run-clang-tidy >/dev/null; then
  echo "tidy: run-clang-tidy is missing (apt-get install clang-tidy)" >&2
  exit 1
fi
if [ ! -f "$build/compile_commands.json" ]; then
  echo "tidy: $build/compile_commands.json is missing; configure that build first" >&2
  exit 1
fi
out=$(mktemp)
trap 'rm -f "$out"' EXIT
# Tests, benchmarks and fuzz targets are left out: they are not what users run.
status=0
# The headers reported are this checkout's own (not build/'s or another checkout's).
layers='(app|audio|base|cells|effects|images|platform|ports|screen|snake|tools)'
run-clang-tidy -quiet -j"$(nproc)" -p "$build" -header-filter="^$root/$layers/" \
  "$root/$layers/" >"$out" 2>&1 || status=$?
grep -v -E '^(clang-tidy|[0-9]+ warnings? generated|Suppressed|Use -header-filter|Enabled checks|Running clang-tidy)' "$out" || true
found=$(grep -c -E '(warning|error): ' "$out" || true)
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
