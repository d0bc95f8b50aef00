#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the Windows programs
# under Wine, the whole suite with AddressSanitizer and UndefinedBehaviorSanitizer,
# and the whole suite on the normal build, each GUI test under a virtual X server.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export QT_QPA_PLATFORM=xcb
# A private runtime folder keeps the toolkit quiet and the tests off the user's.
export XDG_RUNTIME_DIR="$(mktemp -d)"
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT

"$root/tools/install-deps.sh" test

echo "== Windows: cross build, tests and end-to-end runs under Wine"
"$root/tools/test-windows.sh"

run_suite() {
    local dir="$1"
    xvfb-run -a -s "-screen 0 1920x1200x24" ctest --test-dir "$dir" --output-on-failure --timeout 900
}

echo "== Sanitizer build (ASan + UBSan)"
"$root/tools/build.sh" "$root/build-sanitize" -DVORLAN_SANITIZE=ON
# The software OpenGL driver is loaded for the whole run, so that what it keeps until
# exit is named (and suppressed) instead of reported from an unloaded library.
dri_driver="$(find /usr/lib -name swrast_dri.so -print -quit)"
LD_PRELOAD="$dri_driver" \
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:verify_asan_link_order=0" \
LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    run_suite "$root/build-sanitize"

echo "== Command-line fuzzing (libFuzzer, 90 s)"
"$root/tools/fuzz-commandline.sh" 90 "$root/build-fuzz"

echo "== Normal build"
"$root/tools/build.sh" "$root/build"
run_suite "$root/build"

echo "== Debian package: build, lintian, install into a throwaway Debian root, reproducible"
"$root/tools/test-deb.sh"
