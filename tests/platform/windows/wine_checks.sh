#!/usr/bin/env bash
# The Windows build under Wine, one check per call (CTest runs each as a test):
#   build     scripts/windows.sh into OUT (the libraries are kept in OUT/deps and OUT/prefix)
#   cli       salspura.exe --help and --list-scenes (the list equals the native program's)
#   record    the recorder's frames.cells, states.tsv and spectrum.f32 equal the native ones,
#             for the opening scenes and for a key script
#   console   the console port inside tmux: answers the question, draws a frame, quits on Esc
#   window    the window under Xvfb: the question box, then a frame (screenshots kept in OUT)
# Usage: wine_checks.sh CHECK SOURCE_DIR OUT NATIVE_PROGRAM DATA_DIR
# Exits 77 (skipped) with the reason when MinGW-w64 or Wine is not installed, or when the
# libraries' sources cannot be fetched (the build leaves OUT/unavailable.txt for the others).
set -euo pipefail
check=$1 root=$2 out=$3 native=$4 data=$5
for tool in x86_64-w64-mingw32-g++-posix wine; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (scripts/setup.sh test installs MinGW-w64 and Wine)"
    exit 77
  fi
done
exe=$out/salspura.exe
scratch=$(mktemp -d)
export WINEDEBUG=-all WINEPREFIX=$out/wineprefix
cleanup() { rm -rf "$scratch"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
need_exe() {
  if [ -f "$out/unavailable.txt" ]; then
    echo "skipped: the Windows build could not be made here: $(cat "$out/unavailable.txt")"
    exit 77
  fi
  [ -f "$exe" ] || fail "$exe is missing (the build check makes it)"
}

case $check in
build)
  rm -f "$out/unavailable.txt"
  mkdir -p "$out"
  status=0
  "$root/scripts/windows.sh" "$out" 2>"$scratch/err" || status=$?
  cat "$scratch/err" >&2
  if [ $status -eq 77 ]; then
    grep -v 'exit 77' "$scratch/err" | sed 's/^windows: //' >"$out/unavailable.txt"
    exit 77
  fi
  [ $status -eq 0 ] || fail "scripts/windows.sh failed ($status)"
  ls "$out"/salspura-*-windows-x64.zip >/dev/null || fail "no zip"
  # The listing is read whole first: grep -q stops at the first match, and unzip, still writing,
  # would then fail on the closed pipe (pipefail).
  listing=$(unzip -l "$out"/salspura-*-windows-x64.zip)
  grep -q 'salspura.exe' <<<"$listing" || fail "the zip holds no salspura.exe"
  ;;
cli)
  need_exe
  wine "$exe" --help >"$scratch/help" 2>&1 || fail "--help failed: $(cat "$scratch/help")"
  grep -q -- '--record DIR' "$scratch/help" || fail "--help does not list --record: $(head -5 "$scratch/help")"
  wine "$exe" --list-scenes >"$scratch/scenes" 2>&1 || fail "--list-scenes failed"
  "$native" --list-scenes >"$scratch/native-scenes"
  diff "$scratch/native-scenes" "$scratch/scenes" || fail "the scene lists differ"
  echo "--help and --list-scenes as natively"
  ;;
record)
  need_exe
  # The opening scenes, then a key script through the fire's keys and the end of a scene.
  for run in "0:1500" "0:2500 F9@2000-6000,F8@9000-12000,F9@30000,ESC@49000"; do
    frames=${run%% *}
    keys=${run#* }
    [ "$keys" = "$run" ] && keys=""
    args=(--record "$scratch/native" --frames "$frames" --data "$data")
    [ -n "$keys" ] && args+=(--keys "$keys")
    rm -rf "$scratch/native" "$scratch/windows"
    start=$(date +%s%N)
    "$native" "${args[@]}" >/dev/null
    mid=$(date +%s%N)
    args[1]=$scratch/windows
    wine "$exe" "${args[@]}" >"$scratch/wine.log" 2>&1 || fail "the Windows recorder failed: $(cat "$scratch/wine.log")"
    end=$(date +%s%N)
    for f in frames.cells states.tsv spectrum.f32; do
      cmp "$scratch/native/$f" "$scratch/windows/$f" || fail "$f differs (frames $frames, keys '${keys}')"
    done
    echo "frames $frames keys '${keys}': the same bytes; native $(((mid - start) / 1000000)) ms, Wine $(((end - mid) / 1000000)) ms"
  done
  ;;
console)
  need_exe
  sock=i31-wine-$$
  tmux -L "$sock" kill-server 2>/dev/null || true
  trap 'tmux -L "$sock" kill-server 2>/dev/null || true; cleanup' EXIT
  tmux -L "$sock" new-session -d -x 80 -y 50 \
    "WINEDEBUG=-all WINEPREFIX=$WINEPREFIX wine '$exe' --mute --data '$data'; echo EXIT=\$?; sleep 30"
  # The question comes first (full screen?): answer No, then the show draws.
  for _ in $(seq 1 60); do
    tmux -L "$sock" capture-pane -p >"$scratch/pane" 2>/dev/null || true
    grep -q 'ancel' "$scratch/pane" && break
    sleep 1
  done
  grep -q 'ancel' "$scratch/pane" || fail "no question shown: $(cat "$scratch/pane")"
  tmux -L "$sock" send-keys n
  sleep 8
  tmux -L "$sock" capture-pane -p -e >"$scratch/frame"
  cp "$scratch/frame" "$out/console-frame.txt"
  # A frame: escape sequences with colours and more than a few visible characters.
  [ "$(tr -d ' \n' <"$scratch/frame" | wc -c)" -gt 40 ] || fail "no frame drawn: $(cat "$scratch/frame")"
  tmux -L "$sock" send-keys Escape
  for _ in $(seq 1 20); do
    tmux -L "$sock" capture-pane -p >"$scratch/pane"
    grep -q 'EXIT=' "$scratch/pane" && break
    sleep 1
  done
  grep -q 'EXIT=0' "$scratch/pane" || fail "Escape did not end the show with status 0: $(cat "$scratch/pane")"
  echo "console: question, a frame, Escape: exit 0"
  ;;
window)
  need_exe
  command -v xvfb-run >/dev/null || { echo "skipped: xvfb-run is not installed"; exit 77; }
  command -v convert >/dev/null || { echo "skipped: ImageMagick is not installed"; exit 77; }
  # Two runs. Without a window manager no synthetic key reaches Wine's message box, so the first
  # run only shows that the question is asked, and the second answers it on the command line
  # (two positional arguments: full screen, no question) and plays the show's end to its exit.
  cat >"$scratch/run.sh" <<SCRIPT
set -u
# Wine hands DISPLAY on to the program, which on seeing it asks SDL for x11: name the driver.
export SDL_VIDEODRIVER=windows
# A first run makes the prefix whole; one cut short while Wine builds it leaves it broken. On a
# new prefix Wine goes on setting it up after that run has ended, and draws no box until it is
# done: wait for every Wine process of the prefix to end.
wine "$exe" --version >/dev/null 2>&1
wineserver -w 2>/dev/null
wine "$exe" --display window --mute --data "$data" >"$scratch/question.log" 2>&1 &
pid=\$!
# Wait for the box (Wine is slow to draw it under load), two minutes at most.
for _ in \$(seq 1 60); do
  sleep 2
  import -window root "$out/window-question.png"
  [ "\$(convert "$out/window-question.png" -format '%k' info:)" -gt 2 ] && break
done
# Ends this prefix's programs only: the question has been seen.
wineserver -k 2>/dev/null || kill \$pid 2>/dev/null
wait \$pid 2>/dev/null
wineserver -w 2>/dev/null
wine "$exe" --full-screen no --display window --mute --start-beat 530 --exit-at-end --data "$data" >"$scratch/window.log" 2>&1 &
pid=\$!
for _ in \$(seq 1 30); do
  sleep 2
  import -window root "$out/window-frame.png"
  [ "\$(convert "$out/window-frame.png" -format '%k' info:)" -gt 3 ] && break
done
for _ in \$(seq 1 60); do kill -0 \$pid 2>/dev/null || break; sleep 1; done
kill -0 \$pid 2>/dev/null && { wineserver -k 2>/dev/null; echo "EXIT=timeout"; exit 0; }
wait \$pid
echo "EXIT=\$?"
SCRIPT
  xvfb-run -a -s "-screen 0 1024x768x24" bash "$scratch/run.sh" >"$scratch/result" 2>&1 || true
  grep -q 'EXIT=0' "$scratch/result" || fail "the window did not end with status 0: $(cat "$scratch/result" "$scratch/window.log")"
  colours() { convert "$1" -format '%k' info:; }
  [ "$(colours "$out/window-question.png")" -gt 2 ] || fail "no question box on screen ($out/window-question.png)"
  [ "$(colours "$out/window-frame.png")" -gt 3 ] || fail "no frame of the show on screen ($out/window-frame.png)"
  ! cmp -s "$out/window-question.png" "$out/window-frame.png" || fail "the frame is the question's screen"
  echo "window: screenshots $out/window-question.png and $out/window-frame.png"
  ;;
*)
  fail "unknown check $check"
  ;;
esac
