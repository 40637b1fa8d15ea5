#!/usr/bin/env bash
# The program draws png and xb frames and its window with no console font installed: the font is
# compiled in. The console font folder is hidden behind an empty one in a mount namespace of
# this test's own (root, or an unprivileged user namespace); the frames must equal those made
# with the folder in place, byte for byte, and the window must run to the show's end.
# Skips (77) where no private mount namespace can be made.
# Usage: no_font_file_test.sh PROGRAM DATA_DIR
set -uo pipefail
program=${1:?usage: no_font_file_test.sh PROGRAM DATA_DIR}
data=${2:?usage: no_font_file_test.sh PROGRAM DATA_DIR}
fonts=/usr/share/consolefonts
scratch=$(mktemp -d "${TMPDIR:-/tmp}/salspura-nofont-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/empty"

if [ "$(id -u)" -eq 0 ]; then unshare_args=(--mount); else unshare_args=(--mount --map-root-user); fi
# Runs its arguments with the font folder hidden.
hidden() {
  unshare "${unshare_args[@]}" sh -c 'mount --bind "$0" "$1" && shift && exec "$@"' \
    "$scratch/empty" "$fonts" "$@"
}
if [ -d "$fonts" ] && ! hidden true >/dev/null 2>&1; then
  echo "SKIP: no private mount namespace here (unshare --mount failed)"
  exit 77
fi

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$program" --record "$scratch/with" --frames 1000:1040 --format png,xb --data "$data" >/dev/null ||
  fail "recording with the font folder in place failed"
if [ -d "$fonts" ]; then
  shown=$(hidden ls -A "$fonts" | wc -l)
  [ "$shown" -eq 0 ] || fail "the font folder was not hidden ($shown entries)"
  out=$(hidden "$program" --record "$scratch/without" --frames 1000:1040 --format png,xb --data "$data" 2>&1)
else
  out=$("$program" --record "$scratch/without" --frames 1000:1040 --format png,xb --data "$data" 2>&1)
fi
status=$?
[ $status -eq 0 ] || fail "recording without the font file exited $status: $out"
diff -r "$scratch/with" "$scratch/without" >/dev/null || fail "frames drawn without the font file differ"
[ "$(ls "$scratch/without" | grep -c '\.png$')" -eq 40 ] && [ "$(ls "$scratch/without" | grep -c '\.xb$')" -eq 40 ] ||
  fail "not 40 png and 40 xb frames without the font file"

# The window: from beat 556 to its own end, on a private X server, muted; no question asked
# (two positional arguments: full screen).
if command -v xvfb-run >/dev/null; then
  window=("$program" 0 x --display window --mute --start-beat 556 --exit-at-end --data "$data")
  export ASAN_OPTIONS=${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0
  if [ -d "$fonts" ]; then
    out=$(hidden timeout 60 xvfb-run -a -s "-screen 0 800x600x24" "${window[@]}" 2>&1)
  else
    out=$(timeout 60 xvfb-run -a -s "-screen 0 800x600x24" "${window[@]}" 2>&1)
  fi
  status=$?
  [ $status -eq 0 ] || fail "the window without the font file exited $status: $out"
else
  echo "note: xvfb-run is missing; the window was not tried"
fi

[ $failures -eq 0 ] && echo "PASS" && exit 0
exit 1
