#!/usr/bin/env bash
# Makes the Windows release files:
#   dist/vorlan-VERSION-windows-x64-setup.exe   the installer (tools/windows/vorlan.nsi)
#   dist/vorlan-VERSION-windows-x64.zip         vorlan.scr, vorlan-frame.exe, a read-me
#                                               and the licences, in one folder
# after building both programs with MinGW-w64 against the static Windows toolkit.
#
# The same commit makes the same bytes, wherever its checkout lies: the commit's time
# is the build date the dialogs show (SOURCE_DATE_EPOCH) and the time of every file in
# the zip and the installer; the files go in in a fixed order.
#
#   tools/package-windows.sh [windows-build-dir [dist-dir]]
#     defaults: build-win (the folder tools/test-windows.sh builds in) and dist
# Needs: what tools/test-windows.sh needs for the build, git, nsis (makensis), zip.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-win}
dist=${2:-$root/dist}

say()
{
    echo "package-windows: $*" >&2
}

for tool in git makensis zip; do
    command -v "$tool" >/dev/null || { say "$tool is missing (tools/install-deps.sh installs it)"; exit 2; }
done

version=$(sed -n 's/^project(vorlan VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
home_url=$(sed -n 's/^set(VORLAN_HOME_URL "\([^"]*\)".*/\1/p' "$root/cmake/Links.cmake")
SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct)
export SOURCE_DATE_EPOCH
if [ -n "$(git -C "$root" status --porcelain --untracked-files=no)" ]; then
    say "the checkout has uncommitted changes: the files will not match the commit"
fi
name=vorlan-$version-windows-x64

qt=$("$root/tools/windows-toolkit.sh")
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/MinGW64.cmake" \
    -DCMAKE_PREFIX_PATH="$qt" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target vorlan vorlan-frame

stage=$(mktemp -d /tmp/vorlan-package.XXXXXX)
trap 'rm -rf "$stage"' EXIT
folder=$stage/$name
mkdir "$folder"

# Texts with Windows line ends.
text()
{
    sed -e "s|@VERSION@|$version|g" -e "s|@HOME_URL@|$home_url|g" -e 's/\r$//' -e 's/$/\r/' "$1" >"$folder/$2"
}
cp "$build/vorlan.scr" "$build/vorlan-frame.exe" "$folder/"
text "$root/tools/windows/README.txt" README.txt
text "$root/LICENSE" LICENSE.txt
text "$root/THIRD-PARTY-NOTICES.txt" THIRD-PARTY-NOTICES.txt
text /usr/share/common-licenses/LGPL-3 LGPL-3.txt
text /usr/share/common-licenses/GPL-3 GPL-3.txt
chmod 755 "$folder"
chmod 644 "$folder"/*
touch -d "@$SOURCE_DATE_EPOCH" "$folder"/* "$folder"

mkdir -p "$dist"
zip_file=$dist/$name.zip
setup_file=$dist/$name-setup.exe
rm -f "$zip_file" "$setup_file"

# -X: no owner or extra time fields; -D: no folder entries. The zip's times are
# local times: UTC here, so that any machine writes the same ones.
(cd "$stage" && find "$name" -type f | LC_ALL=C sort | TZ=UTC zip -q -X -D -9 "$zip_file" -@)

makensis -V2 -NOCD -DVERSION="$version" -DSTAGE="$folder" -DICON="$root/icon/vorlan.ico" \
    -DOUTFILE="$setup_file" -DHOME_URL="$home_url" "$root/tools/windows/vorlan.nsi"

ls -l "$zip_file" "$setup_file"
