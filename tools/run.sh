#!/usr/bin/env bash
# Installs what running needs, builds vorlan alone (no tests, no benchmark, no frame
# tool) into build-run, and starts the screensaver on every screen.
# Any arguments replace the default /s (e.g. no argument shows the settings: tools/run.sh "").
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/install-deps.sh" run
"$root/tools/build.sh" "$root/build-run" --target vorlan -DVORLAN_BUILD_TESTS=OFF -DVORLAN_BUILD_BENCH=OFF
if [ $# -eq 0 ]; then
    exec "$root/build-run/vorlan" /s
fi
exec "$root/build-run/vorlan" "$@"
