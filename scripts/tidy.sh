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
extra=()
if [ "${CI:-}" = "true" ]; then extra=(-warnings-as-errors='*'); fi
# Tests, benchmarks and fuzz targets are left out: they are not what users run.
run-clang-tidy -quiet -j"$(nproc)" -p "$build" "${extra[@]}" \
  "$root/(app|audio|cells|effects|images|platform|screen|snake|tools)/" 2>&1 |
  grep -v -E '^(clang-tidy|[0-9]+ warnings? generated|Suppressed|Use -header-filter|Enabled checks|Running clang-tidy)' || true
status=${PIPESTATUS[0]}
if [ "$status" -ne 0 ]; then
  echo "tidy: clang-tidy reported problems"
  exit "$status"
fi
echo "tidy: clean"
