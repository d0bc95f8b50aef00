#!/usr/bin/env bash
# Installs what is missing, builds, and runs the tests, stage by stage:
#   windows    the Windows programs cross-built and run under Wine
#   sanitize   the whole suite on Qt 6, built with AddressSanitizer and UndefinedBehaviorSanitizer
#   fuzz       90 seconds of libFuzzer on the command-line reader
#   normal     the whole suite on the normal build (Qt 5)
#   deb        the Debian package built, checked and tried in a throwaway Debian root
# each GUI test under a virtual X server. Each stage installs the packages it needs
# (tools/install-deps.sh with the stage's name), so that one stage's missing package
# fails that stage alone. The two suites, on Qt 5 and Qt 6, are those of the normal and
# the sanitizer stage, so that each major runs the whole suite once.
#
#   tools/test.sh [STAGE...]     no stage: all of them, in the order above (as CI runs it)
#
# A failed stage does not stop the others. The end is one line per stage and a total;
# the exit code is non-zero when a stage failed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/tools/test-env.sh"

all_stages=(windows sanitize fuzz normal deb)
stages=("$@")
[ ${#stages[@]} -gt 0 ] || stages=("${all_stages[@]}")
for stage in "${stages[@]}"; do
    case " ${all_stages[*]} " in
        *" $stage "*) ;;
        *)
            echo "test: no stage '$stage'; the stages are: ${all_stages[*]}" >&2
            exit 2
            ;;
    esac
done

export QT_QPA_PLATFORM=xcb
# A private runtime folder keeps the toolkit quiet and the tests off the user's.
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT

run_suite() {
    local dir="$1"
    xvfb-run -a -s "-screen 0 1920x1200x24" ctest --test-dir "$dir" --output-on-failure --timeout 900
}

stage_windows() {
    echo "== Windows: cross build, tests and end-to-end runs under Wine"
    "$root/tools/install-deps.sh" windows
    "$root/tools/test-windows.sh"
}

stage_sanitize() {
    echo "== Sanitizer build (ASan + UBSan) on Qt 6"
    "$root/tools/install-deps.sh" sanitize
    "$root/tools/build.sh" "$root/build-sanitize" -DVORLAN_SANITIZE=ON -DVORLAN_QT=6
    # The software OpenGL driver is loaded for the whole run, so that what it keeps until
    # exit is named (and suppressed) instead of reported from an unloaded library.
    local dri_driver
    dri_driver="$(find /usr/lib -name swrast_dri.so -print -quit)"
    LD_PRELOAD="$dri_driver" \
    ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:verify_asan_link_order=0" \
    LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
        run_suite "$root/build-sanitize"
}

stage_fuzz() {
    echo "== Command-line fuzzing (libFuzzer, 90 s)"
    "$root/tools/install-deps.sh" fuzz
    "$root/tools/fuzz-commandline.sh" 90 "$root/build-fuzz"
}

stage_normal() {
    echo "== Normal build (Qt 5)"
    "$root/tools/install-deps.sh" normal
    "$root/tools/build.sh" "$root/build"
    run_suite "$root/build"
}

stage_deb() {
    echo "== Debian package: built, checked by lintian, installed and removed in a throwaway root"
    "$root/tools/install-deps.sh" deb
    "$root/tools/test-deb.sh"
}

summary=()
passed=0
failed=0
for stage in "${stages[@]}"; do
    began=$SECONDS
    # Each stage in a subshell of its own, so that a failing command ends the stage, not
    # the run. Not as a condition (if, ||): bash would ignore set -e inside the stage.
    set +e
    (set -e; "stage_$stage")
    status=$?
    set -e
    if [ "$status" -eq 0 ]; then
        result=passed
        passed=$((passed + 1))
    else
        result=FAILED
        failed=$((failed + 1))
    fi
    summary+=("$(printf '%-9s %-6s %5d s' "$stage" "$result" $((SECONDS - began)))")
done

echo "== Stages"
printf '%s\n' "${summary[@]}"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
