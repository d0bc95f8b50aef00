#!/usr/bin/env bash
# Starts the frame tool as a user would and checks what it says and its exit code
# where it cannot draw: asked for help, given an effect that does not exist, run
# without a display, or given no OpenGL. Every row must end with a clear message,
# never the toolkit's abort or a pointer to an empty log.
# Usage: frame-tool.sh VORLAN_FRAME
set -uo pipefail
tool="$1"
# shellcheck source=../checks.sh
. "$(dirname "$0")/../checks.sh"
work="$(mktemp -d)" || exit 1
at_exit 'rm -rf "$work"'
export XDG_RUNTIME_DIR="$work/runtime" && mkdir -m 700 "$XDG_RUNTIME_DIR"
# name | environment (env arguments) | tool arguments | exit code | text shown | text never shown
# (DISPLAY=:65000 names no server: those rows end before the toolkit would open one.
# The toolkit's off-screen platform never frees its screen, which a leak-checking build
# would report at exit: that row checks the tool's message with leak checks off.)
no_leak_check="ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0"
rows=(
    "--help prints the usage|DISPLAY=:65000|--help|0|usage: vorlan-frame --effect N|needs a value"
    "-h prints the usage|DISPLAY=:65000|-h|0|  --bench SECONDS|needs a value"
    "an effect that does not exist says so|DISPLAY=:65000|--effect 12 --output $work/a.png|2|effect 12 does not exist (the effects are 0 to 7)|.log"
    "no display is one clear line, no abort|-u DISPLAY -u QT_QPA_PLATFORM|--effect 3 --output $work/a.png|1|vorlan-frame: no X display (DISPLAY is not set)|could not connect"
    "no OpenGL says so, not see the log|-u DISPLAY QT_QPA_PLATFORM=offscreen $no_leak_check|--effect 3 --output $work/a.png|1|vorlan-frame: no OpenGL context could be created on the platform \"offscreen\"|.log"
)

for row in "${rows[@]}"; do
    IFS='|' read -r name environment arguments code shown never <<<"$row"
    # shellcheck disable=SC2086 # the environment and arguments columns are word lists
    output="$(cd "$work" && env $environment "$tool" $arguments 2>&1)"
    actual=$?
    problems=()
    [ "$actual" -eq "$code" ] || problems+=("exit code $actual, not $code")
    [[ "$output" == *"$shown"* ]] || problems+=("does not show '$shown'")
    [[ "$output" != *"$never"* ]] || problems+=("shows '$never'")
    # Off the X11 rows, the tool's own message is its only line.
    if [ "$code" -ne 0 ] && [ "$(grep -c '^vorlan-frame: ' <<<"$output")" -ne 1 ]; then
        problems+=("not one 'vorlan-frame:' line")
    fi
    judge "$name" "$output" "${problems[@]}"
done
checks_summary
