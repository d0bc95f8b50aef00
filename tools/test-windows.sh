#!/usr/bin/env bash
# The whole Windows part: the static Windows toolkit, the cross build of both
# programs and the Qt test suites that mean something on Windows, the platform
# layer's tests, those suites under Wine, a comparison of every effect's frame with
# the Linux frame tool's, and the end-to-end tests of tests/windows when present.
#
# Wine runs in a private prefix on its X11 driver, on a private virtual X server, so
# that OpenGL is Mesa's software driver as on Linux. Exits non-zero on any failure.
#
#   tools/test-windows.sh [windows-build-dir [linux-build-dir]]
#     defaults: build-win and build-win-linux (only vorlan-frame is built there)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/test-env.sh"
build=${1:-$root/build-win}
linux_build=${2:-$root/build-win-linux}
started=$(date +%s)

step()
{
    echo "== $* ($(($(date +%s) - started)) s)"
}
run()
{
    echo "+ $*"
    "$@"
}

# The Qt suites run under Wine, each folder/target.
suites=(
    cycle/tst_effectorder
    preview/tst_previewcommandline
    reliability/tst_commandlinemodel
    render/tst_render
    dialogs/tst_dialogtexts
    dialogs/tst_settings
    dialogs/tst_about
)
frame_size=160x90
frame_time=4.25

step "Windows toolkit"
qt=$("$root/tools/windows-toolkit.sh")
echo "Qt for Windows: $qt"

step "Cross build (MinGW-w64, static)"
run cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/MinGW64.cmake" \
    -DCMAKE_PREFIX_PATH="$qt" -DCMAKE_BUILD_TYPE=Release -DVORLAN_BUILD_TESTS=ON >/dev/null
targets=(vorlan vorlan-frame)
for suite in "${suites[@]}"; do
    targets+=("${suite#*/}")
done
run cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

step "Imports: only system DLLs"
# A DLL of the compiler's runtime or of Qt would have to be shipped beside the file.
status=0
for program in "$build/vorlan.scr" "$build/vorlan-frame.exe"; do
    imports=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p')
    echo "$(basename "$program"): $(echo $imports)"
    if echo "$imports" | grep -Eiq 'libstdc|libgcc|winpthread|^qt5|mingw'; then
        echo "$(basename "$program") needs a DLL that Windows does not have" >&2
        status=1
    fi
done
[ $status -eq 0 ]

step "Resources: icon, version sheet, screensaver name"
version=$(sed -n 's/^project(vorlan VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
for program in "$build/vorlan.scr" "$build/vorlan-frame.exe"; do
    name=$(basename "$program")
    run wrestool -l "$program"
    # String 1 is the second entry of string block 1: a UTF-16 length, then the text.
    strings_block=$(wrestool -x -t 6 -n 1 -R "$program" | python3 -c '
import struct, sys
block = sys.stdin.buffer.read()
first = struct.unpack_from("<H", block, 0)[0]
at = 2 + 2 * first
length = struct.unpack_from("<H", block, at)[0]
print(block[at + 2:at + 2 + 2 * length].decode("utf-16-le"))')
    sheet=$(wrestool -x -t 16 -R "$program" | tr -d '\0')
    problems=()
    [ -n "$(wrestool -l -t 14 "$program")" ] || problems+=("no icon")
    [ "$strings_block" = vorlan ] || problems+=("string 1 is '$strings_block'")
    case "$sheet" in *ProductNamevorlan*) ;; *) problems+=("no product name vorlan") ;; esac
    case "$sheet" in *ProductVersion"$version"*) ;; *) problems+=("no product version $version") ;; esac
    case "$sheet" in *OriginalFilename"$name"*) ;; *) problems+=("no file name $name") ;; esac
    if [ ${#problems[@]} -gt 0 ]; then
        echo "$name: ${problems[*]}" >&2
        exit 1
    fi
    echo "$name: icon, version $version, string 1 \"$strings_block\""
done

step "Linux frame tool, for the comparison"
run cmake -S "$root" -B "$linux_build" -DCMAKE_BUILD_TYPE=Release -DVORLAN_BUILD_TESTS=OFF \
    -DVORLAN_BUILD_BENCH=OFF >/dev/null
run cmake --build "$linux_build" -j"$(nproc)" --target vorlan-frame

step "Platform layer (Wine, null driver)"
run "$root/tools/test-platform-win32.sh" "$build-platform"

step "Wine on a private X server"
scratch=$(mktemp -d /tmp/vorlan-test-windows.XXXXXX)
# Wine hands the Unix environment to Windows programs: a Qt platform chosen for
# Linux (QT_QPA_PLATFORM=xcb) would stop every Windows Qt program from starting.
linux_qpa=${QT_QPA_PLATFORM:-xcb}
unset QT_QPA_PLATFORM
export WINEPREFIX=$scratch/prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
# shellcheck source=../tests/xserver.sh
source "$root/tests/xserver.sh"
cleanup()
{
    wineserver -k >/dev/null 2>&1 || true
    stop_xservers
    rm -rf "$scratch"
}
trap cleanup EXIT
start_xserver "$scratch" Xvfb -screen 0 1920x1200x24 -nolisten tcp || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=$xserver_display
echo "DISPLAY=$DISPLAY WINEPREFIX=$WINEPREFIX"
wine wineboot --init >/dev/null 2>&1
wineserver -w

# Wine's drive Z: is the Unix root.
windows_path()
{
    local path=$1
    echo "Z:${path//\//\\}"
}
# Qt Test writes to the debugger instead of stdout when the program has no console, as
# under Wine with its output in a pipe or file: the log goes to a file, shown afterwards.
run_qt_test()
{
    local exe=$1 log
    shift
    log=$scratch/$(basename "$exe" .exe)-$RANDOM.txt
    echo "+ wine $exe $*"
    local status=0
    wine "$exe" -o "$(windows_path "$log"),txt" "$@" || status=$?
    [ -f "$log" ] && tr -d '\r' <"$log"
    return $status
}

failed=()
for suite in "${suites[@]}"; do
    step "${suite#*/}.exe (Wine)"
    if ! run_qt_test "$build/tests/$suite.exe"; then
        failed+=("${suite#*/}")
    fi
done

step "Settings went to the registry"
# The registry test alone, then the value it left, read by Wine's own reg tool.
if ! run_qt_test "$build/tests/render/tst_render.exe" settingsLiveInRegistry ||
    ! run wine reg query 'HKCU\Software\tst_render\OrganizationDefaults' /v Shader | tee "$scratch/reg.txt" ||
    ! grep -Eq 'Shader[[:space:]]+REG_[A-Z]+[[:space:]]+(0x)?3' "$scratch/reg.txt"; then
    failed+=("settings in the registry")
fi

step "Frames: vorlan-frame.exe under Wine against the Linux frame tool ($frame_size, t=$frame_time)"
mkdir -p "$scratch/frames"
for effect in 0 1 2 3 4 5 6 7; do
    windows_png=$scratch/frames/windows-$effect.png
    linux_png=$scratch/frames/linux-$effect.png
    if ! wine "$build/vorlan-frame.exe" --effect "$effect" --time "$frame_time" --size "$frame_size" \
        --output "$(windows_path "$windows_png")" ||
        ! QT_QPA_PLATFORM=$linux_qpa "$linux_build/vorlan-frame" --effect "$effect" --time "$frame_time" \
            --size "$frame_size" --output "$linux_png"; then
        failed+=("frame of effect $effect not drawn")
        continue
    fi
    # -metric AE: the number of pixels that differ.
    differing=$(compare -metric AE "$windows_png" "$linux_png" null: 2>&1) || true
    echo "effect $effect: $differing pixels differ"
    [ "$differing" = 0 ] || failed+=("frame of effect $effect")
done

if [ -x "$root/tests/windows/run-e2e.sh" ] || [ -f "$root/tests/windows/run-e2e.sh" ]; then
    step "End-to-end tests under Wine"
    # They set up Wine and their X server themselves.
    wineserver -k >/dev/null 2>&1 || true
    if ! run bash "$root/tests/windows/run-e2e.sh" "$build"; then
        failed+=("tests/windows/run-e2e.sh")
    fi
else
    step "No tests/windows/run-e2e.sh: no end-to-end tests under Wine"
fi

step "Release files: the installer and the zip, tried under Wine"
# A Wine prefix, an X server and a second build of their own.
wineserver -k >/dev/null 2>&1 || true
if ! run bash "$root/tests/windows/run-package.sh" "$build"; then
    failed+=("tests/windows/run-package.sh")
fi

step "Windows part done"
if [ ${#failed[@]} -gt 0 ]; then
    printf 'FAILED: %s\n' "${failed[@]}" >&2
    exit 1
fi
echo "All Windows checks passed."
