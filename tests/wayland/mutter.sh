#!/usr/bin/env bash
# vorlan under mutter, which offers no layer shell, nested in an X server of the
# test's own with two monitors side by side in its one window: the saver's full-screen
# window on each monitor above a full-screen window, a key ends it, -root above the
# windows, mutter going away ends the saver with a non-zero code (compositor_checks in
# session.sh).
#   mutter.sh VORLAN SOLID_WINDOW
# Skips (77) where mutter or the tools are missing
# and under another major version than mutter 43.
. "$(dirname "$0")/session.sh"

for tool in mutter dbus-daemon Xvfb xdotool xwininfo import setpriv python3; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (apt-get install mutter dbus xvfb xdotool x11-utils imagemagick)"
        exit 77
    fi
done
compositor_version_or_skip mutter 43
session_setup "$1" "$2"
start_x_server || exit 1
start_session_bus || exit 1
# Its nested mode shows every monitor in one window; its headless one shows nothing.
spawn "$work/mutter.log" env DBUS_SESSION_BUS_ADDRESS="$bus" DISPLAY="$x_display" MUTTER_DEBUG_NUM_DUMMY_MONITORS=2 \
    MUTTER_DEBUG_DUMMY_MODE_SPECS=640x480 mutter --nested --wayland --no-x11 --wayland-display wayland-1
compositor_pid=$!
await_wayland "$work/mutter.log" || exit 1
find_x_windows mutter 1 || { echo "mutter showed no window:" >&2; cat "$work/mutter.log" >&2; exit 1; }
outputs=("${x_windows[0]} 640x480+0+0" "${x_windows[0]} 640x480+640+0")
shot() { x_shot "$1"; }
key() { x_key "$1"; }
quit_compositor() { kill -TERM "$compositor_pid"; }
layer_shell=
covered_idles=yes

compositor_checks
checks_summary
