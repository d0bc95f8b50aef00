# shellcheck shell=sh
# Sourced by the test scripts (POSIX sh: dash and bash alike): X servers of a script's
# own.
#
#   start_xserver FOLDER PROGRAM [ARGUMENT...]
#
# Starts the X server PROGRAM (Xvfb; Xephyr inside $DISPLAY) with the ARGUMENTs and
# -displayfd, by which it names the display it took once it accepts clients. It runs as
# a child of the calling shell, so that the shell may wait for it; its output goes to a
# log in FOLDER. Sets xserver_pid and, once the server accepts clients, xserver_display
# (":N"), and returns 0; returns 1 with the log on stderr when it names no display within
# 15 seconds or ends before.
#
#   stop_xservers
#
# Stops every server started so far and waits for each to end; fit for an exit trap
# under set -e.

xserver_pids=

start_xserver() {
    xserver_folder=$1
    shift
    xserver_number=$(mktemp "$xserver_folder/xserver.XXXXXX") || return 1
    "$@" -displayfd 9 9>"$xserver_number" >"$xserver_number.log" 2>&1 &
    xserver_pid=$!
    xserver_pids="$xserver_pids $xserver_pid"
    xserver_display=
    for _ in $(seq 150); do
        if [ -s "$xserver_number" ]; then
            # shellcheck disable=SC2034 # for the script that sourced this one
            xserver_display=:$(tr -d '\n' <"$xserver_number")
            return 0
        fi
        kill -0 "$xserver_pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "$1 named no display:" >&2
    cat "$xserver_number.log" >&2
    return 1
}

stop_xservers() {
    for xserver_stopped in $xserver_pids; do
        kill "$xserver_stopped" 2>/dev/null || :
        wait "$xserver_stopped" 2>/dev/null || :
    done
    xserver_pids=
}
