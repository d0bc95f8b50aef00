#!/usr/bin/env bash
# The Windows build of vorlan run for real under Wine, on X servers of its own:
# the saver on one and on two monitors, the preview inside a host window of ours,
# the settings dialog, the About dialog and the log file. Input comes from
# xdotool; the stored choices are read back from Wine's registry.
#
# Usage: tests/windows/run-e2e.sh BUILD_DIR      (BUILD_DIR holds vorlan.scr)
# Needs wine, wine64, Xvfb, Xephyr, xdotool, ImageMagick and MinGW-w64 (posix).
# Prints one ok or FAIL line per check and "N passed, M failed" at the end;
# the exit status is non-zero when a check failed.
set -uo pipefail

if [ $# -ne 1 ] || [ ! -f "$1/vorlan.scr" ]; then
    echo "usage: $0 BUILD_DIR   (a folder holding vorlan.scr)" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../tools/test-env.sh"
build=$(cd "$1" && pwd)
started_at=$(date +%s)

for tool in wine wineserver Xvfb Xephyr xdotool convert import x86_64-w64-mingw32-g++-posix; do
    if ! command -v "$tool" >/dev/null; then
        echo "run-e2e: $tool is missing (tools/install-deps.sh installs it)" >&2
        exit 2
    fi
done

# Everything of this run lives in one private folder: the Wine prefix, a copy of
# the program (so its log file lands here), the host program and the screenshots.
work=$(mktemp -d /tmp/vorlan-wine-e2e.XXXXXX)
export WINEPREFIX=$work/prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$work/app" "$work/shots"
cp "$build/vorlan.scr" "$work/app/"
scr=$work/app/vorlan.scr
# Kept when set: the screenshots go there as well.
shots=${VORLAN_E2E_SHOTS:-}

# shellcheck source=../xserver.sh
source "$here/../xserver.sh"
# shellcheck source=../checks.sh
source "$here/../checks.sh"
saver_pid=
preview_rendered=
# shellcheck disable=SC2016 # each command is evaluated on exit
{
    at_exit 'rm -rf "$work"'
    at_exit stop_xservers
    at_exit 'wineserver -k >/dev/null 2>&1'
    at_exit '[ -z "$saver_pid" ] || kill "$saver_pid" 2>/dev/null'
}

# Counts the PASS and FAIL lines another program printed, as checks of this script.
# A FAIL line matching $known_limit is shown as XFAIL and counted apart.
known=0
known_limit=
count_lines()
{
    local line
    while IFS= read -r line; do
        case $line in
        PASS\ *) pass "${line#PASS }" ;;
        FAIL\ *)
            if [ -n "$known_limit" ] && [[ $line == *"$known_limit"* ]]; then
                echo "X$line (known Wine 8 limitation, see below)"
                known=$((known + 1))
            else
                fail "${line#FAIL }"
            fi
            ;;
        *) echo "$line" ;;
        esac
    done
}

# Waits up to $1 tenths of a second for command "$@" to succeed.
wait_for()
{
    local tenths=$1
    shift
    for _ in $(seq "$tenths"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

running() { kill -0 "$saver_pid" 2>/dev/null; }
ended() { ! running; }

start_saver()
{
    wine "$scr" "$@" >/dev/null 2>&1 &
    saver_pid=$!
}

# Sets code to the exit code of the saver once it ended (within $1 tenths), or
# to "running".
code=
saver_exit()
{
    code=running
    wait_for "$1" ended || return 0
    code=0
    wait "$saver_pid" || code=$?
    saver_pid=
}

stop_saver()
{
    if [ -n "$saver_pid" ]; then
        kill "$saver_pid" 2>/dev/null
        wait "$saver_pid" 2>/dev/null
        saver_pid=
    fi
}

# The toolkit keeps a store without an application name under this key.
store='HKCU\Software\vorlan\OrganizationDefaults'
registry_value()
{
    wine reg query "$store" /v "$1" 2>/dev/null | tr -d '\r' | awk -v key="$1" '$1 == key {print $3}'
}
set_registry()
{
    wine reg add "$store" /v "$1" /t "$2" /d "$3" /f >/dev/null 2>&1
}
clear_registry()
{
    wine reg delete 'HKCU\Software\vorlan' /f >/dev/null 2>&1
    return 0
}

# The program's visible windows, newest last (the settings and About dialogs carry
# the same title as the saver windows).
saver_windows() { xdotool search --onlyvisible --name '^vorlan$' 2>/dev/null; }
window_count() { saver_windows | wc -l; }
has_windows() { [ "$(window_count)" -ge "$1" ]; }

# Region WxH+X+Y of an X window on the screen.
geometry()
{
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
        /Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h "+" x "+" y}'
}

# Share (0..1) of the pixels of a screen region that are not black.
lit_share()
{
    local file=$work/shots/region.png
    import -window root -crop "$1" +repage "$file" 2>/dev/null || { echo 0; return; }
    convert "$file" -fill white +opaque black -colorspace gray -format '%[fx:mean]' info:
}
lit() { awk -v s="$(lit_share "$1")" 'BEGIN { exit !(s > 0.2) }'; }
black() { awk -v s="$(lit_share "$1")" 'BEGIN { exit !(s == 0) }'; }

shot()
{
    import -window root "$work/shots/$1.png" 2>/dev/null
    if [ -n "$shots" ]; then
        mkdir -p "$shots" && cp "$work/shots/$1.png" "$shots/"
    fi
    return 0
}

# One motion a call, each given time to arrive: motions queued while a frame is
# drawn would be merged into one event.
move_mouse()
{
    local times=$1 start=$2
    for i in $(seq 0 $((times - 1))); do
        xdotool mousemove $((start + 9 * i)) $((40 + 6 * i))
        sleep 0.7
    done
}

# Waits for the program's first window; prints the newest window's id.
wait_window()
{
    if wait_for 600 has_windows 1; then
        saver_windows | tail -1
        return 0
    fi
    return 1
}

same() { [ "$1" = "$2" ]; }

saver_one_monitor()
{
    clear_registry
    xdotool mousemove 400 300
    local window
    start_saver /s
    window=$(wait_window)
    check "/s: a window appears" [ -n "$window" ]
    check "/s: one window ($(window_count))" same "$(window_count)" 1
    check "/s: the window covers the screen ($(geometry "$window"))" same "$(geometry "$window")" 800x600+0+0
    check "/s: the effect is drawn (not all black)" wait_for 30 lit 800x600+0+0
    shot saver-one-monitor
    xdotool key a
    saver_exit 150
    check "/s: a key ends it with code 0 ($code)" same "$code" 0

    # Away from where the moves go: a motion to the pointer's own place is none.
    xdotool mousemove 50 300
    start_saver /s
    window=$(wait_window)
    check "/s: a window appears again" [ -n "$window" ]
    wait_for 30 lit 800x600+0+0
    move_mouse 11 100
    sleep 1
    check "/s: 11 mouse moves leave it running" running
    # One more at a time, so a merged motion shows as a wrong count.
    local moves=11
    while running && [ "$moves" -lt 16 ]; do
        move_mouse 1 $((300 + 9 * moves))
        moves=$((moves + 1))
        wait_for 30 ended
    done
    saver_exit 150
    check "/s: the 12th mouse move ends it (ended after $moves) with code 0 ($code)" \
        [ "$moves" = 12 -a "$code" = 0 ]
    stop_saver
}

# A checksum of what a screen region shows: with the effect clock pinned, one effect
# shows one still picture.
picture()
{
    local file=$work/shots/picture.png
    import -window root -crop "$1" +repage "$file" 2>/dev/null && convert "$file" -format '%#' info:
}
# Two pictures read, and the same; a grab that failed (an empty checksum) is no picture.
same_picture() { [ -n "$1" ] && [ -n "$2" ] && [ "$1" = "$2" ]; }
# $2 and $3: one picture read twice, and another than $1.
still_other() { same_picture "$2" "$3" && [ "$2" != "$1" ]; }
# Sets second and again to two grabs 0.3 s apart; true when they are one drawn picture.
settled()
{
    second=$(picture 800x600+0+0)
    sleep 0.3
    again=$(picture 800x600+0+0)
    same_picture "$second" "$again" && lit 800x600+0+0
}
differs_from() { local now; now=$(picture "$2") && [ -n "$1" ] && [ -n "$now" ] && [ "$now" != "$1" ]; }

# Starts the saver with effect 0 stored, CycleMinutes as given (none when empty), the
# effect clock pinned and the interval shortened to 8 s; checks that it draws, named
# by $1. Sets first to the picture it shows.
start_changing_saver()
{
    local name=$1 minutes=$2
    clear_registry
    set_registry Shader REG_DWORD 0
    [ -n "$minutes" ] && set_registry CycleMinutes REG_DWORD "$minutes"
    xdotool mousemove 400 300
    VORLAN_TEST_CLOCK_MSECS=2000 VORLAN_TEST_CYCLE_MSECS=8000 start_saver /s
    check "$name: a window appears" [ -n "$(wait_window)" ]
    check "$name: the effect is drawn" wait_for 300 lit 800x600+0+0
    first=$(picture 800x600+0+0)
    check "$name: its picture is read" [ -n "$first" ]
}

# CycleMinutes read from the registry: with the interval shortened by the test hook the
# picture changes, and only with it.
saver_changes()
{
    local first second again
    start_changing_saver CycleMinutes=1 1
    check "CycleMinutes=1: the picture changes" wait_for 300 differs_from "$first" 800x600+0+0
    # Past the fade (a second, more on a busy machine), well before the next change
    # (8 s): a still picture of another effect, drawn.
    wait_for 12 settled
    check "CycleMinutes=1: another effect shows, still" still_other "$first" "$second" "$again"
    check "CycleMinutes=1: and it is drawn" lit 800x600+0+0
    shot saver-changed
    xdotool key a
    saver_exit 150
    check "CycleMinutes=1: a key ends it with code 0 ($code)" same "$code" 0
    stop_saver

    start_changing_saver "no CycleMinutes" ""
    sleep 10
    check "no CycleMinutes: the same picture after more than an interval" same_picture "$(picture 800x600+0+0)" "$first"
    xdotool key a
    saver_exit 150
    stop_saver
}

# The saver with effect 0 stored, the effect clock pinned and the registry values given
# as NAME=DWORD; checks that it draws, named by $1, and ends it with a key. Sets
# still_picture to the picture it shows, empty when two grabs differ.
still_saver_picture()
{
    local name=$1 value first again
    shift
    clear_registry
    set_registry Shader REG_DWORD 0
    for value in "$@"; do set_registry "${value%%=*}" REG_DWORD "${value#*=}"; done
    xdotool mousemove 400 300
    VORLAN_TEST_CLOCK_MSECS=2000 start_saver /s
    check "$name: a window appears" [ -n "$(wait_window)" ]
    check "$name: the effect is drawn" wait_for 300 lit 800x600+0+0
    sleep 1
    first=$(picture 800x600+0+0)
    sleep 0.3
    again=$(picture 800x600+0+0)
    still_picture=""
    [ "$first" = "$again" ] && still_picture=$first
    shot "saver-${name//[^A-Za-z0-9]/-}"
    xdotool key a
    saver_exit 150
    check "$name: a key ends it with code 0 ($code)" same "$code" 0
    stop_saver
}

# Resolution read from the registry: at half the resolution, with the effect clock
# pinned, the saver shows a still picture of its own, other than the full one.
saver_resolution()
{
    local full
    still_saver_picture "no Resolution"
    full=$still_picture
    still_saver_picture "Resolution=50" Resolution=50
    check "Resolution=50: a still picture other than the full one" \
        [ -n "$full" -a -n "$still_picture" -a "$still_picture" != "$full" ]
}

saver_stand_in_effect()
{
    clear_registry
    set_registry Shader REG_DWORD 12
    rm -f "$work/app/vorlan.log"
    xdotool mousemove 400 300
    local window
    start_saver /s
    window=$(wait_window)
    check "Shader=12: a window appears" [ -n "$window" ]
    sleep 3
    check "Shader=12: an effect that builds shows in its place" lit 800x600+0+0
    xdotool key a
    saver_exit 150
    check "Shader=12: a key ends it with code 0 ($code)" same "$code" 0
    check "Shader=12: no failure written to vorlan.log" test ! -s "$work/app/vorlan.log"
    check "Shader=12: the stored value stays" same "$(registry_value Shader)" 0xc
    stop_saver
}

# The host program prints its own PASS and FAIL lines; "READY" comes once the
# preview has had its chance to draw, and the host then stays a few seconds.
run_host()
{
    local out=$work/host.out saver_path
    saver_path=$(winepath -w "$scr" 2>/dev/null | tr -d '\r')
    wine "$host_exe" "$1" "$saver_path" 3000 >"$out" 2>/dev/null &
    local host_pid=$!
    if [ "$1" = live ] && wait_for 900 grep -q READY "$out"; then
        shot preview-host
        preview_rendered=$(offscreen_preview)
    fi
    wait "$host_pid"
    count_lines < <(tr -d '\r' <"$out" | sed -e 's/^\(PASS\|FAIL\) /\1 \/p '"$1"': /' -e '/^PASS\|^FAIL/!s/^/  /')
}

# Wine 8 draws an OpenGL child window into an off-screen X window of its own and
# copies that into the top-level X window above it; when the top-level window
# belongs to another process (the host), the child's process cannot name that X
# window and the copy goes nowhere. So the host area keeps its own background
# under Wine 8 while the same preview shows on Windows. What can be checked here
# is that the preview renders: its off-screen window (the host's client size)
# holds the effect. Prints "lit" or "dark".
offscreen_preview()
{
    local id
    for id in $(xwininfo -root -tree | awk '$0 ~ / 320x240\+0\+0 / && $2 == "(has" {print $1}'); do
        import -window "$id" "$work/shots/offscreen.png" 2>/dev/null || continue
        if awk -v s="$(convert "$work/shots/offscreen.png" -fill white +opaque black -colorspace gray \
            -format '%[fx:mean]' info:)" 'BEGIN { exit !(s > 0.2) }'; then
            echo lit
            return
        fi
    done
    echo dark
}

preview()
{
    clear_registry
    case $(wine --version 2>/dev/null) in
    wine-8.*) known_limit="effect drawn in the host area" ;;
    esac
    run_host live
    check "/p live: the preview renders the effect (Wine's off-screen window of the child: $preview_rendered)" \
        same "$preview_rendered" lit
    known_limit=
    run_host dead
    run_host zero
}

# The settings dialog as three command lines open it; Down in the effect list (which
# has the focus) picks the next effect, and Escape closes and stores.
settings()
{
    clear_registry
    local expected=1 window
    for switch in /c /c:12345 ""; do
        local name=${switch:-"no argument"}
        # shellcheck disable=SC2086
        start_saver $switch
        window=$(wait_window)
        check "$name: the settings dialog appears" [ -n "$window" ]
        [ -n "$window" ] || { stop_saver; continue; }
        eval "$(xdotool getwindowgeometry --shell "$window")"
        # Keys go to the window under the pointer (no window manager here).
        xdotool mousemove $((X + WIDTH / 2)) $((Y + 10))
        sleep 1
        xdotool key Down
        if [ -z "$switch" ]; then
            # Tab moves on to the interval, Up twice makes it 2 minutes; Tab moves on to
            # the resolution, Down three times makes it half; Tab moves on to the box of
            # a different effect on each screen, space ticks it; Tab moves on to the
            # manual-close box, space ticks it.
            xdotool key Tab Up Up Tab Down Down Down Tab space Tab space
        fi
        sleep 1
        xdotool key Escape
        saver_exit 150
        check "$name: Escape closes it with code 0 ($code)" same "$code" 0
        local stored
        stored=$(registry_value Shader)
        check "$name: effect $expected chosen with Down is in the registry (Shader=$stored)" same "$stored" "0x$expected"
        expected=$((expected + 1))
        stop_saver
    done
    local manual
    manual=$(registry_value ManualClose)
    check "settings: the ticked manual close is in the registry (ManualClose=$manual)" same "$manual" true
    local minutes
    minutes=$(registry_value CycleMinutes)
    check "settings: the interval chosen is in the registry (CycleMinutes=$minutes)" same "$minutes" 0x2
    local percent
    percent=$(registry_value Resolution)
    check "settings: the resolution chosen is in the registry (Resolution=$percent)" same "$percent" 0x32
    local different
    different=$(registry_value DifferentEffects)
    check "settings: a different effect on each screen is in the registry (DifferentEffects=$different)" \
        same "$different" true

    # The next saver reads that choice: input leaves it running, ALT+F4 ends it.
    xdotool mousemove 400 300
    start_saver /s
    window=$(wait_window)
    check "ManualClose=true: the saver window appears" [ -n "$window" ]
    sleep 2
    xdotool key a
    xdotool click 1
    move_mouse 13 100
    sleep 1
    check "ManualClose=true: a key, a click and 13 mouse moves leave it running" running
    xdotool mousemove 400 300 key alt+F4
    saver_exit 150
    check "ManualClose=true: ALT+F4 ends it with code 0 ($code)" same "$code" 0
    stop_saver
}

# Rows of a tab page of the About dialog that reach past SHARE of the page width.
page_rows()
{
    local window=$1 tab_x=$2 share=$3 name=$4
    xdotool mousemove --window "$window" "$tab_x" "$about_tab_y" click 1
    sleep 2.5
    import -window "$window" "$work/shots/about-$name.png" 2>/dev/null
    convert "$work/shots/about-$name.png" -crop "$about_page" +repage -colorspace gray -depth 8 \
        "pgm:$work/shots/about-$name.pgm"
    python3 "$here/ink_rows.py" "$work/shots/about-$name.pgm" "$share"
}

# The About dialog, opened with the settings dialog's About button. Each figure
# sits right of its label; with the figure missing, a row ends where its label
# does, short of the shares below (the labels' widths in Wine's default font).
# Where the tabs and the page lie in the dialog, and where the settings dialog's
# About button lies from its bottom-right corner, as that font lays them out.
about_tab_y=103
about_page=282x130+12+116
about_button_from_right=131
about_button_from_bottom=24
about()
{
    clear_registry
    local settings about_window
    start_saver /c
    settings=$(wait_window)
    check "about: the settings dialog appears" [ -n "$settings" ]
    [ -n "$settings" ] || { stop_saver; return; }
    eval "$(xdotool getwindowgeometry --shell "$settings")"
    sleep 3
    import -window "$settings" "$work/shots/settings-live.png" 2>/dev/null
    [ -n "$shots" ] && cp "$work/shots/settings-live.png" "$shots/"
    xdotool mousemove --window "$settings" $((WIDTH - about_button_from_right)) \
        $((HEIGHT - about_button_from_bottom)) click 1
    if wait_for 300 has_windows 2; then
        about_window=$(saver_windows | grep -v "^$settings\$" | tail -1)
    fi
    check "about: the About button opens the About dialog" [ -n "${about_window:-}" ]
    if [ -n "${about_window:-}" ]; then
        sleep 2
        local rows
        rows=$(page_rows "$about_window" 88 0.33 processor)
        check "about: processor name and speed shown ($rows of 2 rows)" [ "$rows" -ge 2 ]
        rows=$(page_rows "$about_window" 142 0.39 memory)
        check "about: memory figures shown ($rows of 5 rows, 4 needed)" [ "$rows" -ge 4 ]
        rows=$(page_rows "$about_window" 188 0.5 opengl)
        check "about: OpenGL renderer and version shown ($rows rows, 2 needed)" [ "$rows" -ge 2 ]
        convert "$work/shots/about-processor.png" "$work/shots/about-memory.png" "$work/shots/about-opengl.png" \
            -crop 306x150+0+90 +repage -append "$work/shots/about-pages.png"
        [ -n "$shots" ] && cp "$work/shots/about-"*.png "$shots/"
        xdotool mousemove --window "$about_window" 10 10 key Escape
        sleep 1
    fi
    xdotool mousemove --window "$settings" 10 10 key Escape
    saver_exit 150
    check "about: the settings dialog closes with code 0 ($code)" same "$code" 0
    stop_saver
}

saver_two_monitors()
{
    local window
    xdotool mousemove 320 240
    start_saver /s
    check "two monitors: two windows appear" wait_for 600 has_windows 2
    local regions
    regions=$(for w in $(saver_windows); do geometry "$w"; done | sort | tr '\n' ' ')
    check "two monitors: one full-screen window each ($regions)" same "$regions" "640x480+0+0 640x480+640+0 "
    check "two monitors: the effect drawn on the first" wait_for 30 lit 640x480+0+0
    check "two monitors: the effect drawn on the second" wait_for 30 lit 640x480+640+0
    shot saver-two-monitors
    xdotool key a
    saver_exit 150
    check "two monitors: a key ends it with code 0 ($code)" same "$code" 0
    stop_saver
}

# The saver told that the display is off (as Windows tells a window that registered
# for the console display state) shows a still picture; told it is dimmed, and on
# again, it moves. The CPU the saver's process uses is printed, not judged.
saver_display_off()
{
    clear_registry
    set_registry Shader REG_DWORD 0
    xdotool mousemove 400 300
    start_saver /s
    wait_window >/dev/null
    check "display state: the effect is drawn" wait_for 300 lit 800x600+0+0
    local still
    check "display state: dimmed is delivered" wine "$state_exe" vorlan 2
    still=$(picture 800x600+0+0)
    check "display state: dimmed, the picture moves" wait_for 50 differs_from "$still" 800x600+0+0
    check "display state: off is delivered" wine "$state_exe" vorlan 0
    # A frame already asked for may still come.
    sleep 1
    still=$(picture 800x600+0+0)
    sleep 2
    check "display state: off, the picture stands still" same_picture "$(picture 800x600+0+0)" "$still"
    echo "display state: CPU ticks of the saver in 2 s while off: $(cpu_ticks 2)"
    check "display state: on is delivered" wine "$state_exe" vorlan 1
    check "display state: on again, the picture moves" wait_for 50 differs_from "$still" 800x600+0+0
    echo "display state: CPU ticks of the saver in 2 s while on: $(cpu_ticks 2)"
    check "display state: still running" running
    # Input ends the saver while it draws nothing, too.
    wine "$state_exe" vorlan 0
    sleep 1
    xdotool key a
    saver_exit 150
    check "display state: off, a key still ends it with code 0 ($code)" same "$code" 0
    stop_saver
}

# The processor ticks (user and system) the saver's process uses over $1 seconds.
cpu_ticks()
{
    local pid before after
    pid=$(pgrep -f 'vorlan\.scr' | head -1)
    before=$(awk '{ print $14 + $15 }' "/proc/$pid/stat" 2>/dev/null)
    sleep "$1"
    after=$(awk '{ print $14 + $15 }' "/proc/$pid/stat" 2>/dev/null)
    echo $((after - before))
}

echo "== building the preview host"
host_exe=$work/bin/PreviewHost.exe
mkdir -p "$work/bin"
check "preview host built" x86_64-w64-mingw32-g++-posix -std=c++17 -O2 -Wall -Wextra -static -mconsole \
    -o "$host_exe" "$here/PreviewHost.cpp" -lgdi32
state_exe=$work/bin/DisplayState.exe
check "display state sender built" x86_64-w64-mingw32-g++-posix -std=c++17 -O2 -Wall -Wextra -static -municode \
    -mconsole -o "$state_exe" "$here/DisplayState.cpp" -luuid

echo "== one monitor (Xvfb 800x600)"
# -noreset: Wine's programs come and go, and the server must not reset between them.
if ! start_xserver "$work" Xvfb -screen 0 800x600x24 -nolisten tcp -noreset; then
    fail "Xvfb did not start"
    checks_summary
    exit 1
fi
outer=$xserver_display
export DISPLAY=$outer
wine wineboot --init >/dev/null 2>&1
wineserver -w
# VORLAN_E2E_ONLY names a subset of the parts below, for working on one of them.
only=${VORLAN_E2E_ONLY:-saver_one_monitor saver_display_off saver_changes saver_resolution saver_stand_in_effect preview settings about saver_two_monitors}
for part in $only; do
    [ "$part" = saver_two_monitors ] && continue
    echo "== $part"
    "$part"
done

case " $only " in
*" saver_two_monitors "*)
    echo "== two monitors (Xephyr with two screens and Xinerama)"
    # Wine reads the monitors when it starts: a new display needs a new Wine.
    wineserver -k
    wineserver -w
    if DISPLAY=$outer start_xserver "$work" Xephyr +xinerama -extension RANDR -screen 640x480 -screen 640x480 \
        -ac -noreset; then
        export DISPLAY=$xserver_display
        saver_two_monitors
    else
        check "Xephyr started" false
    fi
    ;;
esac

echo "run time: $(($(date +%s) - started_at)) s"
if [ "$known" -gt 0 ]; then
    echo "$known known failure(s), not counted: Wine 8 does not copy an OpenGL child window into a"
    echo "top-level window of another process, so the preview cannot show inside the host there."
fi
checks_summary
