#!/usr/bin/env bash
# Installs the Debian 12 packages the show, its tools and its tests need (run as root, or
# with sudo available). Does nothing when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang
  libsdl2-dev libmpg123-dev libkissfft-dev libmp3lame-dev libpng-dev zlib1g-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  console-setup-linux tmux ffmpeg xvfb xauth
  pulseaudio pulseaudio-utils sox libsox-fmt-mp3 ansilove imagemagick
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
