#!/bin/sh
# Measures the generated soundtrack: renders the mix and its stems to WAV (salspura_soundtrack_measure)
# and adds ffmpeg's EBU R128 figures, sox's statistics and spectrograms of the finale and the
# spectrum section. Usage: scripts/measure-soundtrack.sh [BUILD_DIR] [OUT_DIR] [--stems]
set -eu
build=${1:-build}
out=${2:-$build/soundtrack-measure}
stems=${3:-}
mkdir -p "$out"
cmake --build "$build" -j2 --target salspura_soundtrack_measure >/dev/null
"$build/tools/soundtrack/salspura_soundtrack_measure" "$out" $stems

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
mp3=$build/data/dodozidi5.mp3
if [ -f "$mp3" ]; then
  echo "ffmpeg ebur128 (the encoded $mp3):"
  ffmpeg -hide_banner -nostats -i "$mp3" -af ebur128=peak=true -f null - 2>&1 |
    sed -n '/Summary:/,$p' | grep -E 'I:|Peak:' | sed 's/^ */  /'
fi
