#!/bin/sh
# Renders every show picture in a data folder to PNG and lays them out on one sheet.
# usage: contact_sheet.sh DATA_DIR RAWCONV OUT.png
set -eu
data=$1
rawconv=$2
out=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
n=0
while read -r name w h scale; do
    n=$((n + 1))
    "$rawconv" to-png "$data/$name.raw" "$w" "$h" "$work/$(printf %02d $n)-$name.png" --scale "$scale" >/dev/null
done <<LIST
S 8 6 16
A 8 6 16
L 8 6 16
P 8 6 16
U 8 6 16
R 8 6 16
gimlebu 80 50 4
2006 80 50 4
zudade 80 50 4
greywall 80 50 4
dance1 80 50 4
dance2 80 50 4
dance3 80 50 4
dance4 80 50 4
horn1 80 50 4
horn2 80 50 4
horn3 80 50 4
horn4 80 50 4
nick1 80 50 4
nick2 80 50 4
nick3 80 50 4
nick4 80 50 4
nick5 80 50 4
nick6 80 50 4
nick7 80 50 4
nick8 80 50 4
code 80 50 4
music 80 50 4
torvquil 80 50 4
vebbelo 80 50 4
dividi 80 50 4
snakeinterface 80 50 4
rotozoom 256 256 1
brakis 256 256 1
LIST
"$rawconv" to-png "$data/fastintro.raw" 800 50 "$work/strip.png" --scale 2 >/dev/null
"$rawconv" to-png "$data/brakmo.raw" 300 80 "$work/logo.png" --scale 4 >/dev/null
montage -label '%t' "$work"/[0-9]*.png -tile 6x -geometry 320x200+4+4 -background '#303030' -fill white \
    -pointsize 14 "$work/grid.png"
convert "$work/grid.png" -background '#303030' \( "$work/strip.png" -resize 1960x \) \( "$work/logo.png" \) -gravity center -append +repage "$out"
