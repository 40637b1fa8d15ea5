#!/bin/sh
# Fails on any #include that points from a lower layer up to a higher one, or across to a sibling
# folder of the same layer, naming the file and line. The layers are the table in
# docs/architecture.md (between the "layer table" marks, top layer first); the arrows that are
# allowed although they point up are the rows of its "layer exceptions" table, each with its
# reason. Every source folder must be in the table, so a new folder cannot slip past the check.
#   check_layers.sh [ROOT]   (ROOT: the source tree, default: this script's ../..)
set -eu
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
doc=$root/docs/architecture.md
[ -f "$doc" ] || { echo "check_layers: $doc is missing" >&2; exit 2; }
cd "$root"

# The layer table's rows as "rank folder" lines, the bottom row rank 1.
layers=$(awk '
  /<!-- layer table -->/ { inside = 1; next }
  /<!-- end of layer table -->/ { inside = 0 }
  inside && /^\|/ && $0 !~ /^\|[ -]*\|/ && $0 !~ /^\| *Layer *\|/ {
    split($0, cell, "|"); rows[++n] = cell[3]
  }
  END {
    for (i = 1; i <= n; i++) {
      m = split(rows[i], word, /[ `]+/)
      for (j = 1; j <= m; j++) if (word[j] != "") print n - i + 1, word[j]
    }
  }' "$doc")
[ -n "$layers" ] || { echo "check_layers: no layer table found in $doc" >&2; exit 2; }
exceptions=$(awk '
  /<!-- layer exceptions -->/ { inside = 1; next }
  /<!-- end of layer exceptions -->/ { inside = 0 }
  inside && /^\|/ && $0 !~ /^\|[ -]*\|/ && $0 !~ /^\| *From *\|/ {
    split($0, cell, "|"); gsub(/[ `]/, "", cell[2]); gsub(/[ `]/, "", cell[3]); print cell[2], cell[3]
  }' "$doc")

folders=$(echo "$layers" | awk '{ print $2 }' | awk -F/ '{ print $1 }' | sort -u)
# shellcheck disable=SC2086
find $folders -type f \( -name '*.h' -o -name '*.cpp' \) | sort |
  awk -v layers="$layers" -v exceptions="$exceptions" '
  function folderOf(path,    best, f) {
    best = ""
    for (f in rank)
      if (index(path, f "/") == 1 && length(f) > length(best)) best = f
    return best
  }
  BEGIN {
    n = split(layers, line, "\n")
    for (i = 1; i <= n; i++) { split(line[i], w, " "); rank[w[2]] = w[1] + 0 }
    n = split(exceptions, line, "\n")
    for (i = 1; i <= n; i++) { split(line[i], w, " "); allowed[w[1] " " w[2]] = 1 }
    bad = 0
  }
  {
    file = $0
    from = folderOf(file)
    if (from == "") {
      dir = file; sub(/\/[^\/]*$/, "", dir)
      if (!(dir in unplaced)) {
        printf "%s: folder %s is in no layer of docs/architecture.md\n", file, dir
        unplaced[dir] = 1; bad = 1
      }
      next
    }
    lineNo = 0
    while ((getline text < file) > 0) {
      lineNo++
      if (text !~ /^[ \t]*#[ \t]*include[ \t]*"/) continue
      target = text; sub(/^[^"]*"/, "", target); sub(/".*$/, "", target)
      to = folderOf(target)
      if (to == "" || to == from) continue
      if (rank[to] < rank[from]) continue
      if ((file " " target) in allowed || (from " " to) in allowed) continue
      how = rank[to] > rank[from] ? "up" : "across"
      printf "%s:%d: includes %s: %s (layer %d) may not reach %s %s (layer %d)\n",
             file, lineNo, target, from, rank[from], how, to, rank[to]
      bad = 1
    }
    close(file)
  }
  END { exit bad }'
