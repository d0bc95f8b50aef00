#!/usr/bin/env bash
# Installs what is missing, builds, and starts the screensaver on every screen.
# Any arguments replace the default /s (e.g. no argument shows the settings: tools/run.sh "").
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/install-deps.sh"
"$root/tools/build.sh" "$root/build"
if [ $# -eq 0 ]; then
    exec "$root/build/vorlan" /s
fi
exec "$root/build/vorlan" "$@"
