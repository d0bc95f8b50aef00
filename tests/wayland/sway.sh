#!/usr/bin/env bash
# vorlan under a headless sway with two outputs, judged from screenshots of each output:
# the saver covers both above a full-screen window, one output plugged in gets a surface
# too, one unplugged is no crash, a key and a click (through wayvnc) end it; an output
# plugged in while the effects change changes with the others; without
# LayerShellQt's shell plugin each output gets a full-screen window; -root draws under
# the windows, ignores keys and clicks and ends on SIGTERM; swayidle's timeout starts
# the saver and coming back ends it; sway going away ends vorlan with a non-zero code.
#   sway.sh VORLAN SOLID_WINDOW
# VORLAN is a build's program or the name of an installed one ("vorlan"), on Qt 5 or
# Qt 6: the layer shell's pieces looked for are those of its toolkit's major.
# sway refuses to run as root: run as root, everything runs as nobody. Skips (77) where
# sway or its tools are missing; the click where wayvnc is.
. "$(dirname "$0")/session.sh"
vorlan=$1
solid=$2
case "$vorlan" in
    */*) ;;
    *) vorlan=$(command -v "$vorlan") || { echo "FAIL: $1 is not installed"; exit 1; } ;;
esac

for tool in sway swayidle swaymsg grim wtype setpriv python3; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (apt-get install sway swayidle grim wtype)"
        exit 77
    fi
done
layer_shell_or_skip "$vorlan"
session_setup "$vorlan" "$solid"
cat >"$work/sway.config" <<'CONFIG'
xwayland disable
output HEADLESS-1 resolution 640x480 position 0 0
output HEADLESS-2 resolution 640x480 position 640 0
CONFIG

start_sway() {
    wayland='' swaysock=''
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman WLR_HEADLESS_OUTPUTS=2 \
        spawn "$work/sway.log" sway -c "$work/sway.config"
    sway_pid=$!
    for _ in $(seq 100); do
        socket=$(cd "$work/runtime" && ls sway-ipc.*.sock 2>/dev/null | head -n 1)
        display=$(cd "$work/runtime" && ls wayland-? 2>/dev/null | head -n 1)
        if [ -n "$socket" ] && [ -n "$display" ]; then
            wayland=$display swaysock="$work/runtime/$socket"
            return 0
        fi
        sleep 0.05
    done
    echo "sway did not start:" >&2
    cat "$work/sway.log" >&2
    return 1
}

key() { as_user wtype -s 500 "$1"; }
start_sway || exit 1
check "a full-screen window shows on HEADLESS-1" start_solid HEADLESS-1

# Without LayerShellQt's shell plugin (the others in its folder, and not it, in a
# private mount namespace): one full-screen window on each output, and one line saying so.
shell_plugins=$(find /usr/lib -path "*/qt$qt/plugins/wayland-shell-integration" -type d -print -quit)
if [ ${#user[@]} -gt 0 ] && [ -n "$shell_plugins" ] && command -v unshare >/dev/null; then
    mkdir "$work/no-plugins"
    find "$shell_plugins" -maxdepth 1 -type f ! -name 'liblayer-shell*' -exec cp {} "$work/no-plugins" \;
    before=(unshare -m sh -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"' sh "$work/no-plugins" "$shell_plugins")
    spawn "$work/fallback.log" "$vorlan" /s
    saver=$!
    before=()
    check "without the shell plugin a full-screen window covers HEADLESS-1" picture_within 20 HEADLESS-1 drawn
    check "without the shell plugin a full-screen window covers HEADLESS-2" picture_within 20 HEADLESS-2 drawn
    check "without the shell plugin vorlan says so in one line" \
        test "$(grep -c "^vorlan: LayerShellQt for Qt $qt is not installed" "$work/fallback.log")" -eq 1
    key a
    check "a key ends the full-screen saver" gone_within "$saver" 5
    # sway leaves one window full screen on an output: the test's own one lost that to the
    # saver's window and is started again.
    kill "$solid_pid"
    check "the test's full-screen window shows again" start_solid HEADLESS-1
else
    echo "skipped: the saver without the shell plugin (needs root for a private mount namespace)"
fi

# The saver above the full-screen window, on both outputs.
began=$(now_ms)
spawn "$work/saver.log" "$vorlan" /s
saver=$!
check "the saver covers the full-screen window on HEADLESS-1" picture_within 20 HEADLESS-1 drawn
check "the saver covers HEADLESS-2" picture_within 20 HEADLESS-2 drawn
echo "measured: $(($(now_ms) - began)) ms from start to both outputs covered"
echo "measured: the saver takes $(cpu_share "$saver" 5) % of one processor while covering"
as_user swaymsg -q create_output
check "an output plugged in while the saver runs gets a surface of its own" picture_within 20 HEADLESS-3 drawn
as_user swaymsg -q "output HEADLESS-3 unplug"
sleep 1
check "an output unplugged while the saver draws is no crash" running "$saver"
began=$(now_ms)
key a
check "a key ends the saver" gone_within "$saver" 5
echo "measured: $(($(now_ms) - began)) ms from the key (typed with 500 ms pauses) to the end"
wait "$saver"
check "a saver ended by a key exits with 0" test $? -eq 0
check "the saver said nothing on standard error" test ! -s "$work/saver.log" || cat "$work/saver.log"
check "the full-screen window shows again" picture_within 5 HEADLESS-1 $magenta

# A click through wayvnc's virtual pointer, from a small client on loopback.
if command -v wayvnc >/dev/null; then
    port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    spawn "$work/wayvnc.log" wayvnc -o HEADLESS-1 127.0.0.1 "$port"
    vnc=$!
    spawn "$work/saver.log" "$vorlan" /s
    saver=$!
    check "the saver covers HEADLESS-1 again" picture_within 20 HEADLESS-1 drawn
    sleep 0.5
    check "a click through wayvnc arrives" python3 "$here/rfb_click.py" "$port" 320 240
    check "a click ends the saver" gone_within "$saver" 5
else
    echo "skipped: the click (wayvnc is not installed)"
fi

# -root: under the windows, deaf to keys.
spawn "$work/root.log" "$vorlan" -root
root=$!
check "-root draws HEADLESS-2, where no window is" picture_within 20 HEADLESS-2 drawn
check "-root stays under the full-screen window on HEADLESS-1" picture HEADLESS-1 $magenta
key a
sleep 0.5
check "-root ignores a key" running "$root"
if [ -n "${vnc:-}" ]; then
    python3 "$here/rfb_click.py" "$port" 320 240
    sleep 0.5
    check "-root ignores a click" running "$root"
    kill "$vnc"
fi
as_user swaymsg -q "focus output HEADLESS-2" && start_solid HEADLESS-2
echo "measured: -root takes $(cpu_share "$root" 5) % of one processor under full-screen windows on both outputs"
kill "$solid_pid"
check "-root shows where the window was" picture_within 10 HEADLESS-2 drawn
echo "measured: -root takes $(cpu_share "$root" 5) % of one processor with one output shown"
began=$(now_ms)
kill -TERM "$root"
check "SIGTERM ends -root" gone_within "$root" 2
echo "measured: $(($(now_ms) - began)) ms from SIGTERM to the end"
wait "$root"
check "-root ended by SIGTERM dies of it" test $? -eq $((128 + 15))

# swayidle: the timeout starts the saver, the resume command ends that one.
idle_checks HEADLESS-2

# An output plugged in while the effects change joins the changes. The effect clock is
# pinned, so that a picture changes only where its effect does.
printf '[General]\nCycleMinutes=1\nDifferentEffects=true\nResolution=100\n' >"$work/config/vorlan.conf"
spawn "$work/cycle.log" env VORLAN_TEST_CYCLE_MSECS=3000 VORLAN_TEST_CLOCK_MSECS=1500 "$vorlan" /s
saver=$!
picture_within 20 HEADLESS-2 drawn >/dev/null
outputs_now() { as_user swaymsg -t get_outputs -r | python3 -c 'import json, sys; print(" ".join(o["name"] for o in json.load(sys.stdin)))'; }
known=$(outputs_now)
as_user swaymsg -q create_output
added=$(comm -13 <(tr ' ' '\n' <<<"$known" | sort) <(outputs_now | tr ' ' '\n' | sort) | head -n 1)
as_user swaymsg -q "output $added resolution 640x480"
check "the output plugged in while the effects change gets a surface of its own" picture_within 20 "$added" drawn
# The digest of OUTPUT's picture once two in a row, a third of a second apart, agree:
# an effect shown, not a fade.
settled() {
    local last='' now
    for _ in $(seq 40); do
        now=$(shot "$1" | md5sum)
        [ "$now" = "$last" ] && { echo "$now"; return 0; }
        last=$now
        sleep 0.3
    done
    return 1
}
# Waits up to SECONDS for OUTPUT's settled picture to differ from DIGEST.
changes_within() {
    local output=$1 digest=$2 seconds=$3
    local deadline=$(($(now_ms) + seconds * 1000))
    while [ "$(now_ms)" -lt $deadline ]; do
        [ "$(settled "$output")" != "$digest" ] && return 0
    done
    return 1
}
for round in 1 2; do
    first=$(settled HEADLESS-1)
    joined=$(settled "$added")
    changes_within HEADLESS-1 "$first" 10
    check "the plugged-in output changes its effect with the others ($round)" changes_within "$added" "$joined" 4
done
kill "$saver"
gone_within "$saver" 2
as_user swaymsg -q "output $added unplug"
rm "$work/config/vorlan.conf"

# sway going away: vorlan ends with a non-zero code and leaves nothing behind.
spawn "$work/lost.log" "$vorlan" /s
saver=$!
picture_within 20 HEADLESS-2 drawn >/dev/null
as_user swaymsg -q exit 2>/dev/null
check "sway going away ends the saver" gone_within "$saver" 10
wait "$saver"
status=$?
check "a saver whose compositor went away exits with a non-zero code ($status)" test "$status" -ne 0
check "sway ended" gone_within "$sway_pid" 10
left=$(pgrep -c -f "^$vorlan")
check "no vorlan is left running" test "$left" -eq 0

checks_summary
