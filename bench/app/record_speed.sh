#!/usr/bin/env bash
# Speed of the whole show recorded to cells (8,500 frames = 170 s of show), against real time.
# Usage: record_speed.sh DATA_DIR RUNS BINARY [BINARY...]
# Runs the binaries in turn RUNS times each (interleaved, so a busy machine slows all alike)
# and prints, per binary, the best and median wall time, CPU time, and times real time, then
# each binary's median against the first one's (give the old binary first). On a machine that
# others load, CPU time is the steadier figure; wall time is what a user waits.
set -euo pipefail
data=$1
runs=$2
shift 2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
declare -A walls cpus
for ((r = 0; r < runs; r++)); do
  for bin in "$@"; do
    /usr/bin/time -o "$out/time" -f "%e %U %S" "$bin" --record "$out/rec" --format cells --frames 0:8500 \
      --data "$data" >/dev/null 2>&1
    read -r wall user sys <"$out/time"
    walls[$bin]+="$wall "
    cpus[$bin]+="$(echo "$user + $sys" | bc) "
  done
done
first_wall=
first_cpu=
for bin in "$@"; do
  w=$(tr ' ' '\n' <<<"${walls[$bin]}" | grep . | sort -n)
  c=$(tr ' ' '\n' <<<"${cpus[$bin]}" | grep . | sort -n)
  best=$(head -1 <<<"$w")
  median=$(sed -n "$(((runs + 1) / 2))p" <<<"$w")
  cpu=$(sed -n "$(((runs + 1) / 2))p" <<<"$c")
  printf '%s\n  wall best %ss (%.0fx real time), median %ss (%.0fx); CPU median %ss (%.0fx)\n' \
    "$bin" "$best" "$(echo "170 / $best" | bc -l)" "$median" "$(echo "170 / $median" | bc -l)" "$cpu" \
    "$(echo "170 / $cpu" | bc -l)"
  if [[ -z $first_wall ]]; then
    first_wall=$median
    first_cpu=$cpu
  else
    printf '  against the first: %.2fx faster by median wall, %.2fx by median CPU\n' \
      "$(echo "$first_wall / $median" | bc -l)" "$(echo "$first_cpu / $cpu" | bc -l)"
  fi
done
