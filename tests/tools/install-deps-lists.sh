#!/usr/bin/env bash
# The dependency script names each package once across its lists, gives each set what
# its stage needs and nothing of the other stages' heavy tools, names no compiler by
# version, and refuses a set it does not know.
# Usage: install-deps-lists.sh INSTALL_DEPS_SCRIPT
set -uo pipefail
script="$1"
# shellcheck source=../checks.sh
. "$(dirname "$0")/../checks.sh"

# Every list, read as bash reads it, without running the script.
eval "$(sed -n '/^[a-z0-9]*_packages=(/,/^)/p' "$script")"
lists=$(sed -n 's/^\([a-z0-9]*_packages\)=(.*/\1/p' "$script")
listed=$(for name in $lists; do eval 'printf "%s\n" "${'"$name"'[@]}"'; done)
twice=$(sort <<<"$listed" | uniq -d | tr '\n' ' ')
count=$(grep -c . <<<"$listed")
if [ "$count" -gt 10 ] && [ -z "$twice" ]; then
    pass "$count packages in $(wc -w <<<"$lists") lists, each named once"
else
    fail "named twice: ${twice:-none} (of $count read)"
fi
versioned=$(grep -E '^(clang|llvm|libclang[a-z-]*)-[0-9]+' <<<"$listed" | tr '\n' ' ')
check "no compiler named by version${versioned:+: $versioned}" test -z "$versioned"

# set names | packages the set must hold | packages it must not hold
rows=(
    "run|cmake g++ qtbase5-dev xvfb xauth|xdotool qt6-base-dev clang wine"
    "qt6|cmake qtbase5-dev qt6-base-dev libqt6opengl6-dev qt6-base-dev-tools|xdotool clang"
    "normal|qtbase5-dev qt6-base-dev ccache xdotool xserver-xephyr x11-xserver-utils xscreensaver man-db|wine wine64 nsis clang lintian debootstrap"
    "sanitize|qt6-base-dev ccache xdotool xserver-xephyr|wine nsis clang"
    "fuzz|clang libclang-rt-dev qtbase5-dev pkg-config|wine nsis xdotool qt6-base-dev"
    "windows|g++-mingw-w64-x86-64-posix wine wine64 nsis zip unzip icoutils diffoscope-minimal xdotool|qt6-base-dev clang lintian"
    "deb|dpkg-dev debhelper lintian debootstrap diffoscope-minimal man-db|wine nsis clang qt6-base-dev"
    "normal fuzz|qt6-base-dev xdotool clang libclang-rt-dev|wine nsis lintian"
    "test|$(tr '\n' ' ' <<<"$listed")|"
    "|$(tr '\n' ' ' <<<"$listed")|"
)
for row in "${rows[@]}"; do
    IFS='|' read -r sets wanted unwanted <<<"$row"
    # shellcheck disable=SC2086 # the set names are a word list
    printed=$(bash "$script" --list $sets 2>&1)
    status=$?
    problems=()
    [ "$status" -eq 0 ] || problems+=("exit code $status")
    for package in $wanted; do
        grep -qx -- "$package" <<<"$printed" || problems+=("no $package")
    done
    for package in $unwanted; do
        ! grep -qx -- "$package" <<<"$printed" || problems+=("$package, which it does not need")
    done
    [ -z "$(sort <<<"$printed" | uniq -d)" ] || problems+=("a package printed twice")
    if [ ${#problems[@]} -eq 0 ]; then
        pass "set '${sets:-(none)}'"
    else
        fail "set '${sets:-(none)}': ${problems[*]}"
    fi
done

output=$(bash "$script" --list normal nonsense 2>&1)
status=$?
if [ "$status" -eq 2 ] && [ "$(grep -c . <<<"$output")" -eq 1 ] && [[ "$output" == *"no set 'nonsense'"* ]]; then
    pass "an unknown set: exit 2 and one line naming it"
else
    fail "an unknown set: exit $status, said: $output"
fi
checks_summary
