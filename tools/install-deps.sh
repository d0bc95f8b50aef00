#!/usr/bin/env bash
# Installs the Debian packages vorlan needs to build, run and test. Safe to run again:
# apt is only called when something is missing.
set -euo pipefail

packages=(
    cmake make g++ pkg-config
    qtbase5-dev libgl1-mesa-dev libgl1-mesa-dri libx11-dev
    xvfb xauth xdotool xserver-xephyr x11-utils imagemagick
    g++-mingw-w64-x86-64-posix wine wine64 icoutils
    clang-14 libclang-rt-14-dev
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
