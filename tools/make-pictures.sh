#!/usr/bin/env bash
# Makes the README's pictures in docs/images/ from the built programs, so that they show
# the dialogs as they are after a change:
#   linux         effects.png (the eight effects by the frame tool, 480x270 at effect time 0,
#                 halved, in a grid with their titles), settings.png and about.png (vorlan's own dialogs on a private X server)
#   xscreensaver  xscreensaver-settings-main.png and -dialog.png (xscreensaver's settings
#                 program showing the installed vorlan; needs root, as its test does)
#   windows       windows-wine.png (vorlan.scr /c under Wine, in a prefix of its own)
#
#   tools/make-pictures.sh [SET...]     no set: all three
#
# Builds what it needs first: build/ (vorlan, vorlan-frame) and, for the Windows picture,
# build-win/ (vorlan.scr) with the toolkit of tools/windows-toolkit.sh, which builds that
# toolkit if it is not there yet (an hour; VORLAN_QT_MINGW_ARCHIVE unpacks a prebuilt
# one). The installer's pages (windows-setup-*.png) are not made here.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
images="$root/docs/images"
# shellcheck source=test-env.sh
. "$root/tools/test-env.sh"

sets=("$@")
[ ${#sets[@]} -gt 0 ] || sets=(linux xscreensaver windows)
for set in "${sets[@]}"; do
    case "$set" in
        linux | xscreensaver | windows) ;;
        *) echo "make-pictures: no set '$set'; the sets are: linux xscreensaver windows" >&2; exit 2 ;;
    esac
done
for tool in Xvfb xdotool import convert montage; do
    command -v "$tool" >/dev/null || { echo "make-pictures: $tool is missing (tools/install-deps.sh test installs it)" >&2; exit 2; }
done

work="$(mktemp -d)"
# shellcheck source=../tests/xserver.sh
. "$root/tests/xserver.sh"
cleanup() {
    stop_xservers
    # Wine's processes write into the prefix until they are gone.
    if [ -n "${WINEPREFIX:-}" ]; then
        wineserver -k >/dev/null 2>&1 || :
        wineserver -w >/dev/null 2>&1 || :
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# A fixed effect clock (in milliseconds) makes each live preview the same picture every time.
clock_msecs=20000
# What the dialog shows: effect 3 ("R-Ezerezu vorlan 6"), a change every 5 minutes.
settings_file="[General]
Shader=3
CycleMinutes=5
"

# effect_title N: effect N's title as the settings dialog lists it (app/Effects.h).
effect_title() {
    sed -n 's/^ *{"\([^"]*\)", "[^"]*"},$/\1/p' "$root/app/Effects.h" | sed -n "$(($1 + 1))p"
}

# window_of PID [BESIDES]: the id of a visible window of process PID other than BESIDES,
# waited for.
window_of() {
    local id=""
    for _ in $(seq 120); do
        id="$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | grep -vx "${2:-none}" | tail -n1 || :)"
        [ -n "$id" ] && break
        kill -0 "$1" 2>/dev/null || break
        sleep 0.5
    done
    [ -n "$id" ] || { echo "make-pictures: no window of vorlan appeared" >&2; return 1; }
    echo "$id"
}

# grab WINDOW FILE: the window alone, once its picture has stood still for a second
# (the preview draws its first frame after the dialog is shown).
grab() {
    local previous="" current
    for _ in $(seq 30); do
        import -window "$1" "$work/grab.png"
        current="$(convert "$work/grab.png" -format '%#' info:)"
        [ "$current" = "$previous" ] && break
        previous="$current"
        sleep 1
    done
    cp "$work/grab.png" "$2"
    echo "   $2 ($(identify -format '%wx%h' "$2"))"
}

linux_pictures() {
    echo "== Building vorlan and vorlan-frame into build/"
    nice -n 5 "$root/tools/build.sh" "$root/build" --target vorlan >/dev/null
    nice -n 5 "$root/tools/build.sh" "$root/build" --target vorlan-frame >/dev/null
    start_xserver "$work" Xvfb -screen 0 1280x1024x24 -nolisten tcp || exit 1
    export DISPLAY="$xserver_display"
    mkdir -p "$work/config" "$work/runtime"
    chmod 700 "$work/runtime"

    echo "== The effects, by the frame tool, in one grid"
    local effect tiles=()
    for effect in 0 1 2 3 4 5 6 7; do
        XDG_RUNTIME_DIR="$work/runtime" "$root/build/vorlan-frame" --effect "$effect" --time 0 \
            --size 480x270 --output "$work/effect$effect.png"
        tiles+=(-label "$effect  $(effect_title "$effect")" "$work/effect$effect.png")
    done
    # Four a row, each halved, its number and title below it; 256 colours keep the file
    # small.
    montage "${tiles[@]}" -tile 4x2 -geometry 240x135+4+4 -background black -fill white \
        -font DejaVu-Sans -pointsize 13 -colors 256 "PNG8:$images/effects.png"
    echo "   $images/effects.png ($(identify -format '%wx%h' "$images/effects.png"), $(du -k "$images/effects.png" | cut -f1) kB)"

    echo "== The settings dialog and the About dialog"
    printf '%s' "$settings_file" >"$work/config/vorlan.conf"
    XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb \
        VORLAN_TEST_CLOCK_MSECS="$clock_msecs" "$root/build/vorlan" >"$work/vorlan.log" 2>&1 &
    local dialog_pid=$! dialog about
    dialog="$(window_of "$dialog_pid")"
    grab "$dialog" "$images/settings.png"
    # The About... button has the keyboard focus when the dialog opens; two steps back
    # through the buttons (Close, About...) reach it from wherever the focus is there.
    xdotool windowfocus --sync "$dialog" key --delay 200 shift+Tab shift+Tab space
    about="$(window_of "$dialog_pid" "$dialog")" ||
        { echo "make-pictures: the About dialog did not open" >&2; cat "$work/vorlan.log" >&2; exit 1; }
    grab "$about" "$images/about.png"
    kill "$dialog_pid" 2>/dev/null || :
    wait "$dialog_pid" 2>/dev/null || :
    stop_xservers
}

xscreensaver_pictures() {
    echo "== xscreensaver's settings program with vorlan (tests/desktop/xscreensaver-settings.sh)"
    nice -n 5 "$root/tools/build.sh" "$root/build" --target vorlan >/dev/null
    "$root/tests/desktop/xscreensaver-settings.sh" "$root/build" "$images" >"$work/xscreensaver.log" 2>&1 ||
        { cat "$work/xscreensaver.log"; exit 1; }
    echo "   $images/xscreensaver-settings-main.png, $images/xscreensaver-settings-dialog.png"
}

windows_pictures() {
    echo "== vorlan.scr /c under Wine"
    local toolkit
    toolkit="$("$root/tools/windows-toolkit.sh")"
    cmake -S "$root" -B "$root/build-win" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/MinGW64.cmake" \
        -DCMAKE_PREFIX_PATH="$toolkit" -DCMAKE_BUILD_TYPE=Release >/dev/null
    nice -n 5 cmake --build "$root/build-win" --target vorlan -j"$(nproc)" >/dev/null
    start_xserver "$work" Xvfb -screen 0 1280x1024x24 -nolisten tcp || exit 1
    export DISPLAY="$xserver_display"
    export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    wineboot -i >/dev/null 2>&1
    # The settings as the dialog reads them on Windows.
    wine reg add 'HKCU\Software\vorlan\OrganizationDefaults' /v Shader /t REG_DWORD /d 3 /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\vorlan\OrganizationDefaults' /v CycleMinutes /t REG_DWORD /d 5 /f >/dev/null 2>&1
    mkdir -p "$work/app"
    cp "$root/build-win/vorlan.scr" "$work/app/"
    VORLAN_TEST_CLOCK_MSECS="$clock_msecs" wine "$work/app/vorlan.scr" /c >"$work/wine.log" 2>&1 &
    local scr_pid=$! dialog=""
    for _ in $(seq 120); do
        dialog="$(xdotool search --onlyvisible --name '^vorlan' 2>/dev/null | tail -n1 || :)"
        [ -n "$dialog" ] && break
        sleep 0.5
    done
    [ -n "$dialog" ] || { echo "make-pictures: no vorlan window under Wine" >&2; cat "$work/wine.log" >&2; exit 1; }
    grab "$dialog" "$images/windows-wine.png"
    kill "$scr_pid" 2>/dev/null || :
    wineserver -k >/dev/null 2>&1 || :
    wineserver -w >/dev/null 2>&1 || :
    wait "$scr_pid" 2>/dev/null || :
    stop_xservers
}

mkdir -p "$images"
for set in "${sets[@]}"; do
    "${set}_pictures"
done
echo "make-pictures: look at each picture before committing it"
