#!/usr/bin/env bash
# vorlan under KWin, which offers a layer shell, with two outputs as windows of an X
# server of the test's own: the saver covers each output above a full-screen window, a
# key ends it, -root draws under the windows, KWin going away ends the saver with a
# non-zero code (compositor_checks in session.sh); swayidle's timeout starts the saver
# and coming back ends it (idle_checks).
#   kwin.sh VORLAN SOLID_WINDOW
# Skips (77) where KWin, the tools or LayerShellQt of vorlan's toolkit major are missing
# and under another major version than kwin-wayland 5.
. "$(dirname "$0")/session.sh"

for tool in kwin_wayland dbus-daemon Xvfb xdotool xwininfo import setpriv python3; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (apt-get install kwin-wayland dbus xvfb xdotool x11-utils imagemagick)"
        exit 77
    fi
done
compositor_version_or_skip kwin-wayland 5
layer_shell_or_skip "$1"
session_setup "$1" "$2"
# The package gives kwin_wayland a file capability that a container may not grant, and
# then nobody may start it: a copy has none.
cp "$(command -v kwin_wayland)" "$work/kwin_wayland"
start_x_server || exit 1
start_session_bus || exit 1
# Painted by the processor (no OpenGL under Xvfb), without a lock screen.
spawn "$work/kwin.log" env DBUS_SESSION_BUS_ADDRESS="$bus" DISPLAY="$x_display" KWIN_COMPOSE=Q "$work/kwin_wayland" \
    --x11-display "$x_display" --output-count 2 --width 640 --height 480 --socket wayland-1 \
    --no-lockscreen --no-global-shortcuts
compositor_pid=$!
await_wayland "$work/kwin.log" || exit 1
find_x_windows "KDE Wayland Compositor" 2 || { echo "KWin showed no two windows:" >&2; cat "$work/kwin.log" >&2; exit 1; }
outputs=("${x_windows[0]} 640x480+0+0" "${x_windows[1]} 640x480+0+0")
shot() { x_shot "$1"; }
key() { x_key "$1"; }
quit_compositor() { kill -TERM "$compositor_pid"; }
layer_shell=yes
covered_idles=yes

# KWin offers swayidle its idle protocol: the saver of a Plasma session.
if command -v swayidle >/dev/null; then
    idle_checks 1
else
    echo "skipped: swayidle (apt-get install swayidle)"
fi
compositor_checks
checks_summary
