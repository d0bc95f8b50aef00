#!/usr/bin/env bash
# The configure step stops on a Qt major it does not know, before it looks for a
# compiler, and on a missing Qt module with the Debian package that brings it. A
# module is made missing by hiding its CMake folder from the search.
# Usage: configure-errors.sh SOURCE_DIR
set -uo pipefail
root="$1"
# shellcheck source=../checks.sh
. "$root/tests/checks.sh"
work="$(mktemp -d)" || exit 1
at_exit 'rm -rf "$work"'

# The folder of one Qt 6 module's CMake files, empty where Qt 6 is not installed.
qt6_module_dir() {
    find /usr/lib /usr/local/lib -maxdepth 4 -type d -path "*/cmake/Qt6$1" -print -quit 2>/dev/null
}

# name | configure arguments (word list) | the error's line
rows=(
    "an unknown major|-DVORLAN_QT=7|VORLAN_QT is '7'; the choices are 5 and 6"
    "a major spelt as a name|-DVORLAN_QT=qt6|VORLAN_QT is 'qt6'; the choices are 5 and 6"
    "an empty major|-DVORLAN_QT=|VORLAN_QT is ''; the choices are 5 and 6"
)
for module in Widgets:qt6-base-dev OpenGL:libqt6opengl6-dev OpenGLWidgets:libqt6opengl6-dev; do
    dir=$(qt6_module_dir "${module%%:*}")
    if [ -n "$dir" ]; then
        rows+=("Qt 6 without Qt6${module%%:*}|-DVORLAN_QT=6 -DCMAKE_IGNORE_PATH=$dir|Qt6${module%%:*} not found (Debian: install ${module#*:})")
    else
        echo "skip Qt 6 without Qt6${module%%:*}: no Qt 6 module here to hide"
    fi
done

number=0
for row in "${rows[@]}"; do
    IFS='|' read -r name arguments shown <<<"$row"
    number=$((number + 1))
    # shellcheck disable=SC2086 # the arguments column is a word list
    output=$(cmake -S "$root" -B "$work/build$number" $arguments 2>&1)
    actual=$?
    problems=()
    [ "$actual" -ne 0 ] || problems+=("the configure step succeeded")
    # CMake indents the message by two spaces under "CMake Error at ...".
    message=$(sed -n '/^CMake Error/{n;p;q}' <<<"$output")
    [ "$message" = "  $shown" ] || problems+=("the error's line is '$message', not '  $shown'")
    if [[ "$arguments" != *"VORLAN_QT=6 "* ]] && grep -q 'compiler identification' <<<"$output"; then
        problems+=("a compiler was looked for first")
    fi
    judge "$name" "$output" "${problems[@]}"
done
checks_summary
