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
work="$(mktemp -d)"
xserver=""
cleanup() {
    [ -n "$xserver" ] && kill "$xserver" 2>/dev/null && wait "$xserver" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"

if ! DESTDIR="$work/root" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1; then
    cat "$work/install.log"
    echo "FAIL: install"
    exit 1
fi
chmod -R a+rX "$work/root"

exec 3<> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xserver=$!
for _ in $(seq 100); do
    display="$(head -n1 "$work/display" 2>/dev/null)"
    [ -n "$display" ] && break
    sleep 0.1
done
[ -n "${display:-}" ] || { cat "$work/xvfb.log"; echo "FAIL: Xvfb did not start"; exit 1; }
exec 3>&-

user=()
[ "$(id -u)" -eq 0 ] && user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)

failures=0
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
            exit $result' sh "$here" 2>&1 | grep -v '^dbus-daemon\|SpiRegistry'
    actual=${PIPESTATUS[0]}
    if [ "$actual" -eq "$expected" ]; then
        echo "ok   $label"
    else
        echo "FAIL $label (probe exit code $actual, not $expected)"
        failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ] && echo "PASS" || echo "$failures failure(s)"
[ "$failures" -eq 0 ]
