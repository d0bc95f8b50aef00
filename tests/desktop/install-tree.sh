#!/usr/bin/env bash
# Installs the build into temporary DESTDIR trees and checks what lands there: each
# executable once, xscreensaver's folder holding a relative link to it, the desktop
# entry valid, the description file in xscreensaver's config folder, the icon and
# the manual pages; the executables keep their symbols in a plain install and are
# stripped only when asked (--strip).
# Usage: install-tree.sh BUILD_DIR
set -uo pipefail
build="$1"
# shellcheck source=../checks.sh
. "$(dirname "$0")/../checks.sh"
work="$(mktemp -d)"
# shellcheck disable=SC2016 # evaluated on exit
at_exit 'rm -rf "$work"'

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
        fail "install with prefix $prefix"
        continue
    fi
    root="$destdir$prefix"

    # Everything installed, by type (f file, l link), relative to the prefix.
    expected="$(printf '%s\n' \
        "f bin/vorlan" \
        "f bin/vorlan-add-to-xscreensaver" \
        "f bin/vorlan-frame" \
        "l libexec/xscreensaver/vorlan" \
        "f share/applications/screensavers/vorlan.desktop" \
        "f share/icons/hicolor/64x64/apps/vorlan.png" \
        "f share/man/man1/vorlan-add-to-xscreensaver.1" \
        "f share/man/man1/vorlan-frame.1" \
        "f share/man/man1/vorlan.1" \
        "f share/xscreensaver/config/vorlan.xml" | sort)"
    actual="$(cd "$root" && find . -mindepth 1 ! -type d -printf '%y %P\n' | sort)"
    if [ "$actual" = "$expected" ]; then
        pass "installed files under $prefix: each executable once, the link, the data files"
    else
        fail "installed files under $prefix differ"
        diff <(echo "$expected") <(echo "$actual")
    fi

    link="$root/libexec/xscreensaver/vorlan"
    if [ -L "$link" ]; then
        check "link under $prefix points to $link_target (is: $(readlink "$link"))" \
            [ "$(readlink "$link")" = "$link_target" ]
        check "link under $prefix resolves to bin/vorlan inside DESTDIR" \
            [ "$(realpath "$link")" = "$(realpath "$root/bin/vorlan")" ]
    fi

    if command -v desktop-file-validate >/dev/null; then
        check "desktop entry under $prefix validates" \
            desktop-file-validate "$root/share/applications/screensavers/vorlan.desktop"
    else
        fail "desktop-file-validate is missing (package desktop-file-utils)"
    fi
done

# Symbols go only when asked: a packager's tools strip and keep them apart.
# label | extra install options | stripped (yes/no)
strip_rows=(
    "plain install|--config Release|no"
    "install --strip|--config Release --strip|yes"
)
for row in "${strip_rows[@]}"; do
    IFS='|' read -r label options stripped <<<"$row"
    echo "== cmake --install $options"
    destdir="$work/strip-$stripped"
    # shellcheck disable=SC2086  # the options are several words
    if ! DESTDIR="$destdir" cmake --install "$build" --prefix /usr $options >"$work/log" 2>&1; then
        cat "$work/log"
        fail "$label"
        continue
    fi
    for program in vorlan vorlan-frame; do
        actual=yes
        readelf -S "$destdir/usr/bin/$program" | grep -q '\.symtab' && actual=no
        check "$program after $label: stripped $stripped (is: $actual)" [ "$actual" = "$stripped" ]
    done
done
check "the build's own vorlan keeps its symbols" sh -c "readelf -S '$build/vorlan' | grep -q '\.symtab'"

checks_summary
