# shellcheck shell=bash
# Sourced by the compositors' test scripts: a folder of the test's own, the session's
# user, the programs of a session run and awaited, screenshots judged.
#
#   session_setup VORLAN SOLID_WINDOW
#
# Makes the folder $work (removed at the end) with runtime/ and config/ in it, copies
# the two programs there ($vorlan, $solid) and, where the test runs as root, gives it to
# nobody, as whom every program of the session then runs (sway refuses root).
#
# Every program of the session runs as the same user, in the same session: as_user runs
# one, spawn LOG COMMAND... starts one in the background whose pid ($!) is the
# program's own, after the command in `before` (such as a private mount namespace)
# where that is set. $wayland and $swaysock, where set, are passed on. Every pid spawn
# started is killed at the end whatever happened.
#
# A script defines `shot OUTPUT`, which writes a binary PPM of that output to stdout
# (grim by default); picture OUTPUT solid R G B | picture OUTPUT drawn judges it.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/../checks.sh"

# A compositor's checks are made for one major version of it (Debian 12's): its options
# and what it shows change between them. Skips (77) under another.
compositor_version_or_skip() {
    local package=$1 major=$2 version
    version=$(dpkg-query -W -f '${Version}' "$package" 2>/dev/null) || version=
    version=${version#*:}
    if [ "${version%%.*}" != "$major" ]; then
        echo "SKIP: these checks are made for $package $major, not ${version:-an unknown version}"
        exit 77
    fi
}

# The layer shell's checks need LayerShellQt of the toolkit major of vorlan ($1), which
# Debian has for Qt 5 in Debian 12 and for Qt 6 in Debian 13; a Qt 6 build has it where it
# was linked with LayerShellQt 6. Sets qt to that major; skips (77) where it is missing.
layer_shell_or_skip() {
    qt=$(ldd "$1" | grep -o 'libQt[56]Core' | head -n 1 | tr -dc 56)
    if [ -z "$qt" ]; then
        echo "FAIL: $1 links no Qt 5 or Qt 6"
        exit 1
    fi
    if [ -z "$(find /usr/lib -path "*/qt$qt/plugins/wayland-shell-integration/liblayer-shell.so" -print -quit 2>/dev/null)" ]; then
        echo "SKIP: LayerShellQt for Qt $qt is not installed (Debian $((qt + 7)): apt-get install layer-shell-qt)"
        exit 77
    fi
    if [ "$qt" = 6 ] && ! ldd "$1" | grep -q 'libLayerShellQtInterface\.so\.6'; then
        echo "SKIP: $1 is built without LayerShellQt 6"
        exit 77
    fi
}

session_setup() {
    user=()
    [ "$(id -u)" -eq 0 ] && user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    work=$(mktemp -d)
    at_exit "rm -rf '$work'"
    mkdir -m 700 "$work/runtime" "$work/config"
    # The programs run as the session's user, who may not reach the build folder (a private
    # checkout): copies of them in the test's own folder; an installed vorlan as it is.
    vorlan=$1
    if [ "$vorlan" != "$(command -v vorlan)" ]; then
        cp "$vorlan" "$work/vorlan"
        vorlan=$work/vorlan
    fi
    cp "$2" "$work/solid-window"
    solid=$work/solid-window
    [ ${#user[@]} -gt 0 ] && chown -R nobody:nogroup "$work"
    return 0
}

before=()
session_command() {
    command_line=("${user[@]}" env -u DISPLAY -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY HOME="$work"
        XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/config"
        ${wayland:+WAYLAND_DISPLAY=$wayland} ${swaysock:+SWAYSOCK=$swaysock})
}
as_user() {
    session_command
    "${command_line[@]}" "$@"
}
spawn() {
    local log=$1
    shift
    session_command
    (exec "${before[@]}" "${command_line[@]}" "$@" >>"$log" 2>&1) &
    started+=("$!")
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# Running pids of the session, killed at the end whatever happened.
started=()
at_exit 'for pid in "${started[@]}"; do kill -9 "$pid" 2>/dev/null; done'

# The compositor's socket in the session's runtime folder, awaited for 5 seconds:
# sets $wayland. Returns 1 with LOG on stderr where none comes.
await_wayland() {
    local log=$1
    for _ in $(seq 100); do
        display=$(cd "$work/runtime" && ls wayland-? 2>/dev/null | head -n 1)
        if [ -n "$display" ]; then
            wayland=$display
            return 0
        fi
        sleep 0.05
    done
    echo "the compositor did not start:" >&2
    cat "$log" >&2
    return 1
}

shot() { as_user grim -t ppm -o "$1" -; }
# picture OUTPUT solid R G B | picture OUTPUT drawn
picture() {
    local output=$1
    shift
    shot "$output" | python3 "$here/picture.py" "$@"
}
# Polls `picture` for up to SECONDS; the last answer counts.
picture_within() {
    local seconds=$1
    shift
    local deadline=$(($(now_ms) + seconds * 1000))
    while [ "$(now_ms)" -lt $deadline ]; do
        picture "$@" >/dev/null && return 0
        sleep 0.1
    done
    picture "$@"
}
gone_within() {
    local pid=$1 seconds=$2
    local deadline=$(($(now_ms) + seconds * 1000))
    while kill -0 "$pid" 2>/dev/null; do
        [ "$(now_ms)" -lt $deadline ] || return 1
        sleep 0.02
    done
}
running() { kill -0 "$1" 2>/dev/null; }
# Processor time of PID in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
cpu_share() {
    local pid=$1 seconds=$2 before after
    before=$(cpu_ticks "$pid")
    sleep "$seconds"
    after=$(cpu_ticks "$pid")
    echo $(((after - before) * 100 / ($(getconf CLK_TCK) * seconds)))
}
start_solid() {
    spawn "$work/solid.log" env QT_QPA_PLATFORM=wayland "$solid"
    solid_pid=$!
    picture_within 10 "$1" solid 255 0 255 >/dev/null
}
magenta="solid 255 0 255"

# Compositors that run as windows of an X server of the test's own (Xvfb), each output
# one window or one part of one, as their headless backends offer no way to see what
# they show: the X server's picture of that window is the output's.
#
#   start_x_server
#
# Starts Xvfb, stopped at the end; sets $x_display. The session's programs reach it.
#
#   find_x_windows NAME COUNT
#
# Waits up to 10 seconds for COUNT windows whose title begins with NAME and sets
# $x_windows to their ids, lowest first; place_x_windows then moves them apart side by
# side so that none hides another. The script then sets $outputs: one "ID GEOMETRY" (640x480+0+0, within that
# window) per output, which `shot` and x_key use.
#
#   x_key KEY
#
# Types KEY into the first output's window, which the compositor passes on to its
# focused window.
start_x_server() {
    . "$here/../xserver.sh"
    start_xserver "$work" Xvfb -screen 0 2000x600x24 -nolisten tcp || return 1
    at_exit stop_xservers
    x_display=$xserver_display
}
find_x_windows() {
    local name=$1 count=$2
    x_windows=()
    for _ in $(seq 100); do
        mapfile -t x_windows < <(DISPLAY=$x_display xwininfo -root -children 2>/dev/null |
            awk -v name="$name" 'index($0, "\"" name) { print $1 }' | sort)
        [ ${#x_windows[@]} -ge "$count" ] && break
        sleep 0.1
    done
    [ ${#x_windows[@]} -ge "$count" ] && place_x_windows
}
place_x_windows() {
    local left=0 id
    for id in "${x_windows[@]}"; do
        DISPLAY=$x_display xdotool windowmove "$id" "$left" 0
        left=$((left + $(DISPLAY=$x_display xdotool getwindowgeometry --shell "$id" | sed -n 's/^WIDTH=//p') + 20))
    done
}
# A session bus of the test's own, for compositors that want one, stopped at the end
# like every program spawn started: sets $bus for DBUS_SESSION_BUS_ADDRESS. (Under
# dbus-run-session a compositor outlives a killed test, and so does its bus.)
start_session_bus() {
    bus="unix:path=$work/runtime/bus"
    spawn "$work/bus.log" dbus-daemon --session --nofork --address="$bus"
    for _ in $(seq 100); do
        [ -S "$work/runtime/bus" ] && return 0
        sleep 0.05
    done
    echo "no session bus:" >&2
    cat "$work/bus.log" >&2
    return 1
}

# shellcheck disable=SC2154 # outputs: set by the script
x_shot() {
    local id=${outputs[$1]%% *} geometry=${outputs[$1]#* }
    DISPLAY=$x_display import -window "$id" -crop "$geometry" +repage -depth 8 ppm:- 2>/dev/null
}
x_key() {
    local id=${outputs[0]%% *}
    DISPLAY=$x_display xdotool windowfocus --sync "$id" key "$1"
}

# The checks of a compositor with `outputs`, started as $compositor_pid, whose windows'
# full-screen state the test's window shows: the saver covers every output above a
# full-screen window, a key ends it; -root draws on every output, under the windows
# where `layer_shell` is set and above them otherwise, deaf to keys, until SIGTERM;
# the compositor going away ends the saver with a non-zero code and leaves nothing
# running. `key KEY` types a key; `quit_compositor` ends the compositor.
# `covered_idles`, where set, says that the compositor sends a covered surface no frame
# callbacks: -root then idles under full-screen windows.
compositor_checks() {
    local last=$((${#outputs[@]} - 1)) output began saver root status
    check "a full-screen window shows on output 0" start_solid 0
    began=$(now_ms)
    spawn "$work/saver.log" "$vorlan" /s
    saver=$!
    for output in $(seq 0 $last); do
        check "the saver covers output $output" picture_within 20 "$output" drawn
    done
    echo "measured: $(($(now_ms) - began)) ms from start to every output covered"
    if [ -n "$layer_shell" ]; then
        check "the saver said nothing on standard error" test ! -s "$work/saver.log" || cat "$work/saver.log"
    else
        # A build without LayerShellQt says so before it asks the compositor.
        check "the saver says in one line that it opens full-screen windows, and nothing else" \
            grep -qxE "vorlan: (the compositor offers no layer shell|built without LayerShellQt): full-screen windows instead" \
            "$work/saver.log" -m 1 ||
            cat "$work/saver.log"
        check "the saver's standard error is that one line" test "$(wc -l <"$work/saver.log")" -eq 1
    fi
    echo "measured: the saver takes $(cpu_share "$saver" 5) % of one processor while covering"
    began=$(now_ms)
    key a
    check "a key ends the saver" gone_within "$saver" 5
    echo "measured: $(($(now_ms) - began)) ms from the key to the end"
    wait "$saver"
    check "a saver ended by a key exits with 0" test $? -eq 0
    check "the full-screen window shows again" picture_within 5 0 $magenta

    spawn "$work/root.log" "$vorlan" -root
    root=$!
    check "-root draws on output $last, where no window is" picture_within 20 "$last" drawn
    if [ -n "$layer_shell" ]; then
        check "-root stays under the full-screen window on output 0" picture 0 $magenta
        echo "measured: -root takes $(cpu_share "$root" 5) % of one processor with output 0 covered"
    else
        check "-root draws above the full-screen window on output 0" picture_within 20 0 drawn
    fi
    key a
    sleep 0.5
    check "-root ignores a key" running "$root"
    kill "$solid_pid"
    check "-root draws on output 0 without the window" picture_within 10 0 drawn
    echo "measured: -root takes $(cpu_share "$root" 5) % of one processor with no window over it"
    # Full-screen windows over -root on every output, started after it: where the
    # compositor then stops sending -root's surfaces their frame callbacks
    # (`covered_idles`), the toolkit asks for no frames and vorlan idles.
    local covers=() share
    for output in $(seq 0 $last); do
        spawn "$work/solid.log" env QT_QPA_PLATFORM=wayland "$solid" "$output"
        covers+=("$!")
    done
    for output in $(seq 0 $last); do
        check "a full-screen window covers -root on output $output" picture_within 10 "$output" $magenta
    done
    sleep 1
    share=$(cpu_share "$root" 3)
    echo "measured: -root takes $share % of one processor under full-screen windows on every output"
    [ -n "$covered_idles" ] && check "-root idles under full-screen windows on every output ($share %)" test "$share" -lt 10
    kill "${covers[@]}"
    check "-root draws on output 0 again" picture_within 10 0 drawn
    began=$(now_ms)
    kill -TERM "$root"
    check "SIGTERM ends -root" gone_within "$root" 2
    echo "measured: $(($(now_ms) - began)) ms from SIGTERM to the end"
    wait "$root"
    check "-root ended by SIGTERM dies of it" test $? -eq $((128 + 15))

    spawn "$work/lost.log" "$vorlan" /s
    saver=$!
    picture_within 20 "$last" drawn >/dev/null
    quit_compositor
    check "the compositor going away ends the saver" gone_within "$saver" 10
    wait "$saver"
    status=$?
    check "a saver whose compositor went away exits with a non-zero code ($status)" test "$status" -ne 0
    # shellcheck disable=SC2154 # set by the script
    check "the compositor ended" gone_within "$compositor_pid" 10
    check "no vorlan is left running" test "$(pgrep -c -f "^$vorlan")" -eq 0
}

# swayidle, where the compositor offers it an idle protocol: its timeout starts the
# saver on OUTPUT, where nothing drew before, and the resume command ends that saver.
# Input is left to swayidle: the saver closes by its resume command alone here.
idle_checks() {
    local output=$1 pidfile="$work/runtime/vorlan-idle.pid" idle idle_saver
    printf '[General]\nManualClose=true\n' >"$work/config/vorlan.conf"
    check "nothing draws on output $output before swayidle's timeout" not_drawn "$output"
    spawn "$work/swayidle.log" swayidle -w timeout 2 "'$vorlan' /s & echo \$! >'$pidfile'" resume "kill \$(cat '$pidfile')"
    idle=$!
    check "swayidle's timeout starts the saver" picture_within 20 "$output" drawn
    idle_saver=$(cat "$pidfile" 2>/dev/null)
    check "the saver started by swayidle runs" running "${idle_saver:-0}"
    key a
    check "coming back ends the saver started by swayidle" gone_within "${idle_saver:-0}" 5
    kill "$idle"
    gone_within "$idle" 2
    rm "$work/config/vorlan.conf"
}
not_drawn() { ! picture "$1" drawn >/dev/null; }
