#!/usr/bin/env bash
# Builds the Debian package of vorlan from a git checkout: the files of this checkout that
# git tracks and the new ones it does not ignore, as they are now. Writes
# vorlan_<version>_amd64.deb, its -dbgsym package, the .buildinfo and the .changes.
#   package-deb.sh [--release bookworm|trixie] [OUTPUT_DIR]
# bookworm (the default): Debian 12, on Qt 5, version as in debian/changelog, into dist/.
# trixie: Debian 13, on Qt 6, version <version>+deb13, into dist/trixie/.
# On a machine of the release asked for, the build runs here and installs what it needs
# (git, the build tools, debian/control's Build-Depends) with apt-get; for another release
# it runs, as root, in a throwaway tree of that release (tools/deb-tree.sh; the minimal
# tree and the downloaded packages are kept in ~/.cache/vorlan/).
set -euo pipefail
# A step that ends the script says which one; most tools' own words say why.
trap 'echo "package-deb.sh: failed (exit $?): $BASH_COMMAND" >&2' ERR
root="$(cd "$(dirname "$0")/.." && pwd)"

synopsis="package-deb.sh [--release bookworm|trixie] [OUTPUT_DIR]"
# A wrong argument: one line naming it, exit code 2.
wrong() {
    echo "package-deb.sh: $1 (usage: $synopsis)" >&2
    exit 2
}
release=bookworm
output=""
while [ $# -gt 0 ]; do
    case "$1" in
        --release) [ $# -ge 2 ] || wrong "--release needs a release"; release="$2"; shift 2 ;;
        --release=*) release="${1#--release=}"; shift ;;
        -h|--help)
            echo "usage: $synopsis"
            echo "Packages the files of the git checkout this script is in (tracked, and new ones not ignored)."
            exit 0 ;;
        -*) wrong "unknown option '$1'" ;;
        *) [ -z "$output" ] || wrong "one output folder only ('$output', '$1')"; output="$1"; shift ;;
    esac
done
# Per release: the build profile choosing the toolkit (debian/control, debian/rules), the
# suffix that makes its version sort after the Debian 12 package's, the default folder.
case "$release" in
    bookworm) profile=""; suffix=""; output="${output:-$root/dist}" ;;
    trixie) profile="pkg.vorlan.qt6"; suffix="+deb13"; output="${output:-$root/dist/trixie}" ;;
    *) wrong "unknown release '$release' (bookworm or trixie)" ;;
esac

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
apt_install() {
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "$@"
}

# Builds the staged source folder SOURCE (debian/ in it) on this machine, installing what
# the build needs; its results land beside SOURCE.
build_here() {
    local source="$1"
    if ! command -v dpkg-buildpackage >/dev/null || ! command -v dh >/dev/null; then
        apt_install dpkg-dev debhelper
    fi
    if ! (cd "$source" && dpkg-checkbuilddeps ${profile:+-P "$profile"} >/dev/null 2>&1); then
        $sudo apt-get update -qq
        (cd "$source" && DEBIAN_FRONTEND=noninteractive $sudo apt-get build-dep -y -qq --no-install-recommends \
            ${profile:+-P "$profile"} ./)
    fi
    (cd "$source" && DEB_BUILD_OPTIONS="parallel=${VORLAN_JOBS:-2}" dpkg-buildpackage -b -us -uc \
        ${profile:+-P"$profile"}) >"$(dirname "$source")/build.log" 2>&1 ||
        { tail -50 "$(dirname "$source")/build.log"; echo "package-deb.sh: dpkg-buildpackage failed" >&2; exit 1; }
}

# Inside the throwaway tree (see below): the staged source is already there.
if [ -n "${VORLAN_DEB_STAGED:-}" ]; then
    build_here "$VORLAN_DEB_STAGED"
    exit 0
fi

command -v git >/dev/null || apt_install git
command -v dpkg-parsechangelog >/dev/null || apt_install dpkg-dev
if ! git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "package-deb.sh: $root is not a git checkout; this script packages the files of one (git clone the repository)" >&2
    exit 1
fi

version="$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)$suffix"
work="$(mktemp -d)"
cleanup() { rm -rf "$work"; }
trap cleanup EXIT
# dpkg-buildpackage writes its results beside the source folder: a folder of its own.
source="$work/vorlan-$version"
mkdir "$source"
(cd "$root" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do if [ -e "$file" ]; then printf '%s\0' "$file"; fi; done |
    tar --null -T - -cf -) | tar -xf - -C "$source"
if [ -n "$suffix" ]; then
    # The release's own entry on top of the changelog, one second after the last one, so
    # that the same checkout always gives the same entry.
    date="$(date -R -u -d "@$(( $(dpkg-parsechangelog -l "$root/debian/changelog" -S Timestamp) + 1 ))")"
    maintainer="$(dpkg-parsechangelog -l "$root/debian/changelog" -S Maintainer)"
    { printf 'vorlan (%s) %s; urgency=medium\n\n  * Built for Debian 13 on its Qt 6.\n\n -- %s  %s\n\n' \
        "$version" "$release" "$maintainer" "$date"
      cat "$root/debian/changelog"; } >"$source/debian/changelog"
fi

# shellcheck disable=SC1091 # the system's own
codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
if [ "$codename" = "$release" ]; then
    build_here "$source"
    results="$work"
else
    # The tree's mounts need root and a private mount namespace, which ends them.
    if [ "$(id -u)" -ne 0 ]; then
        echo "package-deb.sh: building for $release on ${codename:-another system} needs a $release tree: run as root" >&2
        exit 1
    fi
    # shellcheck source=test-env.sh
    . "$root/tools/test-env.sh"
    # shellcheck source=deb-tree.sh
    . "$root/tools/deb-tree.sh"
    can_make_private_mounts || exit 1
    deb_tree_pristine "$release" "$work/debootstrap.log"
    rootfs="$work/root"
    # shellcheck disable=SC2016 # expanded by the inner shell
    unshare --mount --propagation private bash -c '
        set -e
        . "$1/tools/deb-tree.sh"
        deb_tree_mount "$2" "$3" "$4/tree"
        trap "deb_tree_umount \"$3\"" EXIT
        # The build folder inside the tree is the same on every run.
        mkdir -p "$3/build"
        cp -a "$5" "$3/build/"
        cp "$1/tools/package-deb.sh" "$3/build/package-deb.sh"
        chroot "$3" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
            VORLAN_JOBS="${VORLAN_JOBS:-2}" VORLAN_DEB_STAGED="/build/$(basename "$5")" \
            bash /build/package-deb.sh --release "$2"
        mkdir -p "$4/results"
        cp "$3"/build/vorlan*_* "$3/build/build.log" "$4/results/"
    ' sh "$root" "$release" "$rootfs" "$work" "$source"
    results="$work/results"
fi

mkdir -p "$output"
cp "$results"/vorlan_"$version"_*.{deb,buildinfo,changes} "$output/"
# The debug symbols, where the build kept them apart.
cp "$results"/vorlan-dbgsym_"$version"_*.deb "$output/" 2>/dev/null || true
cp "$results/build.log" "$output/vorlan_${version}_build.log"
ls "$output"/vorlan_"$version"_*.deb
