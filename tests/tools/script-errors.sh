#!/usr/bin/env bash
# The project's scripts and the benchmark read their arguments strictly: an option
# where a folder may stand is an option, and a wrong argument gets one line naming it
# and a non-zero exit before any long work starts. CMake is replaced by a stand-in
# that records how it was called.
# Usage: script-errors.sh SOURCE_DIR [VORLAN_BENCH]
set -uo pipefail
root="$1"
bench="${2:-}"
# shellcheck source=../checks.sh
. "$root/tests/checks.sh"
work="$(mktemp -d)" || exit 1
at_exit 'rm -rf "$work"'

mkdir -p "$work/stub"
printf '#!/bin/sh\necho "cmake $*" >>"%s/cmake.log"\n' "$work" >"$work/stub/cmake"
chmod +x "$work/stub/cmake"
# A PATH with nothing but what the fuzzing script needs before it looks for clang.
mkdir -p "$work/bare"
ln -s "$(command -v dirname)" "$work/bare/dirname"

# name | command (word list) | exit code | text the output must show ("" for none)
#   | text cmake.log must show ("" for none)
rows=(
    "build: an option first keeps the default folder|env PATH=$work/stub:$PATH bash $root/tools/build.sh -DVORLAN_SANITIZE=ON|0||-B $root/build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLAN_SANITIZE=ON"
    "build: a folder, a target and an option|env PATH=$work/stub:$PATH bash $root/tools/build.sh $work/out --target vorlan -DA=1|0||--build $work/out -j$(nproc) --target vorlan"
    "build: --target without a name|env PATH=$work/stub:$PATH bash $root/tools/build.sh --target|2|build: --target needs a target name|"
    "fuzzing: no clang|env PATH=$work/bare /bin/bash $root/tools/fuzz-commandline.sh 5 $work/fuzz|1|fuzz-commandline: no clang++|"
    "fuzzing: seconds that are no number|bash $root/tools/fuzz-commandline.sh 5s $work/fuzz|2|'5s' is no number of seconds|"
    "fuzzing: seconds that are no number, and no clang|env PATH=$work/bare /bin/bash $root/tools/fuzz-commandline.sh 5s $work/fuzz|2|'5s' is no number of seconds|"
)
if [ -n "$bench" ]; then
    rows+=(
        "benchmark: a misspelt option|$bench --steady-frame 10|2|vorlan-bench: unknown option '--steady-frame'|"
        "benchmark: an option without its value|$bench --effects 0 --two-screens|2|--two-screens needs a value|"
        "benchmark: an effect that does not exist|$bench --effects 1,8|2|--effects: '8' is no effect (0 to 7, or none)|"
        "benchmark: a size without a height|$bench --sizes 640x480,640x|2|--sizes: '640x' is no size|"
        "benchmark: a resolution size that is no size|$bench --resolution-sizes 4k|2|--resolution-sizes: '4k' is no size|"
        "benchmark: frames that are no number|$bench --steady-frames many|2|--steady-frames: 'many' is no number|"
    )
fi

for row in "${rows[@]}"; do
    IFS='|' read -r name command code shown called <<<"$row"
    rm -f "$work/cmake.log"
    # shellcheck disable=SC2086 # the command column is a word list
    output=$(XDG_CONFIG_HOME="$work/config" $command 2>&1)
    actual=$?
    problems=()
    [ "$actual" -eq "$code" ] || problems+=("exit code $actual, not $code")
    [ -z "$shown" ] || [[ "$output" == *"$shown"* ]] || problems+=("does not say '$shown'")
    if [ "$code" -ne 0 ] && [ "$(grep -cv '^QStandardPaths: ' <<<"$output")" -ne 1 ]; then
        problems+=("not one line")
    fi
    if [ -n "$called" ] && ! grep -qF -- "$called" "$work/cmake.log" 2>/dev/null; then
        problems+=("cmake was not called with '$called'")
    fi
    if [ "$code" -ne 0 ] && [ -f "$work/cmake.log" ]; then
        problems+=("cmake ran although the arguments were wrong")
    fi
    judge "$name" "$output" "${problems[@]}" ||
        { [ ! -f "$work/cmake.log" ] || sed 's/^/     cmake | /' "$work/cmake.log"; }
done
# Without clang++, the newest clang++-N is the compiler, by number: 19 before 9. The
# stand-ins record their name and fail, which ends the script there.
mkdir -p "$work/versioned"
ln -s "$(command -v dirname)" "$work/versioned/dirname"
ln -s "$(command -v mkdir)" "$work/versioned/mkdir"
for version in 9 19 14; do
    # shellcheck disable=SC2016 # $0 is the stand-in's own
    printf '#!/bin/sh\necho "$0" >>"%s/compiler.log"\nexit 3\n' "$work" >"$work/versioned/clang++-$version"
    chmod +x "$work/versioned/clang++-$version"
done
env PATH="$work/versioned" /bin/bash "$root/tools/fuzz-commandline.sh" 5 "$work/fuzz" >/dev/null 2>&1
used=$(cat "$work/compiler.log" 2>/dev/null)
check "fuzzing: without clang++ the newest clang++-N builds (${used:-none})" \
    [ "$used" = "$work/versioned/clang++-19" ]
checks_summary
