#!/usr/bin/env bash
# What the xscreensaver daemon itself runs, as an unprivileged user (it refuses root) on
# a private X server, with a ~/.xscreensaver that vorlan-add-to-xscreensaver wrote or
# edited: a new account's file shows vorlan, and a user who had chosen one program
# still gets that program after vorlan went in first. Each file is also tried before
# the command ran, so that a row shows how this release of xscreensaver reads it.
# The build is installed into a temporary DESTDIR whose folders go first on PATH, and
# the installed command is run as that user too. Needs root for the user switch;
# otherwise it is skipped (exit code 77).
# Usage: xscreensaver-daemon.sh BUILD_DIR
set -uo pipefail
build="$1"
here="$(cd "$(dirname "$0")" && pwd)"

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: needs root to run xscreensaver as nobody"
    exit 77
fi
for tool in xscreensaver xscreensaver-command setpriv; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is missing (package xscreensaver)"
        exit 77
    fi
done

# shellcheck source=installed.sh
. "$here/installed.sh"
installed_on_display "$build" 1024x768
daemon=
# shellcheck disable=SC2016 # evaluated on exit
at_exit '[ -z "$daemon" ] || stop_daemon'

# The start of a command run as nobody with $home, on the private server.
as_nobody()
{
    nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups
        env -i HOME="$home" DISPLAY=":$display" LANG=C.UTF-8
        PATH="$work/root/usr/libexec/xscreensaver:$work/root/usr/bin:/usr/bin:/bin")
    "${nobody[@]}" "$@"
}

# The daemon's processes, as "PID ARGS", and the one program it runs among them.
daemon_processes()
{
    ps -e -o sid=,pid=,args= | awk -v session="$daemon" '$1 == session { $1 = ""; sub(/^ /, ""); print }'
}
running_program()
{
    daemon_processes | awk '{ sub(/^[0-9]+ /, ""); sub(/^[^ ]*\//, "") } !/^xscreensaver/ { print; exit }'
}

stop_daemon()
{
    as_nobody xscreensaver-command -exit >/dev/null 2>&1
    for _ in $(seq 50); do
        kill -0 "$daemon" 2>/dev/null || break
        sleep 0.1
    done
    # Whatever is left of the session: the program run, or a daemon that did not go.
    daemon_processes | awk '{ print $1 }' | xargs -r kill 2>/dev/null
    wait "$daemon" 2>/dev/null
    daemon=
}

# Starts the daemon with $home/.xscreensaver, blanks the screen and sets shown to the
# program the daemon runs then (its command line, without a folder), or to nothing when
# none runs within a minute.
shown=
shown_program()
{
    # A session of its own, numbered by its pid, holds everything the daemon starts:
    # started as a simple command, the background process is the one that calls setsid.
    as_nobody true
    "${nobody[@]}" setsid xscreensaver -no-splash >"$home/daemon.log" 2>&1 &
    daemon=$!
    shown=
    for _ in $(seq 300); do
        as_nobody xscreensaver-command -activate >/dev/null 2>&1 && break
        sleep 0.2
    done
    for _ in $(seq 300); do
        shown=$(running_program)
        [ -n "$shown" ] && break
        sleep 0.2
    done
    stop_daemon
}

# name | the file before ("" for none, or printf text) | the program shown before the command
#   ("" for none tried) | the program shown after it
rows=(
    "a new account: no file|||vorlan --root"
    "a user who chose the second of two programs|mode:\t\tone\nselected:\t1\nprograms:\t\\\\\n  deco -root \\\\n\\\\\n  swirl -root \\\\n\n|swirl --root|swirl --root"
)

index=0
for row in "${rows[@]}"; do
    IFS='|' read -r name before wanted_before wanted <<<"$row"
    home="$work/home-$((++index))"
    mkdir -p "$home"
    [ -z "$before" ] || printf '%b' "$before" >"$home/.xscreensaver"
    chown -R nobody:nogroup "$home"
    if [ -n "$wanted_before" ]; then
        shown_program
        check "$name: before the command the daemon shows '$wanted_before' ('$shown')" [ "$shown" = "$wanted_before" ]
    fi
    as_nobody vorlan-add-to-xscreensaver >"$work/command.log" 2>&1 ||
        fail "$name: the command failed: $(cat "$work/command.log")"
    shown_program
    if ! check "$name: the daemon shows '$wanted' ('$shown')" [ "$shown" = "$wanted" ]; then
        echo "--- the daemon's messages"
        tail -n 20 "$home/daemon.log"
    fi
done
checks_summary
