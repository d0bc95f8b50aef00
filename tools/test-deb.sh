#!/usr/bin/env bash
# The Debian package as a user gets it: built with tools/package-deb.sh into dist/,
# checked by lintian, then installed with apt-get into a throwaway Debian 12 root (a
# minimal debootstrap tree under an overlay, in a private mount namespace) where it
# must pull its own dependencies. There: --version without a display, the saver
# drawing under a private X server and ending on a key, xscreensaver's settings
# program and the MATE screensaver's preferences listing it, its manual pages; then
# apt-get remove and purge leave nothing of it. A second build from a clone in
# another folder, made after those checks so that their timing is not its load's,
# must give the same bytes. Nothing outside temporary folders and
# ~/.cache/vorlan/ (the pristine tree, downloaded packages) is changed.
#   test-deb.sh            (as root; prints one line per check, exits non-zero on a failure)
set -uo pipefail
# One collation for every sort and comparison of paths.
export LC_ALL=C
root="$(cd "$(dirname "$0")/.." && pwd)"

# A private mount namespace and a chroot need root.
if [ "$(id -u)" -ne 0 ]; then
    exec sudo "$0" "$@"
fi
# Every mount below lives in this private namespace and ends with it, also on failure.
if [ -z "${VORLAN_DEB_NAMESPACE:-}" ]; then
    # shellcheck source=test-env.sh
    . "$root/tools/test-env.sh"
    can_make_private_mounts || { echo "FAIL: the Debian package's test needs a private mount namespace"; exit 1; }
    exec unshare --mount --propagation private env VORLAN_DEB_NAMESPACE=1 "$0" "$@"
fi

cache="${VORLAN_CACHE:-$HOME/.cache/vorlan}"
pristine="$cache/bookworm-minbase"
archives="$cache/bookworm-archives"
work="$(mktemp -d)"
rootfs="$work/root"
# shellcheck source=../tests/xserver.sh
. "$root/tests/xserver.sh"
# shellcheck source=../tests/checks.sh
. "$root/tests/checks.sh"
cleanup() {
    stop_xservers
    # What the desktop sessions left running inside the root holds its mounts.
    for pid in $(ls /proc | grep -E '^[0-9]+$'); do
        [ "$(readlink "/proc/$pid/root" 2>/dev/null)" = "$rootfs" ] && kill "$pid" 2>/dev/null
    done
    sleep 1
    umount -R "$rootfs" 2>/dev/null
    # Never remove through a mount that is still there (/dev, the package cache).
    if grep -q " $work/" /proc/self/mounts; then
        echo "test-deb.sh: $work still has mounts; left in place" >&2
    else
        rm -rf --one-file-system "$work"
    fi
}
at_exit cleanup

started=$SECONDS
elapsed() { echo "   ($(( SECONDS - started )) s so far)"; }
finish() {
    echo "test-deb.sh: $(( SECONDS - started )) s"
    checks_summary
    exit $?
}

version="$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)"
deb="vorlan_${version}_amd64.deb"
dist="$root/dist"

echo "== Building the package (tools/package-deb.sh)"
rm -f "$dist"/vorlan_"$version"_* "$dist"/vorlan-dbgsym_"$version"_*
if ! "$root/tools/package-deb.sh" "$dist" >"$work/build1.log" 2>&1; then
    cat "$work/build1.log"
    fail "the package builds"
    finish
fi
pass "the package builds: $dist/$deb ($(stat -c %s "$dist/$deb") bytes)"
elapsed

echo "== lintian"
# Its temporary files (a cache of the package's contents) go with the rest of this run.
if TMPDIR="$work" lintian --fail-on error,warning "$dist/vorlan_${version}_amd64.changes" >"$work/lintian.log" 2>&1; then
    pass "lintian: no error and no warning on the package and the build"
else
    fail "lintian"
fi
grep -v "running with root privileges" "$work/lintian.log"

echo "== Contents"
# Every path the package must hold (f file, l link), by what a user meets.
expected=(
    "f usr/bin/vorlan"
    "f usr/bin/vorlan-frame"
    "f usr/bin/vorlan-add-to-xscreensaver"
    "l usr/libexec/xscreensaver/vorlan"
    "f usr/share/xscreensaver/config/vorlan.xml"
    "f usr/share/applications/screensavers/vorlan.desktop"
    "f usr/share/icons/hicolor/64x64/apps/vorlan.png"
    "f usr/share/man/man1/vorlan.1.gz"
    "f usr/share/man/man1/vorlan-frame.1.gz"
    "f usr/share/man/man1/vorlan-add-to-xscreensaver.1.gz"
    "f usr/share/doc/vorlan/copyright"
    "f usr/share/doc/vorlan/changelog.gz"
)
listing="$(dpkg-deb -c "$dist/$deb" | awk '{ t = substr($1, 1, 1); sub(/^\.\//, "", $6); print (t == "-" ? "f" : t) " " $6 }')"
for entry in "${expected[@]}"; do
    check "the package holds ${entry#? }" grep -qxF "$entry" <<<"$listing"
done
# The toolkit's desktop OpenGL build: the GLES one lacks what the effects use. The
# toolkit's own shared library dependency allows either; one entry without an
# alternative asks for the desktop build.
depends="$(dpkg-deb -f "$dist/$deb" Depends)"
desktop_toolkit_asked() {
    tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ *$//' | grep -Eqx 'libqt5gui5( \([^)|]*\))?'
}
check "the package asks for libqt5gui5 without the GLES build as an alternative" desktop_toolkit_asked
# Debian's own flags (dpkg-buildflags): -O2, and no build type's own -O3 on top. The
# symbols record the options each part of the programs was compiled with, in their
# (compressed) string sections.
mkdir -p "$work/dbgsym"
dpkg-deb -x "$dist/vorlan-dbgsym_${version}_amd64.deb" "$work/dbgsym"
producers="$(find "$work/dbgsym" -type f -exec readelf -z -p .debug_str {} \; 2>/dev/null |
    grep -o 'GNU C++.*' | sort -u)"
debian_flags() {
    [ -n "$producers" ] && grep -q -- ' -O2' <<<"$producers" && ! grep -q -- ' -O3' <<<"$producers"
}
check "the programs are compiled with Debian's flags: -O2, no -O3 ($(grep -c . <<<"$producers") sets of options)" \
    debian_flags
check "the programs are stripped, their symbols in vorlan-dbgsym" \
    sh -c "dpkg-deb --fsys-tarfile '$dist/$deb' | tar -xOf - ./usr/bin/vorlan >'$work/vorlan.bin' &&
           ! readelf -S '$work/vorlan.bin' | grep -q '\\.symtab' &&
           dpkg-deb -c '$dist/vorlan-dbgsym_${version}_amd64.deb' | grep -c '/usr/lib/debug/.build-id/.*\\.debug\$' >/dev/null"

echo "== A throwaway Debian 12 root"
if [ ! -d "$pristine" ]; then
    mirror="$(awk '/^URIs:/ { print $2; exit }' /etc/apt/sources.list.d/debian.sources 2>/dev/null)"
    [ -n "$mirror" ] || mirror="$(awk '/^deb / { print $2; exit }' /etc/apt/sources.list 2>/dev/null)"
    echo "creating $pristine with debootstrap --variant=minbase bookworm (once; later runs reuse it)"
    begin=$SECONDS
    rm -rf "$pristine.tmp"
    mkdir -p "$cache"
    if debootstrap --variant=minbase bookworm "$pristine.tmp" "$mirror" >"$work/debootstrap.log" 2>&1; then
        mv "$pristine.tmp" "$pristine"
        echo "   debootstrap took $(( SECONDS - begin )) s"
    else
        tail -20 "$work/debootstrap.log"
        fail "debootstrap of the throwaway root"
        finish
    fi
fi
mkdir -p "$rootfs" "$work/upper" "$work/overlay-work" "$archives"
if ! mount -t overlay overlay -o "lowerdir=$pristine,upperdir=$work/upper,workdir=$work/overlay-work" "$rootfs"; then
    echo "   no overlay here: copying the pristine tree"
    cp -a "$pristine/." "$rootfs/"
fi
mount -t proc proc "$rootfs/proc"
mount --rbind /dev "$rootfs/dev" && mount --make-rslave "$rootfs/dev"
mount --rbind /sys "$rootfs/sys" && mount --make-rslave "$rootfs/sys"
mkdir -p "$rootfs/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$rootfs/tmp/.X11-unix"
# Downloaded packages are kept for the next run.
mount --bind "$archives" "$rootfs/var/cache/apt/archives"
# The machine's own Debian sources, as configured here.
rm -f "$rootfs/etc/apt/sources.list"
cp /etc/apt/sources.list.d/*.sources "$rootfs/etc/apt/sources.list.d/" 2>/dev/null ||
    cp /etc/apt/sources.list "$rootfs/etc/apt/sources.list"
# A dated mirror (a snapshot) serves Release files past their validity.
echo 'Acquire::Check-Valid-Until "false";' >"$rootfs/etc/apt/apt.conf.d/99vorlan-test"
cp /etc/resolv.conf "$rootfs/etc/resolv.conf"
# A root thrown away after the run needs no flushing to disk at each file, nor a manual
# index that man-db rebuilds after every package (man finds pages without it).
echo force-unsafe-io >"$rootfs/etc/dpkg/dpkg.cfg.d/vorlan-test"
echo "man-db man-db/auto-update boolean false" | chroot "$rootfs" debconf-set-selections
cp "$dist/$deb" "$rootfs/tmp/"

in_root() {
    chroot "$rootfs" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
        DEBIAN_FRONTEND=noninteractive "$@"
}
apt_in_root() {
    local begin=$SECONDS
    in_root apt-get -y -q -o Dpkg::Use-Pty=0 "$@" >"$work/apt.log" 2>&1
    local result=$?
    grep -E "newly installed|^Need to get|^Fetched" "$work/apt.log" | sed 's/^/   /'
    echo "   apt-get $1: $(( SECONDS - begin )) s"
    [ "$result" -eq 0 ] || tail -30 "$work/apt.log"
    return "$result"
}

if ! apt_in_root update; then
    fail "apt-get update in the throwaway root"
    finish
fi
# What the checks use comes first, so that what vorlan's installation adds, and what
# its removal leaves, is vorlan's and its dependencies' alone. None of it pulls the
# toolkit, so the package still has to bring that itself.
check "apt-get install of what the checks use (xscreensaver, mate-screensaver, man-db, AT-SPI)" \
    apt_in_root install --no-install-recommends xscreensaver mate-screensaver man-db \
    python3-pyatspi at-spi2-core dbus-daemon
elapsed

# Every file, link and folder of the root, but for the places of apt, dpkg, logs and
# users' own files (the saver run as root leaves the driver's shader cache in ~).
snapshot() {
    (cd "$rootfs" && find . -xdev \( -path ./tmp -o -path ./run -o -path ./root -o -path ./home \
        -o -path ./var/cache/apt -o -path ./var/lib/apt -o -path ./var/lib/dpkg -o -path ./var/log \) \
        -prune -o -printf '%y %P\n' | sort)
}
snapshot >"$work/before"

echo "== Installing: apt-get install ./$deb (dependencies alone, no recommended packages)"
check "apt-get install ./$deb pulls its dependencies" \
    apt_in_root install --no-install-recommends "/tmp/$deb"
elapsed

version_line="$(in_root vorlan --version 2>&1)"
check "vorlan --version without a display prints 'vorlan $version' ($version_line)" \
    test "$version_line" = "vorlan $version"
check "the link in xscreensaver's program folder runs vorlan" \
    sh -c "[ \"\$(readlink '$rootfs/usr/libexec/xscreensaver/vorlan')\" = ../../bin/vorlan ] &&
           [ \"\$(chroot '$rootfs' /usr/libexec/xscreensaver/vorlan --version)\" = 'vorlan $version' ]"

echo "== The saver under a private X server"
if ! start_xserver "$work" Xvfb -screen 0 1280x1024x24 -nolisten tcp; then
    fail "Xvfb starts"
    finish
fi
display=${xserver_display#:}
mkdir -p "$rootfs/tmp/saver-config" "$rootfs/tmp/saver-runtime"
chmod 700 "$rootfs/tmp/saver-runtime"
# Seen from the host, the saver's process is the chroot's child.
chroot "$rootfs" env -i PATH=/usr/bin:/bin HOME=/root DISPLAY=":$display" QT_QPA_PLATFORM=xcb \
    XDG_CONFIG_HOME=/tmp/saver-config XDG_RUNTIME_DIR=/tmp/saver-runtime vorlan /s >"$work/saver.log" 2>&1 &
saver=$!
shown=""
for _ in $(seq 60); do
    shown="$(DISPLAY=":$display" xdotool search --onlyvisible --class vorlan 2>/dev/null | head -n1)"
    [ -n "$shown" ] && break
    sleep 0.5
done
# The share of the screen that is not black, read until the effect covers it (the first
# frames of a software renderer may take seconds on a busy machine).
lit=""
for _ in $(seq 60); do
    DISPLAY=":$display" import -window root "$work/saver.png" 2>/dev/null &&
        lit="$(convert "$work/saver.png" -colorspace Gray -threshold 2% -format '%[fx:mean]' info: 2>/dev/null)"
    awk -v lit="${lit:-0}" 'BEGIN { exit !(lit >= 0.5) }' && break
    sleep 1
done
cp "$work/saver.png" "$dist/saver-in-throwaway-root.png" 2>/dev/null
check "vorlan /s shows a window and draws (screen ${lit:-?} lit, at least 0.5)" \
    awk -v lit="${lit:-0}" -v shown="$shown" 'BEGIN { exit !(shown != "" && lit >= 0.5) }'
DISPLAY=":$display" xdotool key a
ended=""
for _ in $(seq 50); do
    kill -0 "$saver" 2>/dev/null || { ended=yes; break; }
    sleep 0.1
done
[ "$ended" = yes ] || kill "$saver" 2>/dev/null
wait "$saver" 2>/dev/null
saver_code=$?
check "vorlan /s ends on a key with exit code 0 (ended: ${ended:-no}, code $saver_code)" \
    test "$ended" = yes -a "$saver_code" -eq 0
[ "$ended" = yes ] || cat "$work/saver.log"
elapsed

echo "== The desktops' screensaver settings, the manual"
mkdir -p "$rootfs/tmp/probes"
cp "$root"/tests/desktop/*.py "$rootfs/tmp/probes/"
chmod -R a+rX "$rootfs/tmp/probes"

# As an ordinary user (xscreensaver's programs refuse root), on the private X server.
as_user() {
    local home="$1"
    shift
    mkdir -p "$rootfs$home"
    in_root chown nobody:nogroup "$home"
    chroot "$rootfs" setpriv --reuid=nobody --regid=nogroup --clear-groups \
        env -i HOME="$home" XDG_RUNTIME_DIR="$home" DISPLAY=":$display" PATH=/usr/bin:/bin \
        LANG=C.UTF-8 GSETTINGS_BACKEND=memory "$@"
}

# xscreensaver's settings program with vorlan in its programs list, started with a PATH
# of the program folder alone: the description, the choice of effects and "installed"
# must come from the package's files there.
mkdir -p "$rootfs/tmp/home-xscreensaver"
cat >"$rootfs/tmp/home-xscreensaver/.xscreensaver" <<'END'
mode:		one
selected:	0
programs:								      \
  GL:		vorlan --root						    \n
END
as_user /tmp/home-xscreensaver dbus-run-session -- sh -c '
    env PATH=/usr/libexec/xscreensaver /usr/bin/xscreensaver-settings 2>"$HOME/settings.log" & settings=$!
    python3 /tmp/probes/settings_probe.py /usr/share/xscreensaver/config/vorlan.xml; result=$?
    kill $settings 2>/dev/null; wait $settings 2>/dev/null
    exit $result' >"$work/xscreensaver.log" 2>&1
check "xscreensaver-settings shows vorlan installed, its description and its effects" \
    test $? -eq 0
grep -E "^(ok|FAIL)" "$work/xscreensaver.log" | sed 's/^/   /'

as_user /tmp/home-mate dbus-run-session -- sh -c '
    mate-screensaver-preferences 2>"$HOME/preferences.log" & preferences=$!
    python3 /tmp/probes/list_probe.py mate-screensaver-preferences Vorlan; result=$?
    kill $preferences 2>/dev/null; wait $preferences 2>/dev/null
    exit $result' >"$work/mate.log" 2>&1
check "the MATE screensaver's preferences list Vorlan" test $? -eq 0

# Listed is not yet found: the MATE screensaver runs a theme's command only from its
# own folders and xscreensaver's. With vorlan the chosen theme, its preferences' preview
# must start vorlan from there.
mkdir -p "$rootfs/tmp/home-mate-preview/.config/glib-2.0/settings"
cat >"$rootfs/tmp/home-mate-preview/.config/glib-2.0/settings/keyfile" <<'END'
[org/mate/screensaver]
mode='single'
themes=['screensavers-vorlan']
END
in_root chown -R nobody:nogroup /tmp/home-mate-preview
as_user /tmp/home-mate-preview env GSETTINGS_BACKEND=keyfile dbus-run-session -- sh -c '
    mate-screensaver-preferences 2>"$HOME/preferences.log" & preferences=$!
    sleep 20
    kill $preferences 2>/dev/null; wait $preferences 2>/dev/null' >"$work/mate-preview.log" 2>&1 &
preview_session=$!
started_in_root=""
for _ in $(seq 36); do
    for pid in $(pgrep -x vorlan); do
        [ "$(readlink "/proc/$pid/root")" = "$rootfs" ] && started_in_root="$pid"
    done
    [ -n "$started_in_root" ] && break
    sleep 0.5
done
wait "$preview_session"
check "the MATE screensaver's preview starts vorlan as the chosen theme" test -n "$started_in_root"

man_page="$(in_root env MANPAGER=cat MANWIDTH=100 man vorlan 2>&1)"
check "man vorlan shows the page" grep -q "^ *vorlan - screensaver of animated abstract imagery" <<<"$man_page"
check "man vorlan-frame shows the page" \
    sh -c "chroot '$rootfs' env MANPAGER=cat man vorlan-frame 2>&1 | grep -q '^ *vorlan-frame - draw or time'"
# The installed program's usage is the installed manual's synopsis, line for line.
in_root vorlan --help >"$work/usage.txt" 2>&1
check "the installed vorlan --help prints the installed manual's synopsis" \
    bash "$root/tests/tools/usage-synopsis.sh" "$work/usage.txt" <(printf '%s\n' "$man_page")
elapsed

echo "== Removing"
# Entries of the types given (f files, l links, d folders) that were not there before
# vorlan was installed and that no installed package owns (its dependencies stay).
owned() {
    # Merged /usr: a package's /lib/... lies in /usr/lib/... on disk.
    cat "$rootfs"/var/lib/dpkg/info/*.list | sed -e 's|^/||' -e 'p' -e 's#^\(bin\|sbin\|lib[^/]*\)/#usr/\1/#' | sort -u
}
new_unowned() {
    comm -13 "$work/before" <(snapshot) | awk -v types="$1" 'index(types, substr($0, 1, 1))' |
        cut -c3- | sort | comm -23 - <(owned) | sed 's|^|/|' | tr '\n' ' '
}
# The comparison must see what the installation added, or it proves nothing.
seen="$(comm -13 "$work/before" <(snapshot) | grep -c '^f usr/bin/vorlan$')"
apt_in_root remove vorlan >/dev/null
left="$(new_unowned fl)"
check "apt-get remove leaves none of its files${left:+ (left: $left)}" test "$seen" -eq 1 -a -z "$left"
apt_in_root purge vorlan >/dev/null
left="$(new_unowned dfl)"
check "apt-get purge leaves none of its folders${left:+ (left: $left)}" test -z "$left"
elapsed

# From a clone of this commit in a folder of another name and depth (or, with changes
# not yet committed, from a second copy of the working files); its build folder lies
# deeper too, so that no path of the first build can match.
mkdir -p "$work/elsewhere/a/b"
if [ -z "$(git -C "$root" status --porcelain)" ]; then
    second_source="$work/elsewhere/a/b/vorlan-clone"
    git clone -q "$root" "$second_source"
    second_kind="a clone in another folder"
else
    second_source="$root"
    second_kind="a second copy of the uncommitted working files"
fi
echo "== Reproducible: a second build from $second_kind"
if ! TMPDIR="$work/elsewhere/a/b" "$second_source/tools/package-deb.sh" "$work/dist2" >"$work/build2.log" 2>&1; then
    tail -20 "$work/build2.log"
    fail "the second build"
else
    for package in "$deb" "vorlan-dbgsym_${version}_amd64.deb"; do
        if cmp -s "$dist/$package" "$work/dist2/$package"; then
            pass "$package is the same byte for byte"
        else
            fail "$package differs between the two builds"
            command -v diffoscope >/dev/null &&
                timeout 300 diffoscope --text - "$dist/$package" "$work/dist2/$package" 2>/dev/null | head -60
        fi
    done
fi
finish
