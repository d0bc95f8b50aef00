#!/usr/bin/env bash
# vorlan under weston, which offers no layer shell, with two outputs as windows of an X
# server of the test's own: the saver's full-screen window on each output above a
# full-screen window, a key ends it, -root above the windows, weston going away ends
# the saver with a non-zero code (compositor_checks in session.sh).
#   weston.sh VORLAN SOLID_WINDOW
# Skips (77) where weston or the tools are missing
# and under another major version than weston 10.
. "$(dirname "$0")/session.sh"

for tool in weston Xvfb xdotool import setpriv python3; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (apt-get install weston xvfb xdotool imagemagick)"
        exit 77
    fi
done
compositor_version_or_skip weston 10
session_setup "$1" "$2"
# A plain background and no panel: whatever has many colours is vorlan's.
cat >"$work/weston.ini" <<'INI'
[shell]
background-color=0xff203040
panel-position=none
INI
start_x_server || exit 1
spawn "$work/weston.log" env DISPLAY="$x_display" weston --backend=x11-backend.so --use-pixman \
    --output-count=2 --width=640 --height=480 --config="$work/weston.ini" --socket=wayland-1
compositor_pid=$!
await_wayland "$work/weston.log" || exit 1
# Its windows have no title: their ids are in its log.
for _ in $(seq 100); do
    mapfile -t x_windows < <(sed -n 's/^.*x11 output .*, window id \([0-9]*\)$/\1/p' "$work/weston.log")
    [ ${#x_windows[@]} -ge 2 ] && break
    sleep 0.1
done
[ ${#x_windows[@]} -ge 2 ] || { echo "weston opened no two windows:" >&2; cat "$work/weston.log" >&2; exit 1; }
place_x_windows
outputs=("${x_windows[0]} 640x480+0+0" "${x_windows[1]} 640x480+0+0")
shot() { x_shot "$1"; }
key() { x_key "$1"; }
quit_compositor() { kill -TERM "$compositor_pid"; }
layer_shell=
covered_idles=

compositor_checks
checks_summary
