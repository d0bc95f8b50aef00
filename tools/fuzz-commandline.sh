#!/usr/bin/env bash
# Builds the command-line fuzzer with clang's libFuzzer (plus AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it for a bounded time against the model of the
# rules. Usage: fuzz-commandline.sh [seconds, default 60] [build folder]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
dir="${2:-$root/build-fuzz}"
cxx="$(command -v clang++ || true)"
if [ -z "$cxx" ]; then
    echo "fuzz-commandline: no clang++ (libFuzzer needs clang; tools/install-deps.sh fuzz installs it)" >&2
    exit 1
fi
case "$seconds" in
    '' | *[!0-9]*)
        echo "fuzz-commandline: '$seconds' is no number of seconds" >&2
        exit 2
        ;;
esac
mkdir -p "$dir/corpus"

sources=(
    "$root/app/CommandLine.cpp"
    "$root/tests/reliability/CommandLineModel.cpp"
    "$root/tests/reliability/CommandLineCheck.cpp"
    "$root/tests/reliability/fuzz_commandline.cpp"
)
# Coverage guidance for the readings and the model only; Qt itself is not instrumented.
"$cxx" -std=c++17 -O1 -g -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$root" -I"$root/tests/reliability" $(pkg-config --cflags Qt5Core) \
    "${sources[@]}" $(pkg-config --libs Qt5Core) -o "$dir/fuzz-commandline"

# Seeds: the switches as hosts pass them.
printf '\0/s' >"$dir/corpus/saver"
printf '\0/p\n4711' >"$dir/corpus/preview"
printf '\0/p:4711' >"$dir/corpus/joined"
printf '\0/c:1234' >"$dir/corpus/settings"
printf '\0-window-id\n0x2a00007' >"$dir/corpus/window-id"
printf '\0--root' >"$dir/corpus/root"
printf '\0--root\n--window-id\n0x2a00007\n--effect\n6' >"$dir/corpus/root-window-effect"
printf '\0-window-id\n42\n-effect\n8' >"$dir/corpus/effect-out-of-range"
printf '\0/p\nab:-4294967296' >"$dir/corpus/colon"

# Qt's own allocations at exit are not the readings' concern.
status=0
ASAN_OPTIONS="detect_leaks=0" "$dir/fuzz-commandline" -max_total_time="$seconds" -timeout=5 \
    -max_len=512 -print_final_stats=1 -artifact_prefix="$dir/" "$dir/corpus" >"$dir/fuzz.log" 2>&1 || status=$?
# Coverage as libFuzzer counts it: at the start, at the end, and the totals.
grep -E 'Loaded [0-9]+ modules|INITED|DONE|^Done|^stat::' "$dir/fuzz.log" || true
if [ "$status" -ne 0 ]; then
    echo "fuzzer failed (exit $status); see $dir/fuzz.log" >&2
    grep -E -A3 'disagreement|ERROR|SUMMARY' "$dir/fuzz.log" >&2 || tail -40 "$dir/fuzz.log" >&2
    exit 1
fi
