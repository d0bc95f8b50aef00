#!/usr/bin/env bash
# The Debian packages as a user gets them, one per release: Debian 12's (bookworm, on
# Qt 5) and Debian 13's (trixie, on Qt 6). Each is built with tools/package-deb.sh into
# dist/ (dist/trixie/), checked by lintian, then installed with apt-get into a throwaway
# root of its release (a minimal debootstrap tree under an overlay, in a private mount
# namespace: tools/deb-tree.sh) where it must pull its own dependencies. There: --version
# without a display, the saver drawing under a private X server and ending on a key,
# xscreensaver's settings program and the MATE (Debian 12) or Xfce (Debian 13)
# screensaver's preferences listing it, its manual pages; then apt-get remove and purge
# leave nothing of it. A second build from a clone in another folder, made after those
# checks so that their timing is not its load's, must give the same bytes. Nothing
# outside temporary folders and ~/.cache/vorlan/ (the pristine trees, downloaded
# packages) is changed.
#   test-deb.sh [RELEASE...]   (as root; bookworm and trixie by default; prints one line
#                               per check, exits non-zero on a failure)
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
releases=("$@")
[ ${#releases[@]} -gt 0 ] || releases=(bookworm trixie)
for release in "${releases[@]}"; do
    case "$release" in
        bookworm|trixie) ;;
        *) echo "test-deb.sh: unknown release '$release' (bookworm or trixie)" >&2; exit 2 ;;
    esac
done

work="$(mktemp -d)"
# The root of the release being tried.
rootfs=""
# shellcheck source=../tests/xserver.sh
. "$root/tests/xserver.sh"
# shellcheck source=../tests/checks.sh
. "$root/tests/checks.sh"
# shellcheck source=deb-tree.sh
. "$root/tools/deb-tree.sh"
cleanup() {
    stop_xservers
    [ -z "$rootfs" ] || deb_tree_umount "$rootfs"
    # Never remove through a mount that is still there (/dev, the package cache).
    if grep -q " $work/" /proc/self/mounts; then
        echo "test-deb.sh: $work still has mounts; left in place" >&2
    else
        rm -rf --one-file-system "$work"
    fi
}
at_exit cleanup

started=$SECONDS
# Debian 12's package, once built.
bookworm_deb=""
elapsed() { echo "   ($(( SECONDS - started )) s so far)"; }

in_root() {
    chroot "$rootfs" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
        DEBIAN_FRONTEND=noninteractive "$@"
}
apt_in_root() {
    local begin=$SECONDS
    in_root apt-get -y -q -o Dpkg::Use-Pty=0 "$@" >"$here/apt.log" 2>&1
    local result=$?
    grep -E "newly installed|^Need to get|^Fetched" "$here/apt.log" | sed 's/^/   /'
    echo "   apt-get $1: $(( SECONDS - begin )) s"
    [ "$result" -eq 0 ] || tail -30 "$here/apt.log"
    return "$result"
}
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
# Every file, link and folder of the root, but for the places of apt, dpkg, logs and
# users' own files (the saver run as root leaves the driver's shader cache in ~).
snapshot() {
    (cd "$rootfs" && find . -xdev \( -path ./tmp -o -path ./run -o -path ./root -o -path ./home \
        -o -path ./var/cache/apt -o -path ./var/lib/apt -o -path ./var/lib/dpkg -o -path ./var/log \) \
        -prune -o -printf '%y %P\n' | sort)
}
# Entries of the types given (f files, l links, d folders) that were not there before
# vorlan was installed and that no installed package owns (its dependencies stay).
owned() {
    # Merged /usr: a package's /lib/... lies in /usr/lib/... on disk.
    cat "$rootfs"/var/lib/dpkg/info/*.list | sed -e 's|^/||' -e 'p' -e 's#^\(bin\|sbin\|lib[^/]*\)/#usr/\1/#' | sort -u
}
new_unowned() {
    comm -13 "$here/before" <(snapshot) | awk -v types="$1" 'index(types, substr($0, 1, 1))' |
        cut -c3- | sort | comm -23 - <(owned) | sed 's|^|/|' | tr '\n' ' '
}

# Debian's own flags (dpkg-buildflags) in the compilers' records PRODUCERS: -O2, and no
# build type's own -O3 on top.
debian_flags() {
    [ -n "$1" ] && grep -q -- ' -O2' <<<"$1" && ! grep -q -- ' -O3' <<<"$1"
}

# The package of one release, from its build to its removal. Returns early when a step
# that the rest needs fails.
try_release() {
    local release="$1" name toolkit screensaver
    here="$work/$release"
    mkdir -p "$here"
    case "$release" in
        # The toolkit's desktop OpenGL build: the GLES one lacks what the effects use.
        bookworm) name="Debian 12"; dist="$root/dist"; suffix=""; toolkit=libqt5gui5; screensaver=mate-screensaver ;;
        trixie) name="Debian 13"; dist="$root/dist/trixie"; suffix="+deb13"; toolkit=qt6-qpa-plugins
                screensaver=xfce4-screensaver ;;
    esac
    # The program's own version; the package's adds the release's suffix.
    upstream="$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)"
    version="$upstream$suffix"
    deb="vorlan_${version}_amd64.deb"

    echo "== $name: building the package (tools/package-deb.sh --release $release)"
    rm -f "$dist"/vorlan_"$version"_* "$dist"/vorlan-dbgsym_"$version"_*
    local begin=$SECONDS
    if ! "$root/tools/package-deb.sh" --release "$release" "$dist" >"$here/build1.log" 2>&1; then
        cat "$here/build1.log"
        fail "$name: the package builds"
        return
    fi
    pass "$name: the package builds in $(( SECONDS - begin )) s: $dist/$deb ($(stat -c %s "$dist/$deb") bytes)"
    [ "$release" != bookworm ] || bookworm_deb="$dist/$deb"
    elapsed

    # Its temporary files (a cache of the package's contents) go with the rest of this run.
    if TMPDIR="$here" lintian --fail-on error,warning "$dist/vorlan_${version}_amd64.changes" >"$here/lintian.log" 2>&1; then
        pass "$name: lintian: no error and no warning on the package and the build"
    else
        fail "$name: lintian"
    fi
    grep -v "running with root privileges" "$here/lintian.log"

    # Every path the package must hold (f file, l link), by what a user meets.
    local expected=(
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
    ) entry listing
    listing="$(dpkg-deb -c "$dist/$deb" | awk '{ t = substr($1, 1, 1); sub(/^\.\//, "", $6); print (t == "-" ? "f" : t) " " $6 }')"
    for entry in "${expected[@]}"; do
        check "$name: the package holds ${entry#? }" grep -qxF "$entry" <<<"$listing"
    done
    # The toolkit's own shared library dependency leaves out the platform plugin, or
    # allows the GLES build: one entry without an alternative asks for what is needed.
    depends="$(dpkg-deb -f "$dist/$deb" Depends)"
    check "$name: the package asks for $toolkit without an alternative ($depends)" \
        grep -Eqx "$toolkit( \\([^)|]*\\))?" < <(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ *$//')
    # The symbols record the options each part of the programs was compiled with, in
    # their (compressed) string sections.
    mkdir -p "$here/dbgsym"
    dpkg-deb -x "$dist/vorlan-dbgsym_${version}_amd64.deb" "$here/dbgsym"
    producers="$(find "$here/dbgsym" -type f -exec readelf -z -p .debug_str {} \; 2>/dev/null |
        grep -o 'GNU C++.*' | sort -u)"
    check "$name: the programs are compiled with Debian's flags: -O2, no -O3 ($(grep -c . <<<"$producers") sets of options)" \
        debian_flags "$producers"
    check "$name: the programs are stripped, their symbols in vorlan-dbgsym" \
        sh -c "dpkg-deb --fsys-tarfile '$dist/$deb' | tar -xOf - ./usr/bin/vorlan >'$here/vorlan.bin' &&
               ! readelf -S '$here/vorlan.bin' | grep -q '\\.symtab' &&
               dpkg-deb -c '$dist/vorlan-dbgsym_${version}_amd64.deb' | grep -c '/usr/lib/debug/.build-id/.*\\.debug\$' >/dev/null"

    echo "== $name: a throwaway root"
    if ! deb_tree_pristine "$release" "$here/debootstrap.log"; then
        fail "$name: debootstrap of the throwaway root"
        return
    fi
    rootfs="$here/root"
    deb_tree_mount "$release" "$rootfs" "$here/tree"
    mkdir -p "$rootfs/tmp/.X11-unix"
    mount --bind /tmp/.X11-unix "$rootfs/tmp/.X11-unix"
    cp "$dist/$deb" "$rootfs/tmp/"
    try_in_root "$release" "$name" "$screensaver"
    deb_tree_umount "$rootfs"
    rootfs=""
    elapsed

    # From a clone of this commit in a folder of another name and depth (or, with changes
    # not yet committed, from a second copy of the working files); its build folder lies
    # deeper too, so that no path of the first build can match.
    local second_source second_kind package
    mkdir -p "$here/elsewhere/a/b"
    if [ -z "$(git -C "$root" status --porcelain)" ]; then
        second_source="$here/elsewhere/a/b/vorlan-clone"
        git clone -q "$root" "$second_source"
        second_kind="a clone in another folder"
    else
        second_source="$root"
        second_kind="a second copy of the uncommitted working files"
    fi
    echo "== $name: reproducible: a second build from $second_kind"
    if ! TMPDIR="$here/elsewhere/a/b" "$second_source/tools/package-deb.sh" --release "$release" "$here/dist2" \
        >"$here/build2.log" 2>&1; then
        tail -20 "$here/build2.log"
        fail "$name: the second build"
    else
        for package in "$deb" "vorlan-dbgsym_${version}_amd64.deb"; do
            if cmp -s "$dist/$package" "$here/dist2/$package"; then
                pass "$name: $package is the same byte for byte"
            else
                fail "$name: $package differs between the two builds"
                command -v diffoscope >/dev/null &&
                    timeout 300 diffoscope --text - "$dist/$package" "$here/dist2/$package" 2>/dev/null | head -60
            fi
        done
    fi
    elapsed
}

# In the mounted root of the release: what the checks use, the package installed with its
# dependencies, the saver, the settings programs, the manual, the removal.
try_in_root() {
    local release="$1" name="$2" screensaver="$3"
    if ! apt_in_root update; then
        fail "$name: apt-get update in the throwaway root"
        return
    fi
    # What the checks use comes first, so that what vorlan's installation adds, and what
    # its removal leaves, is vorlan's and its dependencies' alone. None of it pulls the
    # toolkit, so the package still has to bring that itself.
    check "$name: apt-get install of what the checks use (xscreensaver, $screensaver, man-db, AT-SPI)" \
        apt_in_root install --no-install-recommends xscreensaver "$screensaver" man-db \
        python3-pyatspi at-spi2-core dbus-daemon
    elapsed
    snapshot >"$here/before"

    echo "== $name: installing: apt-get install ./$deb (dependencies alone, no recommended packages)"
    local used_before
    used_before="$(du -sm --exclude=./var/cache/apt/archives "$rootfs" 2>/dev/null | cut -f1)"
    check "$name: apt-get install ./$deb pulls its dependencies" \
        apt_in_root install --no-install-recommends "/tmp/$deb"
    echo "   the root grew by $(( $(du -sm --exclude=./var/cache/apt/archives "$rootfs" 2>/dev/null | cut -f1) - used_before )) MB"
    elapsed

    local version_line
    version_line="$(in_root vorlan --version 2>&1)"
    check "$name: vorlan --version without a display prints 'vorlan $upstream' ($version_line)" \
        test "$version_line" = "vorlan $upstream"
    check "$name: the link in xscreensaver's program folder runs vorlan" \
        sh -c "[ \"\$(readlink '$rootfs/usr/libexec/xscreensaver/vorlan')\" = ../../bin/vorlan ] &&
               [ \"\$(chroot '$rootfs' /usr/libexec/xscreensaver/vorlan --version)\" = 'vorlan $upstream' ]"

    echo "== $name: the saver under a private X server"
    if ! start_xserver "$here" Xvfb -screen 0 1280x1024x24 -nolisten tcp; then
        fail "$name: Xvfb starts"
        return
    fi
    display=${xserver_display#:}
    mkdir -p "$rootfs/tmp/saver-config" "$rootfs/tmp/saver-runtime"
    chmod 700 "$rootfs/tmp/saver-runtime"
    # Seen from the host, the saver's process is the chroot's child.
    chroot "$rootfs" env -i PATH=/usr/bin:/bin HOME=/root DISPLAY=":$display" QT_QPA_PLATFORM=xcb \
        XDG_CONFIG_HOME=/tmp/saver-config XDG_RUNTIME_DIR=/tmp/saver-runtime vorlan /s >"$here/saver.log" 2>&1 &
    local saver=$! shown="" lit="" ended="" saver_code
    for _ in $(seq 60); do
        shown="$(DISPLAY=":$display" xdotool search --onlyvisible --class vorlan 2>/dev/null | head -n1)"
        [ -n "$shown" ] && break
        sleep 0.5
    done
    # The share of the screen that is not black, read until the effect covers it (the first
    # frames of a software renderer may take seconds on a busy machine).
    for _ in $(seq 60); do
        DISPLAY=":$display" import -window root "$here/saver.png" 2>/dev/null &&
            lit="$(convert "$here/saver.png" -colorspace Gray -threshold 2% -format '%[fx:mean]' info: 2>/dev/null)"
        awk -v lit="${lit:-0}" 'BEGIN { exit !(lit >= 0.5) }' && break
        sleep 1
    done
    cp "$here/saver.png" "$dist/saver-in-throwaway-root.png" 2>/dev/null
    check "$name: vorlan /s shows a window and draws (screen ${lit:-?} lit, at least 0.5)" \
        awk -v lit="${lit:-0}" -v shown="$shown" 'BEGIN { exit !(shown != "" && lit >= 0.5) }'
    DISPLAY=":$display" xdotool key a
    for _ in $(seq 50); do
        kill -0 "$saver" 2>/dev/null || { ended=yes; break; }
        sleep 0.1
    done
    [ "$ended" = yes ] || kill "$saver" 2>/dev/null
    wait "$saver" 2>/dev/null
    saver_code=$?
    check "$name: vorlan /s ends on a key with exit code 0 (ended: ${ended:-no}, code $saver_code)" \
        test "$ended" = yes -a "$saver_code" -eq 0
    [ "$ended" = yes ] || cat "$here/saver.log"
    elapsed

    echo "== $name: the desktops' screensaver settings, the manual"
    mkdir -p "$rootfs/tmp/probes"
    cp "$root"/tests/desktop/*.py "$rootfs/tmp/probes/"
    chmod -R a+rX "$rootfs/tmp/probes"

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
    # shellcheck disable=SC2016 # expanded by the inner shell
    as_user /tmp/home-xscreensaver dbus-run-session -- sh -c '
        env PATH=/usr/libexec/xscreensaver /usr/bin/xscreensaver-settings 2>"$HOME/settings.log" & settings=$!
        python3 /tmp/probes/settings_probe.py /usr/share/xscreensaver/config/vorlan.xml; result=$?
        kill $settings 2>/dev/null; wait $settings 2>/dev/null
        exit $result' >"$here/xscreensaver.log" 2>&1
    local result=$? release_of
    # shellcheck disable=SC2016 # dpkg-query's field
    release_of="$(in_root dpkg-query -W -f '${Version}' xscreensaver)"
    check "$name: xscreensaver-settings $release_of shows vorlan installed, its description and its effects" \
        test "$result" -eq 0
    grep -E "^(ok|FAIL)" "$here/xscreensaver.log" | sed 's/^/   /'

    local preferences
    case "$screensaver" in
        mate-screensaver) preferences=mate-screensaver-preferences ;;
        xfce4-screensaver) preferences=xfce4-screensaver-preferences ;;
    esac
    # shellcheck disable=SC2016 # expanded by the inner shell
    as_user "/tmp/home-$screensaver" dbus-run-session -- sh -c '
        "$1" 2>"$HOME/preferences.log" & preferences=$!
        python3 /tmp/probes/list_probe.py "$1" Vorlan; result=$?
        kill $preferences 2>/dev/null; wait $preferences 2>/dev/null
        exit $result' sh "$preferences" >"$here/preferences.log" 2>&1
    check "$name: $preferences lists Vorlan" test $? -eq 0

    [ "$screensaver" != mate-screensaver ] || mate_preview
    man_page="$(in_root env MANPAGER=cat MANWIDTH=100 man vorlan 2>&1)"
    check "$name: man vorlan shows the page" grep -q "^ *vorlan - screensaver of animated abstract imagery" <<<"$man_page"
    check "$name: man vorlan-frame shows the page" \
        sh -c "chroot '$rootfs' env MANPAGER=cat man vorlan-frame 2>&1 | grep -q '^ *vorlan-frame - draw or time'"
    # The installed program's usage is the installed manual's synopsis, line for line.
    in_root vorlan --help >"$here/usage.txt" 2>&1
    check "$name: the installed vorlan --help prints the installed manual's synopsis" \
        bash "$root/tests/tools/usage-synopsis.sh" "$here/usage.txt" <(printf '%s\n' "$man_page")
    stop_xservers
    elapsed

    echo "== $name: removing"
    # The comparison must see what the installation added, or it proves nothing.
    local seen left
    seen="$(comm -13 "$here/before" <(snapshot) | grep -c '^f usr/bin/vorlan$')"
    apt_in_root remove vorlan >/dev/null
    left="$(new_unowned fl)"
    check "$name: apt-get remove leaves none of its files${left:+ (left: $left)}" test "$seen" -eq 1 -a -z "$left"
    apt_in_root purge vorlan >/dev/null
    left="$(new_unowned dfl)"
    check "$name: apt-get purge leaves none of its folders${left:+ (left: $left)}" test -z "$left"

    # Debian 12's package, built earlier in this run, installs on Debian 13 too.
    if [ "$release" = trixie ] && [ -n "$bookworm_deb" ]; then
        cp "$bookworm_deb" "$rootfs/tmp/"
        check "$name: apt-get install of Debian 12's $(basename "$bookworm_deb") pulls its dependencies" \
            apt_in_root install --no-install-recommends "/tmp/$(basename "$bookworm_deb")"
        version_line="$(in_root vorlan --version 2>&1)"
        check "$name: Debian 12's vorlan --version prints 'vorlan $upstream' ($version_line)" \
            test "$version_line" = "vorlan $upstream"
        apt_in_root purge vorlan >/dev/null
    fi
}

# Listed is not yet found: the MATE screensaver runs a theme's command only from its
# own folders and xscreensaver's. With vorlan the chosen theme, its preferences' preview
# must start vorlan from there.
mate_preview() {
    mkdir -p "$rootfs/tmp/home-mate-preview/.config/glib-2.0/settings"
    cat >"$rootfs/tmp/home-mate-preview/.config/glib-2.0/settings/keyfile" <<'END'
[org/mate/screensaver]
mode='single'
themes=['screensavers-vorlan']
END
    in_root chown -R nobody:nogroup /tmp/home-mate-preview
    # shellcheck disable=SC2016 # expanded by the inner shell
    as_user /tmp/home-mate-preview env GSETTINGS_BACKEND=keyfile dbus-run-session -- sh -c '
        mate-screensaver-preferences 2>"$HOME/preferences.log" & preferences=$!
        sleep 20
        kill $preferences 2>/dev/null; wait $preferences 2>/dev/null' >"$here/mate-preview.log" 2>&1 &
    local preview_session=$! started_in_root="" pid
    for _ in $(seq 36); do
        for pid in $(pgrep -x vorlan); do
            [ "$(readlink "/proc/$pid/root")" = "$rootfs" ] && started_in_root="$pid"
        done
        [ -n "$started_in_root" ] && break
        sleep 0.5
    done
    wait "$preview_session"
    check "Debian 12: the MATE screensaver's preview starts vorlan as the chosen theme" test -n "$started_in_root"
}

for release in "${releases[@]}"; do
    try_release "$release"
done
echo "test-deb.sh: $(( SECONDS - started )) s"
checks_summary
