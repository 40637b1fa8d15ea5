#!/usr/bin/env bash
# Builds the Debian packages with scripts/package.sh and checks them as a packager would:
# check_package.sh SOURCE_DIR WORK_DIR [configure arguments...]
#   - two packages: salspura (the programs) and salspura-data (Architecture: all);
#   - lintian reports no error and no warning;
#   - salspura depends on libraries and on exactly its own data, nothing else (no console
#     packages: the font is compiled in);
#   - a second cpack run gives the same bytes (SOURCE_DATE_EPOCH, clamped file times);
#   - installed with dpkg into an empty root, the program is in /usr/games only, finds its
#     data there and records frames;
#   - both programs are hardened: PIE, stack protector, FORTIFY, RELRO, BIND_NOW.
# Exits 77 (skipped) when dpkg-deb, lintian or cpack is missing.
set -uo pipefail
src=$1
work=$2
shift 2
for tool in dpkg-deb dpkg lintian cpack readelf; do
  command -v $tool >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

build="$work/build"
log="$work/package.log"
mkdir -p "$work"
if ! BUILD="$build" "$src/scripts/package.sh" "$@" >"$log" 2>&1; then
  tail -n 40 "$log"
  echo "FAIL: scripts/package.sh failed (log: $log)"
  exit 1
fi
version=$(sed -n '1s/^salspura (\([^)]*\)).*/\1/p' "$src/dist/changelog")
arch=$(dpkg --print-architecture)
program="$build/salspura_${version}_${arch}.deb"
data="$build/salspura-data_${version}_all.deb"
for deb in "$program" "$data"; do
  [ -f "$deb" ] || { echo "FAIL: no $deb; built: $(ls "$build"/*.deb)"; exit 1; }
done
[ "$version" = "${version%-*}-${version##*-}" ] && [[ $version == *-* ]] || fail "version $version has no Debian revision"

# lintian, as package.sh ran it.
if grep -E '^(E|W): ' "$log"; then fail "lintian reports errors or warnings"; fi

# The dependencies.
depends=$(dpkg-deb -f "$program" Depends)
echo "salspura Depends: $depends"
grep -q "salspura-data (= $version)" <<<"$depends" || fail "salspura does not depend on salspura-data (= $version)"
# Shared libraries' packages are named lib*, but for a few old ones (zlib1g).
other=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//' | grep -v -E '^(lib|zlib1g$|salspura-data$)' || true)
[ -z "$other" ] || fail "salspura depends on more than libraries and its data: $other"
[ "$(dpkg-deb -f "$data" Architecture)" = all ] || fail "salspura-data is not Architecture: all"
[ -z "$(dpkg-deb -f "$data" Depends)" ] || fail "salspura-data depends on $(dpkg-deb -f "$data" Depends)"
echo "sizes: salspura $(stat -c %s "$program") bytes, salspura-data $(stat -c %s "$data") bytes"

# The same bytes again.
again="$work/again"
rm -rf "$again"
mkdir -p "$again"
epoch=$(git -C "$src" log -1 --format=%ct 2>/dev/null || echo "")
(cd "$build" && SOURCE_DATE_EPOCH=${epoch:-$SOURCE_DATE_EPOCH} cpack -G DEB -B "$again" >/dev/null) || fail "cpack failed the second time"
for deb in "$program" "$data"; do
  cmp -s "$deb" "$again/$(basename "$deb")" || fail "$(basename "$deb") differs between two cpack runs"
done

# Installed into an empty root.
root="$work/root"
rm -rf "$root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
# The libraries come from the host: the root holds only what the two packages bring.
if ! dpkg --root="$root" --force-not-root --force-depends --log=/dev/null -i "$data" "$program" >"$work/dpkg.log" 2>&1; then
  cat "$work/dpkg.log"
  fail "dpkg could not install the packages"
fi
[ -x "$root/usr/games/salspura" ] || fail "no /usr/games/salspura"
[ ! -e "$root/usr/bin/salspura" ] && [ ! -L "$root/usr/bin/salspura" ] || fail "/usr/bin/salspura is there"
[ -x "$root/usr/bin/rawconv" ] || fail "no /usr/bin/rawconv"
[ -f "$root/usr/share/salspura/dodozidi5.mp3" ] || fail "no /usr/share/salspura/dodozidi5.mp3"
for doc in salspura salspura-data; do
  [ -f "$root/usr/share/doc/$doc/copyright" ] || fail "no /usr/share/doc/$doc/copyright"
done
if ! out=$(env -u SALSPURA_DATA "$root/usr/games/salspura" --record "$work/recorded" --frames 0:3 2>&1); then
  echo "$out"
  fail "the installed program cannot record"
fi
"$root/usr/bin/rawconv" --version >/dev/null || fail "rawconv --version failed"

# Hardening of both programs.
for exe in "$root/usr/games/salspura" "$root/usr/bin/rawconv"; do
  name=$(basename "$exe")
  # Control-flow protection is not among Debian 12's flags for amd64. rawconv calls no libc
  # function that FORTIFY guards, so it has nothing to protect.
  skips=(--nocfprotection)
  [ "$name" = rawconv ] && skips+=(--nofortify)
  if command -v hardening-check >/dev/null; then
    hardening-check "${skips[@]}" "$exe" || fail "$name is not hardened"
  fi
  [ "$(readelf -h "$exe" | sed -n 's/^ *Type: *\([A-Z]*\).*/\1/p')" = DYN ] || fail "$name is not PIE"
  readelf -l "$exe" | grep -q GNU_RELRO || fail "$name has no RELRO"
  readelf -d "$exe" | grep -q -E 'BIND_NOW|FLAGS.*NOW' || fail "$name is not bound now"
  # Read whole (and wide: long names are cut otherwise) first: with pipefail, grep -q closing
  # the pipe early would fail readelf.
  symbols=$(readelf -W --dyn-syms "$exe")
  grep -q __stack_chk_fail <<<"$symbols" || fail "$name has no stack protector"
  [ "$name" = rawconv ] || grep -q -E '__[a-z_]+_chk@' <<<"$symbols" || fail "$name has no FORTIFY checks"
done
exit $failed
