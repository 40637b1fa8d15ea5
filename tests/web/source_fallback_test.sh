#!/usr/bin/env bash
# scripts/web.sh against version drift: a stub apt-get, first on PATH, refuses the source of a
# libmpg123 version that dpkg-query (stubbed too) says is installed, as a mirror without the
# security suite's sources does. The release's own version must then be fetched and named;
# with that refused as well, web.sh must exit 77 and leave the reason for the web tests.
# Needs the network (the real apt-get fetches the fallback); without it, it skips (77).
# Usage: source_fallback_test.sh SOURCE_DIR
set -uo pipefail
src=${1:?usage: source_fallback_test.sh SOURCE_DIR}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/salspura-web-sources-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
stubs=$scratch/stubs
mkdir -p "$stubs"
real_apt_get=$(command -v apt-get)
real_dpkg_query=$(command -v dpkg-query)
drifted=1.31.2-1+deb12u9

cat >"$stubs/apt-get" <<STUB
#!/bin/sh
# Refuses 'source' for every argument matching a pattern in STUB_REFUSE, like a 404 would.
if [ "\$(for a in "\$@"; do [ "\$a" = source ] && echo y; done)" = y ]; then
  for a in "\$@"; do
    for r in \$STUB_REFUSE; do
      case "\$a" in \$r) echo "E: Failed to fetch \$a  404  Not Found (stub)" >&2; exit 100 ;; esac
    done
  done
fi
exec $real_apt_get "\$@"
STUB
cat >"$stubs/dpkg-query" <<STUB
#!/bin/sh
# libmpg123-0 reads as a later point release than the one installed.
case "\$*" in
  *source:Version*libmpg123-0*) printf 'mpg123=%s' '$drifted' ;;
  *) exec $real_dpkg_query "\$@" ;;
esac
STUB
chmod +x "$stubs/apt-get" "$stubs/dpkg-query"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
web() { env PATH="$stubs:$PATH" STUB_REFUSE="$1" WEB_SOURCES_ONLY=1 "$src/scripts/web.sh" "$scratch/out" \
          >"$scratch/stdout" 2>"$scratch/stderr"; }

# 1. The drifted version is refused: the release's version is fetched and named.
web "mpg123=$drifted"
status=$?
cat "$scratch/stdout" "$scratch/stderr"
if [ $status -eq 77 ] && grep -q 'apt-get update' "$scratch/out/unavailable.txt" 2>/dev/null; then
  echo "SKIP: no package mirror reachable"
  exit 77
fi
[ $status -eq 0 ] || fail "web.sh exited $status with a fallback version available"
# The release's version is whatever its latest point release carries.
used=$(sed -n "s/^web: sources: .*mpg123 \([^ ]*\) ([a-z]*, installed: $drifted).*/\1/p" "$scratch/stdout")
[ -n "$used" ] && [ "$used" != "$drifted" ] || fail "web.sh did not say which version it used"
grep -qF "mpg123 $used (" "$scratch/out/deps/versions.txt" && grep -qF "installed: $drifted)" "$scratch/out/deps/versions.txt" ||
  fail "deps/versions.txt does not record the fallback"
ls -d "$scratch/out/deps"/mpg123-1.31.2/src >/dev/null 2>&1 || fail "the fallback source was not unpacked"
[ ! -e "$scratch/out/unavailable.txt" ] || fail "unavailable.txt left behind after a good fetch"

# 2. Both refused: exit 77, a clear message, the reason kept for the tests; the package lists
# of the first run are reused.
find "$scratch/out/deps" -mindepth 1 -maxdepth 1 ! -name apt -exec rm -rf {} +
: >"$scratch/out/salspura-record.js"
web "mpg123=*"
status=$?
cat "$scratch/stdout" "$scratch/stderr"
[ $status -eq 77 ] || fail "web.sh exited $status, not 77, with no source to be had"
grep -qF "source of mpg123 can be fetched neither for the installed $drifted nor for" \
  "$scratch/stderr" || fail "web.sh's message does not name both versions"
grep -q "mpg123" "$scratch/out/unavailable.txt" 2>/dev/null || fail "no reason in unavailable.txt"
[ ! -e "$scratch/out/salspura-record.js" ] || fail "a stale recorder was left for the tests to run"

[ $failures -eq 0 ] && echo "PASS" && exit 0
exit 1
