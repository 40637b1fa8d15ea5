#!/usr/bin/env bash
# Runs the README's two commands in a fresh minimal Debian 12 root, so that a package installed
# by hand on this machine cannot hide a missing step in scripts/setup.sh. Needs root and
# debootstrap. Usage: scripts/fresh-root.sh [ROOT] (default /srv/salspura-fresh; it is made anew).
# Set BASE=DIR to copy an existing minbase root instead of bootstrapping one (faster when repeated);
# MIRROR and SECURITY_MIRROR name other archives for the root's apt sources.
# CCACHE_SHARE=DIR lends the root a compiler cache and has the builds use it (SALSPURA_CCACHE=1;
# faster builds; the set-up stays fresh, ccache apart).
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
root=${1:-/srv/salspura-fresh}
log=${LOG:-$root.log}

if [ "$(id -u)" -ne 0 ]; then
  echo "fresh-root: run as root (it bootstraps and chroots)" >&2
  exit 2
fi
if ! command -v debootstrap >/dev/null; then
  echo "fresh-root: debootstrap is missing (apt-get install debootstrap)" >&2
  exit 2
fi

mounts=()
cleanup() {
  # Unmount in reverse order; a busy mount is left lazily detached rather than kept.
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount -l "${mounts[$i]}" 2>/dev/null || true; done
}
trap cleanup EXIT

step() { printf '%s  %s\n' "$(date +%H:%M:%S)" "$*"; }

# A root left by a run that was cut short may still have /dev, /proc, /sys or a lent cache bound
# into it: removing it then would delete the host's own files through them. Such mounts are
# detached first, and the root is left alone if any stays.
if [ -d "$root" ]; then
  real_root=$(realpath "$root")
  while read -r target; do
    umount -l "$target" 2>/dev/null || true
  done < <(awk -v r="$real_root/" 'index($2 "/", r) == 1 { print $2 }' /proc/self/mounts | sort -r)
  if awk -v r="$real_root/" 'index($2 "/", r) == 1 { found = 1 } END { exit !found }' /proc/self/mounts; then
    echo "fresh-root: something is still mounted under $root; not removing it" >&2
    exit 2
  fi
fi
rm -rf "$root"
if [ -n "${BASE:-}" ]; then
  step "copying $BASE"
  cp -a "$BASE" "$root"
else
  step "bootstrapping Debian 12 (minbase) into $root"
  debootstrap --variant=minbase bookworm "$root" ${MIRROR:-} >"$log" 2>&1
fi
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
# The suites a fresh Debian 12 install lists: the release, its updates and the security suite,
# so the root installs the point-release and security versions a new user gets (debootstrap
# alone lists only the release, which would hide a build that needs the release's versions).
# The archive is the one debootstrap used (its sources.list); the security archive sits beside it
# (.../debian-security next to .../debian) unless SECURITY_MIRROR names it.
mirror=${MIRROR:-$(awk '$1 == "deb" { print $2; exit }' "$root/etc/apt/sources.list" 2>/dev/null || true)}
# A BASE root copied from an earlier run already has the deb822 file.
[ -n "$mirror" ] || mirror=$(awk '$1 == "URIs:" { print $2; exit }' "$root/etc/apt/sources.list.d/debian.sources" 2>/dev/null || true)
if [ -z "$mirror" ]; then
  echo "fresh-root: cannot tell which archive the root was bootstrapped from; set MIRROR" >&2
  exit 2
fi
security=${SECURITY_MIRROR:-${mirror%/}-security}
step "apt sources: bookworm, bookworm-updates ($mirror), bookworm-security ($security)"
rm -f "$root/etc/apt/sources.list"
mkdir -p "$root/etc/apt/sources.list.d"
cat >"$root/etc/apt/sources.list.d/debian.sources" <<SOURCES
Types: deb
URIs: $mirror
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: $security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
# Where this machine reaches the registries through a proxy with its own certificate authority,
# the root trusts what the host trusts, as the host's own processes do; nothing else is copied.
extra_ca=
if [ -s /etc/ssl/certs/ca-certificates.crt ]; then
  cp /etc/ssl/certs/ca-certificates.crt "$root/etc/ssl-host-ca.crt"
  extra_ca=/etc/ssl-host-ca.crt
fi
for m in proc sys dev dev/pts dev/shm; do
  mkdir -p "$root/$m"
  mount --bind "/$m" "$root/$m"
  mounts+=("$root/$m")
done
# CCACHE_SHARE=DIR lends the root a compiler cache (this machine's, say): it changes how long the
# builds take, not what the set-up installs, so a missing package still shows.
if [ -n "${CCACHE_SHARE:-}" ]; then
  mkdir -p "$root/root/.cache/ccache"
  mount --bind "$CCACHE_SHARE" "$root/root/.cache/ccache"
  mounts+=("$root/root/.cache/ccache")
fi

step "cloning $(git -C "$src" rev-parse --short HEAD) into $root/salspura"
# The chroot has no git yet: the host clones, exactly as a newcomer's clone would look.
git clone -q "$src" "$root/salspura"

in_root() { chroot "$root" /usr/bin/env -i HOME=/root TERM="${TERM:-xterm}" PATH=/usr/sbin:/usr/bin:/sbin:/bin \
  LANG=C.UTF-8 ${extra_ca:+NODE_EXTRA_CA_CERTS=$extra_ca} ${CCACHE_SHARE:+SALSPURA_CCACHE=1} bash -c "$1"; }

# A lent cache is used through ccache, which the set-up does not install (nothing needs it).
if [ -n "${CCACHE_SHARE:-}" ]; then
  step "installing ccache for the lent cache"
  in_root "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends ccache" >>"$log" 2>&1
fi

# The show's own run command wants a terminal; a short recording builds and runs the same program.
step "scripts/run.sh --record /tmp/fresh-record --frames 0:50"
start=$SECONDS
in_root "cd /salspura && scripts/run.sh --record /tmp/fresh-record --frames 0:50"
run_time=$((SECONDS - start))
step "run.sh took ${run_time}s"

step "scripts/test.sh"
start=$SECONDS
status=0
in_root "cd /salspura && scripts/test.sh" || status=$?
test_time=$((SECONDS - start))
step "test.sh took ${test_time}s and exited $status"
exit "$status"
