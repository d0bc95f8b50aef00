#!/usr/bin/env bash
# The package script takes this checkout's files as they are now: a tracked file since
# deleted is left out, wherever it comes in the list (last too), and the build goes on,
# for this machine's release with that release's version. Outside a git checkout, or
# for a release it does not know, it stops at once and says why. dpkg's build tools are
# replaced by stand-ins that record which files and which build profile they were given.
# Usage: package-deb-files.sh PACKAGE_SCRIPT
set -uo pipefail
script="$1"
# shellcheck source=../checks.sh
. "$(dirname "$0")/../checks.sh"
work="$(mktemp -d)" || exit 1
# shellcheck disable=SC2016 # evaluated on exit
at_exit 'rm -rf "$work"'
# shellcheck disable=SC1091 # the system's own
release="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
# The version and build profile the script gives each release it builds for.
case "$release" in
    bookworm) version=1.0.0; profile="" ;;
    trixie) version=1.0.0+deb13; profile=pkg.vorlan.qt6 ;;
    *) echo "SKIP: no package for this machine's release (${release:-unknown})"; exit 77 ;;
esac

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
# The same files, not a checkout.
plain="$work/plain"
cp -r "$repo" "$plain"
rm -rf "$plain/.git"

mkdir -p "$work/stub"
printf '#!/bin/sh\nexit 0\n' >"$work/stub/dpkg-checkbuilddeps"
printf '#!/bin/sh\nexit 0\n' >"$work/stub/dh"
cat >"$work/stub/dpkg-buildpackage" <<'STUB'
#!/bin/sh
find . -type f | sort >"$STANDIN_FILES"
echo "$*" >"$STANDIN_ARGUMENTS"
version="$(dpkg-parsechangelog -S Version)"
for suffix in amd64.deb amd64.buildinfo amd64.changes; do echo stand-in >"../vorlan_${version}_$suffix"; done
STUB
chmod +x "$work/stub/"*

# name | script | arguments | exit code | text the output must show ("" for none)
rows=(
    "a deleted last file is left out and the $release package is built|$repo|--release $release $work/out|0|"
    "outside a git checkout it stops and says it packages one|$plain|$work/out-plain|1|is not a git checkout"
    "a release it does not know is named|$repo|--release sid $work/out-sid|2|unknown release 'sid'"
    "an option it does not know is named|$repo|--relase trixie|2|unknown option '--relase'"
)
for row in "${rows[@]}"; do
    IFS='|' read -r name checkout arguments code shown <<<"$row"
    rm -f "$work/files.txt" "$work/arguments.txt"
    # shellcheck disable=SC2086 # the arguments column is a word list
    output=$(STANDIN_FILES="$work/files.txt" STANDIN_ARGUMENTS="$work/arguments.txt" PATH="$work/stub:$PATH" \
        bash "$checkout/tools/package-deb.sh" $arguments 2>&1)
    actual=$?
    problems=()
    [ "$actual" -eq "$code" ] || problems+=("exit code $actual, not $code")
    [ -z "$shown" ] || [[ "$output" == *"$shown"* ]] || problems+=("does not say '$shown'")
    if [ "$code" -eq 0 ]; then
        [ -f "$work/out/vorlan_${version}_amd64.deb" ] || problems+=("no vorlan_${version}_amd64.deb written")
        grep -qx './kept.txt' "$work/files.txt" 2>/dev/null || problems+=("the build did not get kept.txt")
        ! grep -q 'zz-deleted' "$work/files.txt" 2>/dev/null || problems+=("the build got the deleted file")
        [ "$(cat "$work/arguments.txt" 2>/dev/null)" = "-b -us -uc${profile:+ -P$profile}" ] ||
            problems+=("dpkg-buildpackage was given '$(cat "$work/arguments.txt" 2>/dev/null)'")
    else
        [ ! -e "$work/files.txt" ] || problems+=("it built although it should have stopped")
        [ "$(grep -c . <<<"$output")" -eq 1 ] || problems+=("not one line")
    fi
    judge "$name" "$output" "${problems[@]}"
done
checks_summary
