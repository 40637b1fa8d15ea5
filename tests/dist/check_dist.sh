#!/usr/bin/env bash
# Checks one of the files the install ships: check_dist.sh CHECK DIST_DIR PROGRAM
#   desktop     the desktop entry passes desktop-file-validate
#   metainfo    the AppStream metadata passes appstreamcli validate --no-net
#   manual      the manual pages format without a warning
#   completion  bash completion offers the options and their values
#   options     every option of --help is in the manual page and offered by the completion, and no other
# Exits 77 (skipped) when the validator it needs is not installed.
set -uo pipefail
check=$1
dist=$2
program=$3

skip() {
  echo "skipped: $1 is not installed"
  exit 77
}

case $check in
desktop)
  command -v desktop-file-validate >/dev/null || skip desktop-file-validate
  out=$(desktop-file-validate "$dist/salspura.desktop" 2>&1)
  status=$?
  echo "$out"
  # Hints are advice; anything else (warnings and errors) fails.
  [ $status -eq 0 ] && ! grep -v "hint:" <<<"$out" | grep -q .
  ;;
metainfo)
  command -v appstreamcli >/dev/null || skip appstreamcli
  appstreamcli validate --no-net "$dist"/*.metainfo.xml
  ;;
manual)
  command -v man >/dev/null || skip man
  failed=0
  for page in "$dist/salspura.6" "$dist/rawconv.1"; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
      echo "$page:"
      echo "$warnings"
      failed=1
    fi
  done
  exit $failed
  ;;
completion)
  source "$dist/salspura.bash-completion"
  failed=0
  expect() {
    local want=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _salspura
    if [ "${COMPREPLY[*]}" != "$want" ]; then
      echo "completing '$*': got '${COMPREPLY[*]}', want '$want'"
      failed=1
    fi
  }
  expect "--display" salspura --disp
  expect "--record" salspura --rec
  expect "window" salspura --display w
  expect "auto terminal window" salspura --display ""
  expect "window" salspura --display = w
  expect "auto terminal window" salspura --display =
  expect "cells,png" salspura --record d --format cells,p
  expect "mp4" salspura --record d --format m
  expect "" salspura --frames ""
  exit $failed
  ;;
options)
  failed=0
  from_help=$("$program" --help | grep -o -- '--[a-z][a-z0-9-]*' | sort -u)
  # What the completion offers after "--", not what its file happens to mention.
  source "$dist/salspura.bash-completion"
  COMP_WORDS=(salspura --)
  COMP_CWORD=1
  COMPREPLY=()
  _salspura
  from_completion=$(printf '%s\n' "${COMPREPLY[@]}" | sort -u)
  from_manual=$(grep -o -- '\\-\\-[a-z][a-z0-9\\-]*' "$dist/salspura.6" | sed 's/\\//g' | sort -u)
  if [ "$from_help" != "$from_completion" ]; then
    echo "--help and the bash completion differ:"
    diff <(echo "$from_help") <(echo "$from_completion")
    failed=1
  fi
  if [ "$from_help" != "$from_manual" ]; then
    echo "--help and the manual page differ:"
    diff <(echo "$from_help") <(echo "$from_manual")
    failed=1
  fi
  exit $failed
  ;;
*)
  echo "unknown check $check"
  exit 2
  ;;
esac
