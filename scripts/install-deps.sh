#!/usr/bin/env bash
# Installs every Debian package that building and testing Brevina needs. Quick when all
# of them are there already. Runs as root, or through sudo.
set -euo pipefail

packages=(
    g++
    cmake
    ninja-build
    pkg-config
    juce-modules-source
    fontconfig-config
    fonts-liberation2
    libgtest-dev
    libbenchmark-dev
    clang
    libclang-rt-dev
    libcurl4-openssl-dev
    wordnet-base
    libjack-jackd2-dev
    lilv-utils
    jalv
    jackd2
    xvfb
    xauth
    python3-xlib
    xdotool
    imagemagick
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

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
    "${sudo_cmd[@]}" apt-get update
    "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
