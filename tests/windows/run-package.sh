#!/usr/bin/env bash
# The Windows release files, made and tried under Wine: tools/package-windows.sh
# builds the installer and the zip from BUILD_DIR; the zip holds exactly its files;
# the installer carries vorlan's icon and version, installs (silently, as an older
# version first, then over it, then over itself) into the 64-bit system folder and
# Program Files with one entry in the 64-bit list of installed programs, runs the
# installed saver, keeps the user's settings and choice of screensaver, and its
# uninstaller leaves nothing behind but the user's settings, clearing a choice of the
# removed screensaver. A clone of the commit in another folder, built at the same
# time, must make the same bytes.
#
# Usage: tests/windows/run-package.sh BUILD_DIR   (a Windows build folder, as
# tools/test-windows.sh makes it; the packaging script configures and builds in it)
# Needs wine, wine64, Xvfb, xdotool, nsis, zip, unzip, icoutils, git; diffoscope to
# show what differs when the builds do not match.
# Prints one ok or FAIL line per check and "N passed, M failed" at the end; the exit
# status is non-zero when a check failed.
set -uo pipefail

if [ $# -ne 1 ]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../xserver.sh
source "$root/tests/xserver.sh"
# shellcheck source=../checks.sh
source "$root/tests/checks.sh"
mkdir -p "$1"
build=$(cd "$1" && pwd)
started_at=$(date +%s)

for tool in wine wineserver Xvfb xdotool makensis zip unzip wrestool git cmp; do
    if ! command -v "$tool" >/dev/null; then
        echo "run-package: $tool is missing (tools/install-deps.sh installs it)" >&2
        exit 2
    fi
done

work=$(mktemp -d /tmp/vorlan-package-test.XXXXXX)
export WINEPREFIX=$work/prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine hands the environment to Windows programs; a Linux Qt platform would stop vorlan.
unset QT_QPA_PLATFORM

clone_pid=
saver_pid=
# shellcheck disable=SC2016 # each command is evaluated on exit
{
    at_exit 'rm -rf "$work"'
    at_exit stop_xservers
    at_exit 'wineserver -k >/dev/null 2>&1'
    at_exit '[ -z "$clone_pid" ] || { kill -- -"$clone_pid" 2>/dev/null; wait "$clone_pid" 2>/dev/null; }'
    at_exit '[ -z "$saver_pid" ] || kill "$saver_pid" 2>/dev/null'
}
same() { [ "$1" = "$2" ]; }
elapsed() { echo "$(($(date +%s) - started_at)) s"; }

version=$(sed -n 's/^project(vorlan VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
name=vorlan-$version-windows-x64
dist=$work/dist
setup=$dist/$name-setup.exe
zip_file=$dist/$name.zip

# The same commit from a clone in another folder, built while the tests below run.
commit=$(git -C "$root" rev-parse HEAD)
clone=$work/elsewhere/vorlan
# A process group of its own, so that the cleanup stops the whole build.
setsid bash -c 'set -e
    git clone -q --shared --no-checkout "$1" "$2"
    git -C "$2" checkout -q --detach "$3"
    "$2/tools/package-windows.sh" "$4/build" "$4/dist"' \
    clone "$root" "$clone" "$commit" "$work/elsewhere" >"$work/clone.log" 2>&1 &
clone_pid=$!

echo "== the release files from $build ($(elapsed))"
if ! "$root/tools/package-windows.sh" "$build" "$dist" >"$work/package.log" 2>&1; then
    tail -n 30 "$work/package.log"
    check "tools/package-windows.sh made the release files" false
    checks_summary
    exit 1
fi
check "tools/package-windows.sh made $name-setup.exe ($(stat -c %s "$setup") bytes) and $name.zip ($(stat -c %s "$zip_file") bytes)" \
    test -f "$setup" -a -f "$zip_file"

echo "== the zip ($(elapsed))"
expected_zip="$name/GPL-3.txt
$name/LGPL-3.txt
$name/LICENSE.txt
$name/README.txt
$name/THIRD-PARTY-NOTICES.txt
$name/vorlan-frame.exe
$name/vorlan.scr"
listed=$(unzip -Z1 "$zip_file" | LC_ALL=C sort)
check "the zip lists exactly its seven files in $name/" same "$listed" "$expected_zip"
[ "$listed" = "$expected_zip" ] || diff <(echo "$expected_zip") <(echo "$listed")
for program in vorlan.scr vorlan-frame.exe; do
    check "the zip's $program is the built one" cmp -s <(unzip -p "$zip_file" "$name/$program") "$build/$program"
done

echo "== the installer's icon and version sheet ($(elapsed))"
# Every image of an icon, as PNG, in the icon's order.
icon_images()
{
    local index
    for index in $(icotool -l "$1" | sed -n 's/.*--index=\([0-9]*\).*/\1/p'); do
        icotool -x --index="$index" -o - "$1"
    done
}
wrestool -x -t 14 "$setup" >"$work/setup.ico" 2>/dev/null
check "the installer's icon is vorlan's ($(icotool -l "$work/setup.ico" 2>/dev/null | grep -c index) images)" \
    cmp -s <(icon_images "$work/setup.ico") <(icon_images "$root/icon/vorlan.ico")
sheet=$(wrestool -x --raw -t 16 "$setup" | tr -d '\0')
product=$([[ $sheet == *ProductNamevorlan* ]] && [[ $sheet == *ProductVersion"$version"* ]] && echo yes)
check "the installer's version sheet names vorlan, version $version" same "$product" yes

echo "== Wine on a private X server ($(elapsed))"
if ! start_xserver "$work" Xvfb -screen 0 1024x768x24 -nolisten tcp; then
    check "Xvfb started" false
    checks_summary
    exit 1
fi
export DISPLAY=$xserver_display
wine wineboot --init >/dev/null 2>&1
wineserver -w

# The files of the prefix, but for the temporary folders, which Wine and the
# uninstaller's copy of itself use, and the toolkit's per-user cache folder, where
# vorlan's compiled OpenGL programs go as it runs.
prefix_files()
{
    (cd "$WINEPREFIX/drive_c" && find . \( -ipath ./windows/temp -o -ipath './users/*/temp' \
        -o -path './users/*/AppData/Local/cache' \) -prune -o -print) | LC_ALL=C sort
}
prefix_files >"$work/files-before"

drive_c=$WINEPREFIX/drive_c
system_folder=$drive_c/windows/system32
wow_folder=$drive_c/windows/syswow64
install_folder="$drive_c/Program Files/vorlan"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
settings_key='HKCU\Software\vorlan\OrganizationDefaults'
desktop_key='HKCU\Control Panel\Desktop'
installed_scr='C:\windows\system32\vorlan.scr'

# A value of a key as "reg query" prints it (the text after the type), or nothing
# when the key has no such value. The whole key is read, so that a query that failed
# (a Wine process that did not start, say) is told from a value that is not there: it
# is tried three times, then reads as "(unreadable: ...)", which matches no value.
registry_value()
{
    local key=$1 value=$2 listing status
    shift 2
    for _ in 1 2 3; do
        listing=$(wine reg query "$key" "$@" 2>&1)
        status=$?
        [ $status -ne 0 ] || break
    done
    if [ $status -ne 0 ]; then
        echo "(unreadable: exit $status: $(tr -d '\r' <<<"$listing" | head -n 2 | tr '\n' ' '))"
        return 1
    fi
    tr -d '\r' <<<"$listing" | sed -n "s/^ *$value *REG_[A-Z_]* *//p"
}
has_key() { wine reg query "$1" "${@:2}" >/dev/null 2>&1; }
no_key() { ! has_key "$@"; }
# Uninstall entries in the 64-bit view that are vorlan's, by display name.
vorlan_entries()
{
    wine reg query "$uninstall_key" /s /reg:64 2>/dev/null | tr -d '\r' |
        grep -Ec '^ *DisplayName *REG_SZ *vorlan$'
}
# Makes $1 the current screensaver and waits until Wine has stored it: the program
# that runs next finds it in the registry on disk, whatever it does to Wine's server.
# Says why when reg fails.
choose_screensaver()
{
    local output
    if ! output=$(wine reg add "$desktop_key" /v SCRNSAVE.EXE /t REG_SZ /d "$1" /f 2>&1); then
        echo "wine reg add failed: $(tr -d '\r' <<<"$output" | head -n 2)"
        return 1
    fi
    settle
}
# Runs a Windows program silently and waits for every process it started: the
# uninstaller runs on from a copy of itself in the temporary folder.
run_silently()
{
    wine "$@" >/dev/null 2>&1
    local status=$?
    settle
    return $status
}
# Waits for every Windows process to end, two minutes at most; one that hangs is
# ended with the rest, so that it cannot hold up the checks that follow.
settle()
{
    timeout 120 wineserver -w || wineserver -k
}

# What one install leaves: the files and the entry in the list of programs.
expected_folder="GPL-3.txt
LGPL-3.txt
LICENSE.txt
README.txt
THIRD-PARTY-NOTICES.txt
uninstall.exe"
check_installed()
{
    local when=$1 expected_version=$2 key="$uninstall_key\\vorlan"
    check "$when: vorlan.scr in the 64-bit system folder is the built one" \
        cmp -s "$system_folder/vorlan.scr" "$build/vorlan.scr"
    check "$when: no vorlan.scr in SysWOW64" test ! -e "$wow_folder/vorlan.scr"
    check "$when: Program Files\\vorlan holds the read-me, the licences and the uninstaller" \
        same "$(ls "$install_folder" 2>/dev/null | LC_ALL=C sort)" "$expected_folder"
    check "$when: one vorlan entry in the list of installed programs ($(vorlan_entries))" \
        same "$(vorlan_entries)" 1
    check "$when: no entry in the 32-bit view" no_key "$key" /reg:32
    local kilobytes=$(( ($(stat -c %s "$system_folder/vorlan.scr") + $(cat "$install_folder"/* | wc -c)) / 1024 ))
    local entry value expected actual
    entry=$(wine reg query "$key" /reg:64 2>/dev/null | tr -d '\r')
    while IFS='|' read -r value expected; do
        actual=$(sed -n "s/^ *$value *REG_[A-Z_]* *//p" <<<"$entry")
        check "$when: entry $value is '$expected' ('$actual')" same "$actual" "$expected"
    done <<ROWS
DisplayName|vorlan
DisplayVersion|$expected_version
Publisher|the vorlan developers
DisplayIcon|$installed_scr,0
InstallLocation|C:\\Program Files\\vorlan
UninstallString|"C:\\Program Files\\vorlan\\uninstall.exe"
QuietUninstallString|"C:\\Program Files\\vorlan\\uninstall.exe" /S
EstimatedSize|$(printf '0x%x' "$kilobytes")
ROWS
}

# The id of the first visible window whose name matches the pattern, waiting up to two
# minutes (a first start under Wine on a busy machine takes long); empty when none shows.
window_named()
{
    local found=
    for _ in $(seq 1200); do
        found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1)
        [ -n "$found" ] && break
        sleep 0.1
    done
    echo "$found"
}

# The settings dialog of the installed vorlan stores a choice: Down picks the next
# effect, Escape closes and stores (as tests/windows/run-e2e.sh drives it).
store_settings()
{
    wine "$installed_scr" /c >/dev/null 2>&1 &
    saver_pid=$!
    local window
    window=$(window_named '^vorlan$')
    if [ -n "$window" ]; then
        eval "$(xdotool getwindowgeometry --shell "$window")"
        xdotool mousemove $((X + WIDTH / 2)) $((Y + 10))
        sleep 1
        xdotool key Down
        sleep 1
        xdotool key Escape
    else
        echo "the settings dialog of $installed_scr did not show"
    fi
    saver_ended 150
}
# Waits up to $1 tenths of a second for the saver to end; code is its exit code or
# "running".
code=
saver_ended()
{
    code=running
    for _ in $(seq "$1"); do
        if ! kill -0 "$saver_pid" 2>/dev/null; then
            code=0
            wait "$saver_pid" || code=$?
            saver_pid=
            return 0
        fi
        sleep 0.1
    done
    kill "$saver_pid" 2>/dev/null
    wait "$saver_pid" 2>/dev/null
    saver_pid=
    # The Windows process may outlive its Unix launcher.
    wineserver -k
    wineserver -w
}

echo "== an older version, then this one over it ($(elapsed))"
# The same files under version 0.9.0, made from the zip's copy of them.
unzip -q "$zip_file" -d "$work/older"
makensis -V1 -DVERSION=0.9.0 -DSTAGE="$work/older/$name" -DICON="$root/icon/vorlan.ico" \
    -DOUTFILE="$work/older-setup.exe" -DHOME_URL=https://example.invalid \
    -X"SetCompressor /FINAL zlib" "$root/tools/windows/vorlan.nsi" >/dev/null
check "another screensaver is chosen" choose_screensaver 'C:\windows\system32\other.scr'
check "0.9.0 installs silently" run_silently "$work/older-setup.exe" /S
store_settings
stored=$(registry_value "$settings_key" Shader)
check "the installed vorlan.scr /c stores effect 1 (Shader=$stored)" same "$stored" 0x1
check "$version installs silently over 0.9.0" run_silently "$setup" /S
check_installed "upgraded to $version" "$version"
check "upgraded: the settings are kept" same "$(registry_value "$settings_key" Shader)" 0x1
check "silent installs leave the current screensaver as it was" \
    same "$(registry_value "$desktop_key" SCRNSAVE.EXE)" 'C:\windows\system32\other.scr'

echo "== the installed saver ($(elapsed))"
xdotool mousemove 500 400
wine "$installed_scr" /s >/dev/null 2>&1 &
saver_pid=$!
window=$(window_named '^vorlan$')
check "the installed vorlan.scr /s shows its window" [ -n "$window" ]
sleep 1
xdotool key a
saver_ended 150
check "the installed vorlan.scr /s ends on a key with code 0 ($code)" same "$code" 0

echo "== the same version again ($(elapsed))"
check "$version installs silently over itself" run_silently "$setup" /S
check_installed "reinstalled" "$version"
check "reinstalled: the settings are kept" same "$(registry_value "$settings_key" Shader)" 0x1

echo "== the pages, with the keyboard ($(elapsed))"
# Return on each page: Install on the first, Finish on the last, with its box as it
# comes, ticked; no window manager here, so keys go to the window under the pointer.
wine "$setup" >/dev/null 2>&1 &
saver_pid=$!
window=$(window_named "^vorlan $version Setup\$")
check "the installer shows its first page" [ -n "$window" ]
if [ -n "$window" ]; then
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
    touch "$work/pages-started"
    sleep 1
    xdotool key Return
    # The last page comes once the files are in: the uninstaller is written last.
    for _ in $(seq 300); do
        [ "$install_folder/uninstall.exe" -nt "$work/pages-started" ] && break
        sleep 0.1
    done
    sleep 3
    xdotool key Return
fi
saver_ended 300
check "the installer ends with code 0 ($code)" same "$code" 0
chosen=$(registry_value "$desktop_key" SCRNSAVE.EXE)
check "the last page's box, ticked as it comes, makes vorlan the current screensaver ('$chosen')" \
    same "$chosen" "$installed_scr"

echo "== uninstalling ($(elapsed))"
# The current screensaver before the uninstall, and after it ("" for none): a choice
# of the removed file is cleared, a vorlan.scr in another folder stays chosen.
while IFS='|' read -r chosen expected what; do
    if ! has_key "$uninstall_key\\vorlan" /reg:64; then
        run_silently "$setup" /S
    fi
    check "$what: the screensaver is chosen" choose_screensaver "$chosen"
    before=$(registry_value "$desktop_key" SCRNSAVE.EXE)
    check "$what: the current screensaver before the uninstall is '$chosen' ('$before')" same "$before" "$chosen"
    quiet=$(registry_value "$uninstall_key\\vorlan" QuietUninstallString /reg:64)
    uninstaller=${quiet%\"*}
    uninstaller=${uninstaller#\"}
    check "$what: the quiet uninstall command runs ($quiet)" run_silently "$uninstaller" "${quiet##*\" }"
    check "$what: vorlan.scr is gone from the system folder" test ! -e "$system_folder/vorlan.scr"
    check "$what: Program Files\\vorlan is gone" test ! -e "$install_folder"
    check "$what: the entry is gone from the list of installed programs, in both views" \
        eval 'no_key "$uninstall_key\\vorlan" /reg:64 && no_key "$uninstall_key\\vorlan" /reg:32'
    left=$(comm -13 "$work/files-before" <(prefix_files))
    check "$what: no file or folder of the installer is left${left:+: $(echo $left)}" same "$left" ""
    check "$what: the user's settings are kept" same "$(registry_value "$settings_key" Shader)" 0x1
    after=$(registry_value "$desktop_key" SCRNSAVE.EXE)
    check "$what: the current screensaver is '$expected' ('$after')" same "$after" "$expected"
done <<'ROWS'
C:\windows\system32\vorlan.scr||vorlan chosen
C:\WINDOWS\SYSTEM32\VORLAN.SCR||vorlan chosen, spelt in capitals
C:\users\Public\Downloads\vorlan.scr|C:\users\Public\Downloads\vorlan.scr|a vorlan.scr in Downloads chosen
ROWS

echo "== the same bytes from a clone in another folder ($(elapsed))"
wait "$clone_pid"
clone_status=$?
clone_pid=
# A clone that did not build has nothing to compare: the comparisons below fail.
if [ $clone_status -ne 0 ]; then
    echo "the clone in $work/elsewhere did not build:"
    tail -n 30 "$work/clone.log"
fi
for pair in "$build/vorlan.scr|$work/elsewhere/build/vorlan.scr" \
    "$build/vorlan-frame.exe|$work/elsewhere/build/vorlan-frame.exe" \
    "$zip_file|$work/elsewhere/dist/$name.zip" \
    "$setup|$work/elsewhere/dist/$name-setup.exe"; do
    ours=${pair%|*}
    theirs=${pair#*|}
    if cmp -s "$ours" "$theirs"; then
        check "$(basename "$ours") is the same, byte for byte" true
    else
        check "$(basename "$ours") is the same, byte for byte" false
        cmp -l "$ours" "$theirs" | awk 'NR == 1 {first = $1 - 1} END {print NR " bytes differ, the first at offset " first}'
        # What differs, for a minute at most: an installer takes diffoscope longer.
        command -v diffoscope >/dev/null && timeout 60 diffoscope --text - "$ours" "$theirs" 2>/dev/null | head -n 40
    fi
done

echo "run time: $(elapsed)"
checks_summary
