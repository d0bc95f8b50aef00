#!/usr/bin/env bash
# Installs what running needs, builds vorlan alone (no tests, no benchmark, no frame
# tool) into build-run, and starts the screensaver on every screen.
# Any arguments replace the default /s (e.g. no argument shows the settings: tools/run.sh "").
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/install-deps.sh" run
"$root/tools/build.sh" "$root/build-run" --target vorlan -DVORLAN_BUILD_TESTS=OFF -DVORLAN_BUILD_BENCH=OFF
# Over ssh or in a container there is no screen to draw on; a virtual one will do.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run: vorlan is built ($root/build-run/vorlan), but no display is set (neither DISPLAY nor WAYLAND_DISPLAY)." >&2
    echo "run: start it from a desktop session, or on a virtual X server: xvfb-run -a tools/run.sh${*:+ $*}" >&2
    exit 1
fi
if [ $# -eq 0 ]; then
    exec "$root/build-run/vorlan" /s
fi
exec "$root/build-run/vorlan" "$@"
