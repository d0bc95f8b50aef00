#!/usr/bin/env bash
# The dependency script names each package once, across both of its lists.
# Usage: install-deps-lists.sh INSTALL_DEPS_SCRIPT
set -uo pipefail
# The two lists, read as bash reads them, without running the script.
eval "$(sed -n '/^run_packages=(/,/^)/p; /^test_packages=(/,/^)/p' "$1")"
# shellcheck disable=SC2154 # the lists come from the eval above
listed=$(printf '%s\n' "${run_packages[@]}" "${test_packages[@]}")
twice=$(sort <<<"$listed" | uniq -d | tr '\n' ' ')
if [ "$(grep -c . <<<"$listed")" -gt 10 ] && [ -z "$twice" ]; then
    echo "ok   $(grep -c . <<<"$listed") packages, each named once"
    exit 0
fi
echo "FAIL named twice: ${twice:-none} (of $(grep -c . <<<"$listed") read)"
exit 1
