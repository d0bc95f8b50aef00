#!/usr/bin/env bash
# The package script takes this checkout's files as they are now: a tracked file since
# deleted is left out, wherever it comes in the list (last too), and the build goes on.
# dpkg's build tools are replaced by stand-ins that record which files they were given.
# Usage: package-deb-files.sh PACKAGE_SCRIPT
set -uo pipefail
script="$1"
work="$(mktemp -d)" || exit 1
trap 'rm -rf "$work"' EXIT

# A checkout of its own: the script, a changelog, and files of which the last listed
# is deleted after the commit.
repo="$work/repo"
mkdir -p "$repo/tools" "$repo/debian"
cp "$script" "$repo/tools/package-deb.sh"
printf 'vorlan (1.0.0) unstable; urgency=medium\n\n  * Test.\n\n -- T <t@example.org>  Thu, 01 Jan 2026 00:00:00 +0000\n' \
    >"$repo/debian/changelog"
echo kept >"$repo/kept.txt"
echo gone >"$repo/zz-deleted.txt"
git -C "$repo" init -q
git -C "$repo" add -A
git -C "$repo" -c user.name=t -c user.email=t@example.org commit -qm files
rm "$repo/zz-deleted.txt"

mkdir -p "$work/stub"
printf '#!/bin/sh\nexit 0\n' >"$work/stub/dpkg-checkbuilddeps"
printf '#!/bin/sh\nexit 0\n' >"$work/stub/dh"
cat >"$work/stub/dpkg-buildpackage" <<'STUB'
#!/bin/sh
find . -type f | sort >"$STANDIN_FILES"
for suffix in amd64.deb amd64.buildinfo amd64.changes; do echo stand-in >"../vorlan_1.0.0_$suffix"; done
STUB
chmod +x "$work/stub/"*

output=$(STANDIN_FILES="$work/files.txt" PATH="$work/stub:$PATH" bash "$repo/tools/package-deb.sh" "$work/out" 2>&1)
code=$?
problems=()
[ "$code" -eq 0 ] || problems+=("exit code $code")
[ -f "$work/out/vorlan_1.0.0_amd64.deb" ] || problems+=("no package written")
grep -qx './kept.txt' "$work/files.txt" 2>/dev/null || problems+=("the build did not get kept.txt")
! grep -q 'zz-deleted' "$work/files.txt" 2>/dev/null || problems+=("the build got the deleted file")
if [ ${#problems[@]} -eq 0 ]; then
    echo "ok   a deleted last file is left out and the package is built"
    echo "PASS"
    exit 0
fi
echo "FAIL a deleted last file: ${problems[*]}"
# shellcheck disable=SC2001 # every line of it
sed 's/^/     | /' <<<"$output"
exit 1
