#!/usr/bin/env bash
# The Windows toolkit script's contract with its callers, who read its folder with
# $(...): standard output is exactly one line naming an existing folder, however much
# the steps before it print; on failure standard output is empty, the exit code is
# not zero and the message names the build log; nothing it started is left running.
# The long build is played by a small stand-in source folder whose configure and make
# print thousands of lines.
# Usage: windows-toolkit.sh TOOLKIT_SCRIPT
set -uo pipefail
script="$1"
# shellcheck source=../checks.sh
. "$(dirname "$0")/../checks.sh"
work="$(mktemp -d)" || exit 1
at_exit 'rm -rf "$work"'

# A Qt install as the script recognises it: the CMake package and the platform plugin.
make_install_tree()
{
    mkdir -p "$1/lib/cmake/Qt5" "$1/plugins/platforms"
    touch "$1/lib/cmake/Qt5/Qt5Config.cmake" "$1/plugins/platforms/libqwindows.a"
}

mkdir -p "$work/archive"
make_install_tree "$work/archive/qt5-mingw64-5.15.8"
tar -cJf "$work/qt.tar.xz" -C "$work/archive" qt5-mingw64-5.15.8
mkdir -p "$work/not-qt/folder"
tar -cJf "$work/not-qt.tar.xz" -C "$work/not-qt" folder

# The stand-in source: configure writes a Makefile for the prefix it is given; a
# build that fails when STANDIN_FAIL is set.
for source in good failing; do
    mkdir -p "$work/$source"
    cat >"$work/$source/configure" <<'CONFIGURE'
#!/usr/bin/env bash
prefix=
while [ $# -gt 0 ]; do
    [ "$1" = -prefix ] && prefix=$2
    shift
done
for i in $(seq 1500); do echo "checking for feature $i... yes"; done
echo "configure: a warning on standard error" >&2
{
    printf 'all:\n\t@for i in $$(seq 3000); do echo "compiling part $$i"; echo "warning: part $$i" >&2; done\n'
    printf '\t@test -z "$$STANDIN_FAIL" || { echo "error: stand-in build fails"; exit 2; }\n'
    printf 'install:\n\tmkdir -p %s/lib/cmake/Qt5 %s/plugins/platforms\n' "$prefix" "$prefix"
    printf '\ttouch %s/lib/cmake/Qt5/Qt5Config.cmake %s/plugins/platforms/libqwindows.a\n' "$prefix" "$prefix"
} >Makefile
CONFIGURE
    chmod +x "$work/$source/configure"
done

# Debian's source package fetched by stand-ins that fetch nothing: apt-get does
# nothing, and tee and sudo keep the machine's apt sources as they are.
mkdir -p "$work/apt"
printf '#!/bin/sh\nexit 0\n' >"$work/apt/apt-get"
printf '#!/bin/sh\ncat >/dev/null\n' >"$work/apt/tee"
printf '#!/bin/sh\nexec "$@"\n' >"$work/apt/sudo"
chmod +x "$work/apt/apt-get" "$work/apt/tee" "$work/apt/sudo"

# name | environment (env arguments) | exit code: 0 or "fail" | text standard error must show
rows=(
    "the archive is unpacked|VORLAN_QT_MINGW=$work/a/qt VORLAN_QT_MINGW_ARCHIVE=$work/qt.tar.xz|0|unpacking"
    "a folder already there is reused|VORLAN_QT_MINGW=$work/a/qt VORLAN_QT_MINGW_ARCHIVE=$work/missing.tar.xz|0|"
    "a missing archive fails|VORLAN_QT_MINGW=$work/b/qt VORLAN_QT_MINGW_ARCHIVE=$work/missing.tar.xz|fail|no such archive"
    "an archive without Qt fails|VORLAN_QT_MINGW=$work/c/qt VORLAN_QT_MINGW_ARCHIVE=$work/not-qt.tar.xz|fail|lib/cmake/Qt5"
    "a build's output goes to its log|VORLAN_QT_MINGW=$work/d/qt VORLAN_QT_MINGW_SOURCE=$work/good VORLAN_QT_MINGW_WORK=$work/d/work|0|output in $work/d/qt5-mingw64-5.15.8-build.log"
    "no source of the version fetched fails with a word|PATH=$work/apt:$PATH VORLAN_QT_MINGW=$work/f/qt VORLAN_QT_MINGW_WORK=$work/f/work|fail|Debian's qtbase source is not version 5.15.8"
    "a failed build names its log|VORLAN_QT_MINGW=$work/e/qt VORLAN_QT_MINGW_SOURCE=$work/failing VORLAN_QT_MINGW_WORK=$work/e/work STANDIN_FAIL=1|fail|error: stand-in build fails"
)

# Each run is a session of its own, whose number goes to $work/session: whatever the
# script started and left running is still in it afterwards.
left_running()
{
    ps -e -o sid=,pid=,args= | awk -v session="$(cat "$work/session")" '$1 == session { sub(/^ *[0-9]+ +/, ""); print }'
}

for index in "${!rows[@]}"; do
    IFS='|' read -r name environment code shown <<<"${rows[$index]}"
    err=$work/err-$index
    # shellcheck disable=SC2086,SC2016 # the environment column is a word list; $$ is the session's
    setsid bash -c 'echo $$ >"$0"; exec "$@"' "$work/session" \
        env -u VORLAN_QT_MINGW_ARCHIVE $environment bash "$script" >"$work/out" 2>"$err"
    actual=$?
    problems=()
    left=$(left_running)
    if [ -n "$left" ]; then
        problems+=("$(wc -l <<<"$left") processes left running:$(awk '{ printf " %s", $0 }' <<<"$left")")
        awk '{ print $1 }' <<<"$left" | xargs kill 2>/dev/null
    fi
    lines=$(wc -l <"$work/out")
    if [ "$code" = 0 ]; then
        [ "$actual" -eq 0 ] || problems+=("exit code $actual")
        [ "$lines" -eq 1 ] || problems+=("$lines lines on standard output, not 1")
        folder=$(head -n 1 "$work/out")
        [ -d "$folder" ] || problems+=("'$(head -c 200 "$work/out")' is no folder")
        [ -f "$folder/lib/cmake/Qt5/Qt5Config.cmake" ] || problems+=("no Qt5Config.cmake in '$folder'")
    else
        [ "$actual" -ne 0 ] || problems+=("exit code 0")
        [ "$lines" -eq 0 ] || problems+=("$lines lines on standard output, not 0")
    fi
    [ -z "$shown" ] || grep -qF -- "$shown" "$err" || problems+=("standard error does not show '$shown'")
    if [ ${#problems[@]} -eq 0 ]; then
        pass "$name"
    else
        fail "$name: ${problems[*]}"
        head -c 2000 "$work/out" | sed 's/^/     out | /'
        tail -n 20 "$err" | sed 's/^/     err | /'
    fi
done

# The build's thousands of lines are in the log, not on the terminal (row 4 built).
log=$work/d/qt5-mingw64-5.15.8-build.log
if grep -q 'compiling part 3000' "$log" 2>/dev/null && grep -q 'checking for feature 1500' "$log" &&
    [ "$(wc -l <"$work/err-4")" -lt 20 ]; then
    pass "the build log holds configure's and make's output"
else
    fail "the build log lacks the build's output, or it reached the terminal"
fi

checks_summary
