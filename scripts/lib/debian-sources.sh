# Fetches and unpacks the Debian source packages of installed libraries, for the builds that
# compile them again for another target (scripts/web.sh, scripts/windows.sh). Sourced, not run.
#
# debian_sources DEPS LOG BINARY...
#   For each installed binary package, the source of its very version (so the other build decodes
#   and draws as the native program does). A point release or security update may install a
#   version whose source the mirror does not carry (the security suite's sources are often not
#   reachable): then the release's own version of the same source package is taken. Sources go
#   through a private apt configuration (deb-src added to this machine's entries, lists and caches
#   of its own) into DEPS, whose apt lists younger than a day are reused; what was taken is listed
#   in DEPS/versions.txt, one "NAME VERSION (installed)" or "NAME VERSION (RELEASE, installed:
#   VERSION)" a line. Apt's output goes to LOG.
#   Returns 1 with the reason in $debian_sources_error when a source cannot be had at all.

debian_sources() {
  local deps=$1 log=$2
  shift 2
  debian_sources_error=""
  local apt_dir=$deps/apt
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/sources.list.d" "$apt_dir/cache/archives/partial"
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] && sed 's/^Types: deb$/Types: deb deb-src/' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
  done
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"$apt_dir/sources.list.d/main.list"
  fi
  # Lists and package caches of its own: the web and Windows builds run at once, and two apt runs
  # writing the system's /var/cache/apt/pkgcache.bin together corrupt it.
  local apt_opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
                  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache")
  if [ -z "$(find "$apt_dir/lists" -maxdepth 1 -name '*Sources*' -mmin -1440 2>/dev/null | head -n1)" ]; then
    if ! apt-get "${apt_opts[@]}" update >>"$log" 2>&1; then
      debian_sources_error="apt-get update with deb-src entries failed (no network or no mirror?); see $log"
      return 1
    fi
  fi
  # The release's own suite (bookworm, not bookworm-security or bookworm-updates).
  local release
  release=$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}")
  release=${release:-bookworm}
  local chosen=() binary pkgver name installed fallback dsc
  : >"$deps/versions.txt"
  for binary in "$@"; do
    if [ -z "$binary" ] || ! pkgver=$(dpkg-query -W -f='${source:Package}=${source:Version}' "$binary" 2>/dev/null); then
      debian_sources_error="${binary:-a library} is not installed; run scripts/setup.sh test"
      return 1
    fi
    name=${pkgver%%=*} installed=${pkgver#*=}
    if dsc=$(debian_sources_fetch "$deps" "$log" "$name" "$installed" "${apt_opts[@]}"); then
      echo "$name $installed (installed)" >>"$deps/versions.txt"
      chosen+=("$dsc")
      continue
    fi
    fallback=$(apt-cache "${apt_opts[@]}" madison "$name" 2>>"$log" |
      awk -F'|' -v r=" $release/" '$3 ~ r && $3 ~ / Sources$/ { gsub(/ /, "", $2); print $2; exit }')
    if [ -n "$fallback" ] && [ "$fallback" != "$installed" ] &&
       dsc=$(debian_sources_fetch "$deps" "$log" "$name" "$fallback" "${apt_opts[@]}"); then
      echo "$name $fallback ($release, installed: $installed)" >>"$deps/versions.txt"
      chosen+=("$dsc")
      continue
    fi
    debian_sources_error="the Debian source of $name can be fetched neither for the installed $installed nor for $release's ${fallback:-(none listed)}"
    return 1
  done
  for dsc in "${chosen[@]}"; do
    if ! (cd "$deps" && dpkg-source --no-check -x "$(basename "$dsc")" >>"$log" 2>&1); then
      debian_sources_error="unpacking $dsc failed; see $log"
      return 1
    fi
  done
}

# debian_sources_fetch DEPS LOG NAME VERSION APT_OPTION...: the .dsc's path on standard output
# once it and every file it lists arrived. apt-get source names the .dsc after the version
# without its epoch; the signature may be missing on a mirror (the checksums still hold).
debian_sources_fetch() {
  local deps=$1 log=$2 name=$3 version=$4
  shift 4
  local dsc=$deps/${name}_${version#*:}.dsc f
  (cd "$deps" && apt-get "$@" source --download-only "$name=$version" >>"$log" 2>&1) || true
  [ -f "$dsc" ] || return 1
  for f in $(awk '/^Files:/ { on = 1; next } /^[^ ]/ { on = 0 } on && $3 !~ /\.asc$/ { print $3 }' "$dsc"); do
    [ -f "$deps/$f" ] || { echo "$dsc lists $f, which did not arrive" >>"$log"; rm -f "$dsc"; return 1; }
  done
  echo "$dsc"
}
