#!/bin/sh
# The settings mode of the real executable, driven as a user would drive it: on a
# virtual X server of its own (kept from resetting between the two runs) and with
# its own config folder, pick an effect and the close policy with the keyboard,
# press Escape, then read the stored options and the exit code. Last, the session
# ends under the dialog (a hang-up, the X server gone) after a choice.
#
#     settings-e2e.sh <vorlan executable>

set -u
vorlan=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../xserver.sh
. "$here/../xserver.sh"
# shellcheck source=../checks.sh
. "$here/../checks.sh"
work=$(mktemp -d)
app_pid=
# shellcheck disable=SC2016 # evaluated on exit
at_exit 'rm -rf "$work"'
at_exit stop_xservers
# shellcheck disable=SC2016 # evaluated on exit
at_exit '[ -z "$app_pid" ] || kill "$app_pid" 2>/dev/null'

# A failure the next steps cannot go on from.
stop() {
    fail "$*"
    checks_summary
    exit 1
}

start_xserver "$work" Xvfb -screen 0 1280x1024x24 -nolisten tcp -noreset || stop "Xvfb did not start"
DISPLAY=$xserver_display
export DISPLAY

# The settings folder, and env arguments for vorlan's environment.
config=$work/config
launch_env=

# Starts vorlan with the given arguments and waits for its dialog.
start() {
    # shellcheck disable=SC2086 # launch_env is a word list
    env $launch_env XDG_CONFIG_HOME="$config" "$vorlan" "$@" >"$work/vorlan.log" 2>&1 &
    app_pid=$!
    window=
    for _ in $(seq 600); do
        window=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -n 1)
        [ -n "$window" ] && break
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    [ -n "$window" ] || { cat "$work/vorlan.log"; stop "no settings dialog for arguments '$*'"; }
    # Let the preview start drawing before typing.
    sleep 1
    xdotool windowfocus --sync "$window"
}

# Waits for vorlan to end after $1 and sets code to its exit code.
await_end() {
    for _ in $(seq 200); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$app_pid" 2>/dev/null && stop "vorlan did not end after $1"
    wait "$app_pid"
    code=$?
    app_pid=
}

# Waits for vorlan to end after Escape and checks its exit code.
finish() {
    await_end Escape
    check "vorlan ended after Escape with exit code 0 ($code)" [ "$code" -eq 0 ]
}

expect_stored() {
    check "the stored options hold '$1'" grep -qx "$1" "$config/vorlan.conf" ||
        cat "$config/vorlan.conf"
}

# Waits up to 10 seconds for the store to hold the line $1, so that the choice has had
# time to arrive before the session ends; goes on either way.
await_stored() {
    for _ in $(seq 100); do
        grep -qx "$1" "$config/vorlan.conf" 2>/dev/null && return
        sleep 0.1
    done
}

# No argument: third entry, a change every 3 minutes, automatic resolution, a
# different effect on each screen, manual close on. The list has the focus first; the
# interval, the resolution, the screens' box and the close policy's are next in the
# tab order.
start
xdotool key --delay 150 Down Down Tab Up Up Up Tab Down Tab space Tab space Escape
finish
expect_stored "Shader=2"
expect_stored "CycleMinutes=3"
expect_stored "Resolution=0"
expect_stored "DifferentEffects=true"
expect_stored "ManualClose=true"

# The configuration switch with a handle opens the same dialog, which shows and
# stores what the last run left: down from 3 minutes to "Never" stores 0, up from
# automatic to full resolution stores 100.
start /c:1234
xdotool key --delay 150 Up Tab Down Down Down Down Tab Up Tab space Tab space Escape
finish
expect_stored "Shader=1"
expect_stored "CycleMinutes=0"
expect_stored "Resolution=100"
expect_stored "DifferentEffects=false"
expect_stored "ManualClose=false"

# No locale at all (a minimal machine, a container) and a folder name outside ASCII:
# the dialog still starts, stores, and reads back what it stored.
config="$work/réglages ü"
launch_env="-u LANG -u LC_ALL -u LC_CTYPE -u LC_MESSAGES -u LANGUAGE"
start
xdotool key --delay 150 Down Down Escape
finish
expect_stored "Shader=2"
start /c
xdotool key --delay 150 Down Escape
finish
expect_stored "Shader=3"

# The session ends under the dialog: a hang-up (a terminal closed, a session logged out)
# ends it by that signal, and the choice made before stays.
config=$work/hung-up
launch_env=
start
xdotool key --delay 150 Down Down
await_stored "Shader=2"
kill -HUP "$app_pid"
await_end "a hang-up"
check "vorlan died of the hang-up (exit code $code)" [ "$code" -eq 129 ]
expect_stored "Shader=2"

# The X server goes away under the dialog (last: it takes this script's server along):
# the process ends at once, and the choice made before stays.
config=$work/server-gone
start
xdotool key --delay 150 Down
await_stored "Shader=1"
kill "$xserver_pid"
await_end "its X server went away"
check "vorlan ended with its X server (exit code $code)" [ "$code" -ne 0 ]
expect_stored "Shader=1"

checks_summary
