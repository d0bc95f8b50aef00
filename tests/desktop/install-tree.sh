#!/usr/bin/env bash
# Installs the build into temporary DESTDIR trees and checks what lands there: each
# executable once, xscreensaver's folder holding a relative link to it, the desktop
# entry valid, the description file in xscreensaver's config folder, and the
# executables stripped in a Release install.
# Usage: install-tree.sh BUILD_DIR
set -uo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# prefix | expected link target from libexec/xscreensaver
cases=(
    "/usr|../../bin/vorlan"
    "/opt/vorlan|../../bin/vorlan"
)

for row in "${cases[@]}"; do
    prefix="${row%%|*}"
    link_target="${row#*|}"
    destdir="$work/default${prefix//\//_}"
    echo "== cmake --install --prefix $prefix with DESTDIR"
    if ! DESTDIR="$destdir" cmake --install "$build" --prefix "$prefix" >"$work/log" 2>&1; then
        cat "$work/log"
        fail "install with prefix $prefix failed"
        continue
    fi
    root="$destdir$prefix"

    # Everything installed, by type (f file, l link), relative to the prefix.
    expected="$(printf '%s\n' \
        "f bin/vorlan" \
        "f bin/vorlan-frame" \
        "l libexec/xscreensaver/vorlan" \
        "f share/applications/screensavers/vorlan.desktop" \
        "f share/xscreensaver/config/vorlan.xml" | sort)"
    actual="$(cd "$root" && find . -mindepth 1 ! -type d -printf '%y %P\n' | sort)"
    if [ "$actual" != "$expected" ]; then
        fail "installed files under $prefix differ"
        diff <(echo "$expected") <(echo "$actual")
    fi

    link="$root/libexec/xscreensaver/vorlan"
    if [ -L "$link" ]; then
        [ "$(readlink "$link")" = "$link_target" ] ||
            fail "link under $prefix points to $(readlink "$link"), not $link_target"
        [ "$(realpath "$link")" = "$(realpath "$root/bin/vorlan")" ] ||
            fail "link under $prefix does not resolve to bin/vorlan inside DESTDIR"
    fi

    if command -v desktop-file-validate >/dev/null; then
        desktop-file-validate "$root/share/applications/screensavers/vorlan.desktop" ||
            fail "desktop entry does not validate"
    else
        fail "desktop-file-validate is missing (package desktop-file-utils)"
    fi
done

# A Release install strips both executables (the build itself keeps its symbols).
echo "== cmake --install --config Release"
destdir="$work/release"
if DESTDIR="$destdir" cmake --install "$build" --prefix /usr --config Release >"$work/log" 2>&1; then
    for program in vorlan vorlan-frame; do
        if readelf -S "$destdir/usr/bin/$program" | grep -q '\.symtab'; then
            fail "$program is not stripped in a Release install"
        fi
    done
    readelf -S "$build/vorlan" | grep -q '\.symtab' || fail "the build's own vorlan lost its symbols"
else
    cat "$work/log"
    fail "Release install failed"
fi

[ "$failures" -eq 0 ] && echo "PASS" || echo "$failures failure(s)"
[ "$failures" -eq 0 ]
