#!/usr/bin/env bash
# Builds the Debian package of vorlan from this checkout's files (tracked ones and new
# ones not ignored, as they are now) and writes it to dist/: vorlan_<version>_amd64.deb,
# its -dbgsym package, the .buildinfo and the .changes. Installs the build tools and the
# build dependencies of debian/control first when they are missing.
#   package-deb.sh [OUTPUT_DIR]    (default: dist/ beside tools/)
set -euo pipefail
# A step that ends the script says which one; most tools' own words say why.
trap 'echo "package-deb.sh: failed (exit $?): $BASH_COMMAND" >&2' ERR
root="$(cd "$(dirname "$0")/.." && pwd)"
output="${1:-$root/dist}"

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
apt_install() {
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "$@"
}
command -v dpkg-buildpackage >/dev/null && command -v dh >/dev/null || apt_install dpkg-dev debhelper
if ! (cd "$root" && dpkg-checkbuilddeps >/dev/null 2>&1); then
    $sudo apt-get update -qq
    (cd "$root" && DEBIAN_FRONTEND=noninteractive $sudo apt-get build-dep -y -qq --no-install-recommends ./)
fi

version="$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# dpkg-buildpackage writes its results beside the source folder: a folder of its own.
source="$work/vorlan-$version"
mkdir "$source"
(cd "$root" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do if [ -e "$file" ]; then printf '%s\0' "$file"; fi; done |
    tar --null -T - -cf -) | tar -xf - -C "$source"

(cd "$source" && DEB_BUILD_OPTIONS="parallel=${VORLAN_JOBS:-2}" dpkg-buildpackage -b -us -uc) >"$work/build.log" 2>&1 ||
    { tail -50 "$work/build.log"; echo "package-deb.sh: dpkg-buildpackage failed" >&2; exit 1; }

mkdir -p "$output"
cp "$work"/vorlan_"$version"_*.{deb,buildinfo,changes} "$output/"
# The debug symbols, where the build kept them apart.
cp "$work"/vorlan-dbgsym_"$version"_*.deb "$output/" 2>/dev/null || true
cp "$work/build.log" "$output/vorlan_${version}_build.log"
ls "$output"/vorlan_"$version"_*.deb
