#!/usr/bin/env bash
# Installs the Debian packages vorlan needs. Safe to run again: apt is only called
# when something is missing.
#   install-deps.sh run    what building and running vorlan needs
#   install-deps.sh test   that and everything the tests need (the default)
set -euo pipefail
set_name="${1:-test}"

# Building and running: compiler, CMake, Qt 5 widgets, OpenGL, and a virtual X server
# (xvfb-run) for a machine without a display.
run_packages=(
    cmake make g++ pkg-config
    qtbase5-dev libgl1-mesa-dev libgl1-mesa-dri libx11-dev libxext-dev
    xvfb xauth
    # Wayland: the compositor's announcements, the toolkit's platform, the layer shell.
    libwayland-dev qtwayland5 layer-shell-qt
)

# The tests besides: virtual X servers and input, the Windows cross build under Wine
# and its installer and zip,
# the sanitizers and the fuzzer, xscreensaver's settings program read through the
# accessibility bus, the desktop entry validator; the Debian package's build, its
# checker and the throwaway Debian root it is installed into; a headless Wayland
# compositor with screenshots, keys and a virtual pointer.
test_packages=(
    xdotool xserver-xephyr x11-utils imagemagick
    g++-mingw-w64-x86-64-posix wine wine64 icoutils xz-utils nsis zip unzip git diffoscope-minimal
    clang-14 libclang-rt-14-dev
    xscreensaver mate-screensaver desktop-file-utils python3-pyatspi at-spi2-core dbus-daemon
    dpkg-dev debhelper lintian debootstrap man-db
    sway swayidle grim wtype wayvnc
)

case "$set_name" in
    run) packages=("${run_packages[@]}") ;;
    test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
    *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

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
