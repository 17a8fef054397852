#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Kelvarine need.
# Idempotent: when every package is already there, it touches nothing.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config lld
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libopenal-dev
  libpng-dev libjpeg-dev libfreetype-dev zlib1g-dev libvorbis-dev libogg-dev libopenmpt-dev libmpg123-dev
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev fonts-dejavu-core xvfb xauth xdotool python3
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
