#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and starts xscreensaver's own settings
# program on it, as an unprivileged user (xscreensaver refuses root) on a private X
# server, with a ~/.xscreensaver whose programs list has vorlan. settings_probe.py
# then reads what the program shows and checks the description and the effect choice.
# The installed description file is laid over xscreensaver's config folder in a
# private mount namespace, and the installed folders go first on PATH, so nothing
# outside the temporary folder is touched. Needs root for the namespace and the user
# switch; otherwise it is skipped (exit code 77).
# Usage: xscreensaver-settings.sh BUILD_DIR [SCREENSHOT_DIR]
# (tests/desktop/xscreensaver-settings.sh build docs/images renews the README's pictures)
set -uo pipefail
build="$1"
screenshots="${2:-}"
here="$(cd "$(dirname "$0")" && pwd)"
config_dir=/usr/share/xscreensaver/config

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: needs root for a private mount namespace and to run the settings program as nobody"
    exit 77
fi
if [ ! -d "$config_dir" ]; then
    echo "SKIP: $config_dir is missing (package xscreensaver)"
    exit 77
fi

# shellcheck source=../../tools/test-env.sh
. "$here/../../tools/test-env.sh"
# shellcheck source=installed.sh
. "$here/installed.sh"
if ! can_make_private_mounts; then
    fail "the installed description file is laid over xscreensaver's in a private mount namespace"
    exit 1
fi
installed_on_display "$build" 1920x1080
installed_xml="$work/root$config_dir/vorlan.xml"
[ -f "$installed_xml" ] || { fail "the install has no $config_dir/vorlan.xml"; exit 1; }

home="$work/home"
mkdir -p "$home"
cat >"$home/.xscreensaver" <<'END'
mode:		one
selected:	0
programs:								      \
  GL:		vorlan --root						    \n
END
# The preview's toolkit makes its runtime folder in $TMPDIR where the settings program
# passes no XDG_RUNTIME_DIR on: here, not in /tmp.
mkdir -p "$home/tmp"
chown -R nobody:nogroup "$home"

# Screenshots are taken as nobody into the temporary folder, then copied.
shot=""
if [ -n "$screenshots" ]; then
    mkdir -m 777 "$work/shots"
    shot="$work/shots/xscreensaver-settings"
fi

# The private namespace sees the installed description file in xscreensaver's folder.
mkdir -p "$work/config"
cp "$installed_xml" "$work/config/"
chmod -R a+rX "$work/root" "$work/config"
# shellcheck disable=SC2016 # expanded by the inner shells
unshare --mount --propagation private sh -c '
    mount --bind "$1" "$2" || exit 1
    exec setpriv --reuid=nobody --regid=nogroup --clear-groups \
        env -i HOME="$3" DISPLAY=":$4" PATH="$5/usr/libexec/xscreensaver:$5/usr/bin:/usr/bin:/bin" \
        XDG_RUNTIME_DIR="$3" TMPDIR="$3/tmp" LANG=C.UTF-8 \
        dbus-run-session -- sh -c "
            xscreensaver-settings --debug 2>\"\$HOME/settings.log\" & settings=\$!
            /usr/bin/python3 \"$6/settings_probe.py\" \"$7\" \"$8\"; result=\$?
            kill \$settings 2>/dev/null; wait \$settings 2>/dev/null
            exit \$result"
' sh "$work/config" "$config_dir" "$home" "$display" "$work/root" "$probes" "$installed_xml" "$shot"
result=$?
if [ -n "$screenshots" ]; then
    mkdir -p "$screenshots" && cp "$work"/shots/*.png "$screenshots/"
fi
check "xscreensaver's settings program shows vorlan's description and effects" [ "$result" -eq 0 ]
if [ "$result" -ne 0 ]; then
    echo "--- the settings program's diagnostics"
    grep -v "pref changed" "$home/settings.log" | tail -40
fi
checks_summary
