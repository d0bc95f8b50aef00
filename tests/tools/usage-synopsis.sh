#!/usr/bin/env bash
# vorlan --help prints the manual's synopsis, line for line.
# Usage: usage-synopsis.sh USAGE_TEXT MANUAL_TEXT
#            what vorlan --help printed and the manual page as man shows it (files)
#        usage-synopsis.sh --run VORLAN MANUAL_SOURCE
#            runs VORLAN --help and renders MANUAL_SOURCE (man/vorlan.1) first
set -uo pipefail
if [ "${1:-}" = --run ] && [ $# -eq 3 ]; then
    work="$(mktemp -d)" || exit 1
    trap 'rm -rf "$work"' EXIT
    "$2" --help >"$work/usage" 2>&1 || { echo "FAIL $2 --help exits with $?"; exit 1; }
    MANPAGER=cat MANWIDTH=100 man -l "$3" >"$work/manual" 2>/dev/null || { echo "FAIL man -l $3"; exit 1; }
    set -- "$work/usage" "$work/manual"
elif [ $# -ne 2 ]; then
    echo "usage: $0 USAGE_TEXT MANUAL_TEXT | --run VORLAN MANUAL_SOURCE" >&2
    exit 2
fi
usage="$(sed -e 's/^Usage: //' -e 's/^ *//' "$1")"
synopsis="$(awk '/^SYNOPSIS/ { on = 1; next } /^[A-Z]/ { on = 0 } on && NF { sub(/^ +/, ""); print }' "$2")"
if [ -n "$usage" ] && [ "$usage" = "$synopsis" ]; then
    echo "ok   vorlan --help prints the manual's synopsis"
    exit 0
fi
echo "FAIL vorlan --help does not print the manual's synopsis (< manual, > usage):"
diff <(echo "$synopsis") <(echo "$usage") | sed 's/^/   /'
exit 1
