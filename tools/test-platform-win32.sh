#!/usr/bin/env bash
# Cross-compiles the platform layer and its tests for 64-bit Windows with
# MinGW-w64 and runs the test executables under Wine with the null graphics
# driver (windows exist, nothing is displayed; no X server needed).
#
# Needs the Debian packages cmake, g++-mingw-w64-x86-64-posix, wine and wine64.
# Usage: tools/test-platform-win32.sh [build-dir]   (default: build-platform-win32)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/test-env.sh"
build=${1:-$root/build-platform-win32}

cxx=$(command -v x86_64-w64-mingw32-g++-posix || command -v x86_64-w64-mingw32-g++ || true)
if [ -z "$cxx" ]; then
    echo "test-platform-win32: no MinGW-w64 C++ compiler (package g++-mingw-w64-x86-64-posix)" >&2
    exit 1
fi
wine=$(command -v wine || true)
if [ -z "$wine" ]; then
    echo "test-platform-win32: wine is not installed (packages wine, wine64)" >&2
    exit 1
fi

# Static linking keeps the MinGW runtime DLLs out of the Wine prefix.
cmake -S "$root/platform" -B "$build" \
    -DCMAKE_SYSTEM_NAME=Windows \
    -DCMAKE_SYSTEM_PROCESSOR=x86_64 \
    -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_EXE_LINKER_FLAGS=-static
cmake --build "$build" -j2

# A fresh prefix for every run; Mono and Gecko are not needed and not offered.
export WINEPREFIX
WINEPREFIX=$(mktemp -d /tmp/vorlan-wine.XXXXXX)
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
cleanup()
{
    wineserver -k >/dev/null 2>&1 || true
    rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

"$wine" wineboot --init >/dev/null 2>&1
wineserver -w
"$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
wineserver -w

status=0
for test in platform_logic_test platform_files_test platform_win32_test; do
    echo "== $test.exe (Wine)"
    if ! "$wine" "$build/tests/platform/$test.exe"; then
        echo "== $test.exe FAILED" >&2
        status=1
    fi
done
exit $status
