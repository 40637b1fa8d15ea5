#!/bin/sh
# Measures the generated soundtrack: renders the mix and its stems to WAV (salspura_soundtrack_measure)
# and adds ffmpeg's EBU R128 figures, sox's statistics and spectrograms of the finale and the
# spectrum section. Usage: scripts/measure-soundtrack.sh [BUILD_DIR] [OUT_DIR] [--stems | --listen]
# --listen renders only the mix and reports what a listener notices (section loudness, fills heard,
# the 10.8 kHz band, the snake's start, the lows), then the encoded file's loudness and curves.
set -eu
build=${1:-build}
out=${2:-$build/soundtrack-measure}
stems=${3:-}
mkdir -p "$out"
cmake --build "$build" -j2 --target salspura_soundtrack_measure >/dev/null
"$build/tools/soundtrack/salspura_soundtrack_measure" "$out" $stems
mp3=$build/data/dodozidi5.mp3

if [ "$stems" = "--listen" ]; then
  # The encoded file as the show plays it: loudness, true peak, and the short-term curve every
  # 100 ms (time in seconds, LUFS-S) for plotting; the spectrograms of the loud sections.
  if [ -f "$mp3" ]; then
    echo "ffmpeg ebur128 (the encoded $mp3, $(wc -c <"$mp3") bytes):"
    ffmpeg -hide_banner -nostats -i "$mp3" -af ebur128=peak=true -f null - 2>"$out/ebur128.log" || true
    sed -n '/Summary:/,$p' "$out/ebur128.log" | grep -E 'I:|LRA:|Peak:' | sed 's/^ */  /'
    sed -n 's/.*t: *\([0-9.]*\).* S: *\([-0-9.]*\).*/\1 \2/p' "$out/ebur128.log" >"$out/short-term.txt"
    echo "short-term curve: $out/short-term.txt"
    src=$mp3
  else
    src=$out/mix.wav
  fi
  sox "$src" -n remix 1,2 trim 155.1 12 spectrogram -x 1200 -y 513 -t finale -o "$out/finale.png"
  sox "$src" -n remix 1,2 trim 126 9.6 spectrogram -x 1200 -y 513 -t spectrum -o "$out/spectrum.png"
  echo "spectrograms: $out/finale.png $out/spectrum.png"
  exit 0
fi

echo
echo "ffmpeg ebur128 (whole mix):"
ffmpeg -hide_banner -nostats -i "$out/mix.wav" -af ebur128=peak=true -f null - 2>&1 |
  sed -n '/Summary:/,$p' | grep -E 'I:|LRA:|Peak:' | sed 's/^ */  /'
echo "sox stats (whole mix):"
sox "$out/mix.wav" -n stats 2>&1 | grep -E 'DC offset|Pk lev dB|RMS lev dB' | sed 's/^/  /'

# A beat is 0.3 s: the finale is beats 517-557, the spectrum section 420-452.
sox "$out/mix.wav" -n remix 1,2 trim 155.1 12 spectrogram -x 1200 -y 513 -t finale -o "$out/finale.png"
sox "$out/mix.wav" -n remix 1,2 trim 126 9.6 spectrogram -x 1200 -y 513 -t spectrum -o "$out/spectrum.png"
sox "$out/bells.wav" -n remix 1,2 trim 0 10 spectrogram -x 1200 -y 513 -t "bells, stars" -o "$out/bells-stars.png"
echo "spectrograms: $out/finale.png $out/spectrum.png $out/bells-stars.png"

# The file the show plays: the encoder's overshoot counts against the true-peak ceiling.
if [ -f "$mp3" ]; then
  echo "ffmpeg ebur128 (the encoded $mp3):"
  ffmpeg -hide_banner -nostats -i "$mp3" -af ebur128=peak=true -f null - 2>&1 |
    sed -n '/Summary:/,$p' | grep -E 'I:|Peak:' | sed 's/^ */  /'
fi
