#!/usr/bin/env bash
# Configures and builds vorlan into the folder given (default: build).
#   build.sh [DIR] [--target NAME] [configure arguments...]
# --target builds that target alone; the other arguments go to cmake's configure step.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# The folder is the first argument unless that is already an option.
dir="$root/build"
if [ $# -gt 0 ] && [[ $1 != -* ]]; then
    dir=$1
    shift
fi
target=()
if [ "${1:-}" = "--target" ]; then
    if [ $# -lt 2 ] || [[ $2 == -* ]]; then
        echo "build: --target needs a target name (e.g. vorlan)" >&2
        exit 2
    fi
    target=(--target "$2")
    shift 2
fi
# A compiler cache, where there is one, serves rebuilds and the builds that share sources.
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" "${launcher[@]}" >/dev/null
cmake --build "$dir" -j"$(nproc)" "${target[@]}"
