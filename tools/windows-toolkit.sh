#!/usr/bin/env bash
# Makes the static Qt 5.15.8 for 64-bit Windows (MinGW-w64, posix threads) that the
# Windows build links against, and prints its folder. Reuses it when it is there.
#
#   tools/windows-toolkit.sh
#
# Standard output carries that one line and nothing else, so that callers can read
# it with $(...); every message goes to standard error, and the long build's own
# output to a log file beside the folder, which a failure names.
#
# Folder: $VORLAN_QT_MINGW, default ~/.cache/vorlan/qt5-mingw64-5.15.8.
# With VORLAN_QT_MINGW_ARCHIVE naming a .tar.xz that unpacks to one folder holding
# lib/cmake/Qt5, that archive is unpacked there. Otherwise Qt is built from Debian's
# own qtbase source package (about 75 minutes on two cores, 1.2 GB of disk while
# building): a deb-src entry for the machine's Debian archive is added when there is
# none, then apt-get source, configure, make and make install.
# VORLAN_QT_MINGW_SOURCE names an unpacked qtbase source folder to build instead of
# fetching one (the tests give a small stand-in there).
#
# Needs: g++-mingw-w64-x86-64-posix, make, perl, python3, dpkg-dev (for apt-get source).
set -euo pipefail
# A step that ends the script says which one; most tools' own words say why.
trap 'echo "windows-toolkit: failed (exit $?): $BASH_COMMAND" >&2' ERR

# From here on, standard output is standard error; the folder is printed to fd 3.
exec 3>&1 1>&2

qt_version=5.15.8
prefix=${VORLAN_QT_MINGW:-$HOME/.cache/vorlan/qt5-mingw64-$qt_version}

# Qt's CMake package files are the last thing make install writes.
complete()
{
    [ -f "$prefix/lib/cmake/Qt5/Qt5Config.cmake" ] &&
        [ -f "$prefix/plugins/platforms/libqwindows.a" ]
}

if complete; then
    echo "$prefix" >&3
    exit 0
fi

say()
{
    echo "windows-toolkit: $*" >&2
}

if [ -n "${VORLAN_QT_MINGW_ARCHIVE:-}" ]; then
    if [ ! -f "$VORLAN_QT_MINGW_ARCHIVE" ]; then
        say "no such archive: $VORLAN_QT_MINGW_ARCHIVE"
        exit 1
    fi
    say "unpacking $VORLAN_QT_MINGW_ARCHIVE into $prefix"
    unpack=$(mktemp -d "$(dirname "$prefix")/.unpack.XXXXXX" 2>/dev/null ||
        { mkdir -p "$(dirname "$prefix")" && mktemp -d "$(dirname "$prefix")/.unpack.XXXXXX"; })
    trap 'rm -rf "$unpack"' EXIT
    tar -xJf "$VORLAN_QT_MINGW_ARCHIVE" -C "$unpack"
    top=$(find "$unpack" -mindepth 1 -maxdepth 1 -type d)
    if [ "$(printf '%s\n' "$top" | wc -l)" -ne 1 ] || [ ! -d "$top/lib/cmake/Qt5" ]; then
        say "the archive does not hold one Qt folder with lib/cmake/Qt5"
        exit 1
    fi
    rm -rf "$prefix"
    mv "$top" "$prefix"
    complete || { say "the unpacked folder lacks the Windows platform plugin"; exit 1; }
    echo "$prefix" >&3
    exit 0
fi

mkdir -p "$(dirname "$prefix")"
log=$(dirname "$prefix")/qt5-mingw64-$qt_version-build.log
: >"$log"

# Runs a long step with its output in the log, a line on standard error every three
# minutes so the user sees it is alive, and the log's tail when it fails.
logged()
{
    local what=$1 began=$SECONDS status=0 ticker
    shift
    say "$what (output in $log)"
    echo "== $what: $*" >>"$log"
    (
        # Ended, it ends its sleep too: a sleep left behind would outlive the script by
        # up to three minutes. The sleep runs in the background because a signal's trap
        # waits for a command in the foreground to end.
        trap 'kill $(jobs -p) 2>/dev/null; wait; exit 0' TERM
        minutes=0
        while :; do
            # The sleep holds neither output open, so it cannot keep a reader waiting.
            sleep 180 >/dev/null 2>&1 3>&- &
            wait $!
            minutes=$((minutes + 3))
            say "still $what: $minutes min so far"
        done
    ) 3>&- &
    ticker=$!
    "$@" >>"$log" 2>&1 3>&- || status=$?
    kill "$ticker" 2>/dev/null
    wait "$ticker" 2>/dev/null || true
    if [ $status -ne 0 ]; then
        say "$what failed (exit $status); the last lines of $log:"
        tail -n 20 "$log" >&2
        exit 1
    fi
    say "$what took $(((SECONDS - began) / 60)) min"
}

if [ -n "${VORLAN_QT_MINGW_WORK:-}" ]; then
    work=$VORLAN_QT_MINGW_WORK
    mkdir -p "$work"
else
    work=$(mktemp -d /tmp/vorlan-qt-mingw.XXXXXX)
    trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work/bin"
# Debian's plain x86_64-w64-mingw32-g++ is the win32-threads variant; Qt's configure
# calls the plain names, so links to the posix variant come first on PATH.
for tool in gcc g++ c++ cpp; do
    ln -sf "/usr/bin/x86_64-w64-mingw32-$tool-posix" "$work/bin/x86_64-w64-mingw32-$tool"
done
export PATH="$work/bin:$PATH"

if [ -n "${VORLAN_QT_MINGW_SOURCE:-}" ]; then
    source_dir=$(cd "$VORLAN_QT_MINGW_SOURCE" && pwd)
else
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"

    # apt-get source needs a deb-src entry for the same archive and suites as the
    # machine's deb entries, in either of apt's two formats.
    have_deb_src()
    {
        grep -Eqs '^[[:space:]]*deb-src[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list ||
            grep -Eqs '^Types:.*deb-src' /etc/apt/sources.list.d/*.sources
    }

    add_deb_src()
    {
        local sources=/etc/apt/sources.list.d/vorlan-deb-src
        if [ -f /etc/apt/sources.list.d/debian.sources ]; then
            # deb822: every stanza of type deb again as deb-src.
            awk 'BEGIN { RS = ""; ORS = "\n\n" }
                 /(^|\n)Types:[^\n]*deb([ \n]|$)/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' \
                /etc/apt/sources.list.d/debian.sources | $sudo tee "$sources.sources" >/dev/null
        else
            # Only the files that exist: grep fails on a missing one, and so would the pipe.
            local lists=() list
            for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
                [ -f "$list" ] && lists+=("$list")
            done
            grep -Eh '^[[:space:]]*deb[[:space:]]' "${lists[@]}" |
                sed -E 's/^[[:space:]]*deb[[:space:]]/deb-src /' | $sudo tee "$sources.list" >/dev/null
        fi
    }

    if ! have_deb_src; then
        say "adding deb-src entries for the machine's Debian archive"
        add_deb_src
    fi
    say "installing dpkg-dev and reading the package lists (output in $log)"
    if ! command -v dpkg-source >/dev/null; then
        $sudo apt-get install -y -qq --no-install-recommends dpkg-dev >>"$log" 2>&1 ||
            { say "could not install dpkg-dev; see $log"; exit 1; }
    fi
    $sudo apt-get update -qq >>"$log" 2>&1 || { say "apt-get update failed; see $log"; exit 1; }

    # Run as root, apt fetches as its own user _apt, which must be able to write the
    # folder it fetches into (and reach it: the work folder is world-searchable).
    fetch=$work/fetch
    mkdir -p "$fetch"
    chmod 755 "$work"
    if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then
        chown _apt "$fetch"
    fi
    say "fetching Debian's qtbase source into $fetch"
    (cd "$fetch" && apt-get source -qq --download-only qtbase-opensource-src) >>"$log" 2>&1 ||
        { say "apt-get source failed; see $log"; exit 1; }
    # No match is a message of its own, not an end of the script by set -e.
    origs=("$fetch"/qtbase-opensource-src_"$qt_version"*.orig.tar.xz)
    orig=${origs[0]}
    if [ ! -f "$orig" ]; then
        say "Debian's qtbase source is not version $qt_version: $(ls "$fetch" 2>/dev/null | tr '\n' ' ')"
        exit 1
    fi
    source_dir=$work/qtbase-everywhere-src-$qt_version
    rm -rf "$source_dir"
    tar -xJf "$orig" -C "$work"
fi
cd "$source_dir"

# Core, Gui, Widgets, OpenGL, Test and the Windows platform plugin, static with the
# runtime linked in. Debian's source lacks the tablet header, so no tablet events.
logged "configuring Qt $qt_version for Windows" \
    ./configure -xplatform win32-g++ -device-option CROSS_COMPILE=x86_64-w64-mingw32- \
    -prefix "$prefix" -opensource -confirm-license -release -static -static-runtime \
    -opengl desktop -nomake examples -nomake tests -no-dbus -no-icu \
    -no-sql-sqlite -no-sql-odbc -no-sql-psql -no-sql-mysql \
    -qt-zlib -qt-libpng -qt-libjpeg -qt-pcre -qt-freetype -qt-harfbuzz -no-openssl \
    -no-feature-sql -no-feature-network -no-feature-concurrent -no-feature-xml \
    -no-feature-tabletevent
# VORLAN_QT_MINGW_CONFIGURE_ONLY=1 stops here, to try the steps above quickly.
if [ "${VORLAN_QT_MINGW_CONFIGURE_ONLY:-}" = 1 ]; then
    say "configured in $source_dir; stopping before make as asked"
    exit 0
fi
logged "building Qt (about an hour on two cores)" make -j"$(nproc)"
logged "installing Qt into $prefix" make install
complete || { say "make install left no Windows platform plugin in $prefix"; exit 1; }
echo "$prefix" >&3
