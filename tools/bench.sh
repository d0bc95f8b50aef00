#!/usr/bin/env bash
# Builds what the benchmark needs (optimised, in build-bench unless a folder is given)
# and runs it under a virtual X server of its own; the benchmark starts further X
# servers sized for each test. Prints Markdown tables; arguments after the folder go
# to the benchmark (e.g. --sizes 640x480 --effects 0,3 --two-screens no --steady-frames 0
# --resolution-sizes none). Its own screen is 4K, for the resolution table's windows.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# The folder is the first argument unless that is already a benchmark option.
dir="$root/build-bench"
if [ $# -gt 0 ] && [[ $1 != -* ]]; then
    dir=$1
    shift
fi

cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DVORLAN_BUILD_BENCH=ON >/dev/null
cmake --build "$dir" -j"$(nproc)" --target vorlan-bench >/dev/null

# Every compile is a real one, in the benchmark and in the saver alike.
export MESA_SHADER_CACHE_DISABLE=true
export QT_QPA_PLATFORM=xcb
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
echo "Load before the run: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
xvfb-run -a -s "-screen 0 3840x2160x24 -nolisten tcp" "$dir/bench/vorlan-bench" "$@"
