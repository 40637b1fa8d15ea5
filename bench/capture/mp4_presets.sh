#!/usr/bin/env bash
# What each x264 choice costs for the recorder's mp4: encode time, file size and SSIM.
# Usage: mp4_presets.sh PROGRAM DATA_DIR [FIRST:END] [CHOICE...]
#   CHOICE is PRESET/TUNE/CRF (TUNE "none" for no tune), default: today's and a few faster.
# The frames (default 2000:2500, 10 s of busy show) are recorded once as PNG; each choice then
# encodes exactly the raw BGRA frames the recorder pipes to ffmpeg (the PNGs decoded by a first
# ffmpeg, not timed), scaled as the recorder scales them. Reported per choice: the encoder's
# wall time and CPU time (user + system, the steadier figure on a shared machine), frames per
# second of wall time against the show's 50, the file's size and its size against the first
# choice, and SSIM (all planes) against the PNG frames scaled the same way (as BGRA, like the
# recorder's frames: the palette PNG converted straight to YUV takes another matrix).
# Prints the machine's load average first: on a shared machine wall times mean little alone.
set -euo pipefail
program=$1
data=$2
range=${3:-2000:2500}
shift $(($# >= 3 ? 3 : $#))
choices=("$@")
if [ ${#choices[@]} -eq 0 ]; then
  choices=(medium/animation/16 fast/animation/16 veryfast/animation/16 veryfast/animation/18
    veryfast/none/16 superfast/animation/16 ultrafast/animation/16)
fi
first=${range%:*}
end=${range#*:}
frames=$((end - first))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores; frames $first..$((end - 1)) ($frames)"
"$program" --record "$work/png" --format png --frames "$range" --data "$data" >/dev/null 2>&1
pngs="$work/png/frame_%06d.png"
scale="scale=1280:800:flags=neighbor:out_color_matrix=bt709:out_range=tv,format=yuv420p"
printf '%-24s %8s %8s %7s %10s %6s %9s\n' choice wall_s cpu_s fps bytes size ssim
base=
for choice in "${choices[@]}"; do
  IFS=/ read -r preset tune crf <<<"$choice"
  tuneArgs=()
  [ "$tune" = none ] || tuneArgs=(-tune "$tune")
  out="$work/${preset}-${tune}-${crf}.mp4"
  ffmpeg -v error -framerate 50 -start_number "$first" -i "$pngs" -f rawvideo -pix_fmt bgra - |
    /usr/bin/time -o "$work/time" -f "%e %U %S" ffmpeg -v error -y -f rawvideo -pixel_format bgra \
      -video_size 640x400 -framerate 50 -i pipe:0 -vf "$scale" -c:v libx264 -preset "$preset" "${tuneArgs[@]}" \
      -crf "$crf" -colorspace bt709 -color_primaries bt709 -color_trc bt709 -color_range tv -r 50 "$out"
  read -r wall user sys <"$work/time"
  cpu=$(echo "$user + $sys" | bc)
  bytes=$(stat -c %s "$out")
  [ -n "$base" ] || base=$bytes
  ssim=$(ffmpeg -v info -i "$out" -framerate 50 -start_number "$first" -i "$pngs" \
    -lavfi "[1:v]format=bgra,$scale[ref];[0:v][ref]ssim" -f null - 2>&1 | sed -n 's/.*SSIM .* All:\([0-9.]*\).*/\1/p' | tail -1)
  printf '%-24s %8s %8s %7.1f %10s %5.2fx %9s\n' "$choice" "$wall" "$cpu" "$(echo "$frames / $wall" | bc -l)" \
    "$bytes" "$(echo "$bytes / $base" | bc -l)" "$ssim"
done
