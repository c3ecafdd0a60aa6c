#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Tavo needs.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

PACKAGES=(
    build-essential cmake ninja-build ccache clang libclang-rt-dev lld pkg-config git
    libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev qt6-multimedia-dev qt6-image-formats-plugins qt6-qpa-plugins libgl-dev
    zlib1g-dev liblzma-dev libmpg123-dev
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
    gstreamer1.0-libav fluid-soundfont-gm
    xvfb xauth xdotool x11-utils imagemagick openbox
    pulseaudio pulseaudio-utils sox lame
    fonts-dejavu-core
)

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq "${missing[@]}"
