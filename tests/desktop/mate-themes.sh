#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and starts the MATE screensaver's
# preferences on a private X server, once with the installed data folder in
# XDG_DATA_DIRS and once without: "Vorlan" must be listed from the installed desktop
# entry (whose TryExec finds the installed vorlan on PATH), and only then. Run as
# nobody when started as root.
# Usage: mate-themes.sh BUILD_DIR
set -uo pipefail
build="$1"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=installed.sh
. "$here/installed.sh"
installed_on_display "$build" 1280x1024

user=()
[ "$(id -u)" -eq 0 ] && user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)

# label | XDG_DATA_DIRS | expected exit code of the probe
rows=(
    "listed from the installed desktop entry|$work/root/usr/share:/usr/share|0"
    "not listed without it|/usr/share|1"
)
for row in "${rows[@]}"; do
    IFS='|' read -r label data_dirs expected <<<"$row"
    home="$work/home-$expected"
    mkdir -p "$home"
    [ ${#user[@]} -gt 0 ] && chown nobody:nogroup "$home"
    "${user[@]}" env -i HOME="$home" XDG_RUNTIME_DIR="$home" DISPLAY=":$display" PATH="$work/root/usr/bin:/usr/bin:/bin" \
        XDG_DATA_DIRS="$data_dirs" GSETTINGS_BACKEND=memory LANG=C.UTF-8 \
        dbus-run-session -- sh -c '
            mate-screensaver-preferences 2>"$HOME/preferences.log" & preferences=$!
            /usr/bin/python3 "$1/list_probe.py" mate-screensaver-preferences Vorlan; result=$?
            kill $preferences 2>/dev/null; wait $preferences 2>/dev/null
            exit $result' sh "$probes" 2>&1 | grep -v '^dbus-daemon\|SpiRegistry'
    actual=${PIPESTATUS[0]}
    check "$label (probe exit code $actual, expected $expected)" [ "$actual" -eq "$expected" ]
done
checks_summary
