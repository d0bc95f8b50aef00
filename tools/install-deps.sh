#!/usr/bin/env bash
# Installs the Debian packages vorlan needs, by set. Safe to run again: apt is only
# called when something is missing.
#   install-deps.sh [--list] [SET...]
# The sets (several add up; none: test):
#   run        what building and running vorlan needs
#   qt6        run, and Qt 6 instead of Qt 5 for the build (-DVORLAN_QT=6)
#   normal     run, Qt 6 and what the whole suite needs (the normal and sanitizer stages)
#   sanitize   the same as normal
#   fuzz       run and clang with its fuzzing runtime
#   windows    normal without Qt 6, the MinGW cross compiler, Wine and the installer's tools
#   deb        normal without Qt 6, and the Debian package's build, checker and root
#   test       every package of every set
# --list prints the packages of the sets, one a line, and installs nothing.
set -euo pipefail

# Building and running: compiler, CMake, Qt 5 widgets, OpenGL, and a virtual X server
# (xvfb-run) for a machine without a display.
run_packages=(
    cmake make g++ pkg-config
    qtbase5-dev libgl1-mesa-dev libgl1-mesa-dri libx11-dev libxext-dev
    xvfb xauth
    # Wayland: the compositor's announcements, the toolkit's platform, the layer shell.
    libwayland-dev qtwayland5 layer-shell-qt
)

# Qt 6 with its OpenGL modules and code generators.
qt6_packages=(
    qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-wayland
)
# LayerShellQt 6 for the Qt 6 build's layer surfaces, where the release has it: Debian 13
# on (Debian 12's is LayerShellQt 5, which a Qt 6 build does not use).
# shellcheck disable=SC1091 # the system's own
if [ "$(. /etc/os-release && echo "${VERSION_ID%%.*}")" -ge 13 ] 2>/dev/null; then
    qt6_packages+=(liblayershellqtinterface-dev)
fi

# The suite besides: a compiler cache the builds share, virtual X servers, input and
# monitors, pictures, git for the checkout's own files, xscreensaver's settings program
# read through the accessibility bus, the MATE screensaver, the desktop entry validator,
# man for the manual pages, and a headless Wayland compositor with its idle daemon,
# screenshots, keys and a virtual pointer.
suite_packages=(
    ccache xdotool xserver-xephyr x11-utils x11-xserver-utils imagemagick xz-utils git
    xscreensaver mate-screensaver desktop-file-utils python3-pyatspi at-spi2-core dbus-daemon man-db
    sway swayidle grim wtype wayvnc
)

# More compositors for the Wayland checks, of the major versions they are made for:
# Debian 12's.
if [ "$(. /etc/os-release && echo "${VERSION_ID%%.*}")" = 12 ] 2>/dev/null; then
    suite_packages+=(kwin-wayland mutter weston)
fi

# libFuzzer: clang, whichever version the release makes its default, and its runtime.
fuzz_packages=(
    clang libclang-rt-dev
)

# Two builds of one commit compared byte for byte (the Windows and the Debian package).
compare_packages=(
    diffoscope-minimal
)

# The Windows cross build run under Wine, its installer and zip.
windows_packages=(
    g++-mingw-w64-x86-64-posix wine wine64 icoutils nsis zip unzip
)

# The Debian package's build, its checker and the throwaway Debian root it is installed into.
deb_packages=(
    dpkg-dev debhelper lintian debootstrap
)

list=false
if [ "${1:-}" = "--list" ]; then
    list=true
    shift
fi
[ $# -gt 0 ] || set -- test

packages=()
for set_name in "$@"; do
    case "$set_name" in
        run) packages+=("${run_packages[@]}") ;;
        qt6) packages+=("${run_packages[@]}" "${qt6_packages[@]}") ;;
        normal | sanitize) packages+=("${run_packages[@]}" "${qt6_packages[@]}" "${suite_packages[@]}") ;;
        fuzz) packages+=("${run_packages[@]}" "${fuzz_packages[@]}") ;;
        windows)
            packages+=("${run_packages[@]}" "${suite_packages[@]}" "${compare_packages[@]}" "${windows_packages[@]}")
            ;;
        deb) packages+=("${run_packages[@]}" "${suite_packages[@]}" "${compare_packages[@]}" "${deb_packages[@]}") ;;
        test)
            packages+=("${run_packages[@]}" "${qt6_packages[@]}" "${suite_packages[@]}" "${fuzz_packages[@]}"
                "${compare_packages[@]}" "${windows_packages[@]}" "${deb_packages[@]}")
            ;;
        *)
            echo "install-deps: no set '$set_name'; the sets are: run qt6 normal sanitize fuzz windows deb test" >&2
            exit 2
            ;;
    esac
done
# Each package once, in the order first named.
mapfile -t packages < <(printf '%s\n' "${packages[@]}" | awk '!seen[$0]++')
if $list; then
    printf '%s\n' "${packages[@]}"
    exit 0
fi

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
