# shellcheck shell=sh
# Sourced by the shell test scripts (POSIX sh: dash and bash alike): counted checks and
# one clean-up on exit.
#
#   check LABEL COMMAND [ARGUMENT...]
#
# Runs COMMAND and prints one line by its exit code, "ok   LABEL" or "FAIL LABEL",
# counting it; returns 1 on a failure (the scripts run without set -e). pass LABEL and
# fail LABEL print and count a result the script found itself.
#
#   judge LABEL OUTPUT [PROBLEM...]
#
# Passes LABEL where no PROBLEM is given; otherwise fails it, naming the problems, shows
# OUTPUT indented below and returns 1.
#
#   checks_summary
#
# Prints "N passed, M failed" and returns non-zero when a check failed.
#
#   at_exit COMMAND
#
# Adds the shell command COMMAND (one string, evaluated then) to what runs when the
# script exits, in any way; the latest added runs first. The script's exit status stays
# what it was; an interrupt ends the script with 130.

checks_passed=0
checks_failed=0
checks_cleanup=

pass() {
    echo "ok   $*"
    checks_passed=$((checks_passed + 1))
}

fail() {
    echo "FAIL $*"
    checks_failed=$((checks_failed + 1))
}

check() {
    checks_label=$1
    shift
    if "$@"; then
        pass "$checks_label"
    else
        fail "$checks_label"
        return 1
    fi
}

judge() {
    judge_name=$1
    judge_output=$2
    shift 2
    if [ $# -eq 0 ]; then
        pass "$judge_name"
        return 0
    fi
    fail "$judge_name: $*"
    printf '%s\n' "$judge_output" | sed 's/^/     | /'
    return 1
}

checks_summary() {
    echo "$checks_passed passed, $checks_failed failed"
    [ "$checks_failed" -eq 0 ]
}

at_exit() {
    checks_cleanup="$1
$checks_cleanup"
}

# shellcheck disable=SC2154 # set in the trap itself
trap 'checks_status=$?; eval "$checks_cleanup"; exit "$checks_status"' EXIT
trap 'exit 130' INT TERM
