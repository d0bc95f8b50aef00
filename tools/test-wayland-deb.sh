#!/usr/bin/env bash
# Debian 13's package on Wayland, as a user gets it: installed with apt-get (its
# recommended packages too) into a throwaway Debian 13 root (tools/deb-tree.sh), with
# sway, swayidle, grim and wtype, where tests/wayland/sway.sh runs against the installed
# vorlan. The test's full-screen window is compiled there from tests/wayland. A
# developer's command, not a CI stage: it takes about two minutes with the downloaded
# packages kept in ~/.cache/vorlan/.
#   test-wayland-deb.sh [DEB]   (as root; DEB by default dist/trixie's package, built
#                                with tools/package-deb.sh --release trixie when missing)
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

if [ "$(id -u)" -ne 0 ]; then
    exec sudo "$0" "$@"
fi
if [ -z "${VORLAN_DEB_NAMESPACE:-}" ]; then
    # shellcheck source=test-env.sh
    . "$root/tools/test-env.sh"
    can_make_private_mounts || { echo "FAIL: the test needs a private mount namespace"; exit 1; }
    exec unshare --mount --propagation private env VORLAN_DEB_NAMESPACE=1 "$0" "$@"
fi
# shellcheck source=deb-tree.sh
. "$root/tools/deb-tree.sh"

deb="${1:-}"
if [ -z "$deb" ]; then
    version="$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)+deb13"
    deb="$root/dist/trixie/vorlan_${version}_amd64.deb"
    if [ ! -f "$deb" ]; then
        echo "== building $deb (tools/package-deb.sh --release trixie)"
        "$root/tools/package-deb.sh" --release trixie "$root/dist/trixie" >/dev/null || exit 1
    fi
fi
[ -f "$deb" ] || { echo "test-wayland-deb.sh: no package $deb" >&2; exit 2; }

work="$(mktemp -d)"
rootfs="$work/root"
# shellcheck disable=SC2317 # called by the trap
cleanup() {
    deb_tree_umount "$rootfs"
    if grep -q " $work/" /proc/self/mounts; then
        echo "test-wayland-deb.sh: $work still has mounts; left in place" >&2
    else
        rm -rf --one-file-system "$work"
    fi
}
trap cleanup EXIT
in_root() {
    chroot "$rootfs" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
        DEBIAN_FRONTEND=noninteractive "$@"
}

begin=$SECONDS
deb_tree_pristine trixie "$work/debootstrap.log" || exit 1
deb_tree_mount trixie "$rootfs" "$work/tree"
cp "$deb" "$rootfs/tmp/"
echo "== installing $(basename "$deb") with its recommended packages, the compositor's tools and a compiler"
if ! { in_root apt-get update -qq &&
    in_root apt-get install -y -q "/tmp/$(basename "$deb")" &&
    in_root apt-get install -y -q --no-install-recommends sway swayidle grim wtype python3 g++ pkgconf qt6-base-dev
} >"$work/apt.log" 2>&1; then
    tail -30 "$work/apt.log"
    echo "FAIL: the packages install"
    exit 1
fi
grep -E "newly installed|^Need to get" "$work/apt.log" | sed 's/^/   /'
cp -a "$root/tests" "$rootfs/tmp/tests"
# shellcheck disable=SC2016 # expanded by the root's shell
in_root sh -c 'g++ -std=c++17 -fPIC -o /tmp/solid-window /tmp/tests/wayland/solid_window.cpp \
    $(pkg-config --cflags --libs Qt6Gui)' || { echo "FAIL: the test's window builds"; exit 1; }
echo "   ready in $((SECONDS - begin)) s"

echo "== tests/wayland/sway.sh against the installed vorlan"
begin=$SECONDS
in_root bash /tmp/tests/wayland/sway.sh vorlan /tmp/solid-window
status=$?
echo "   sway.sh: $((SECONDS - begin)) s, exit code $status"
exit "$status"
