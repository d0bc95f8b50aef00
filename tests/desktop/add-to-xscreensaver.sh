#!/usr/bin/env bash
# vorlan-add-to-xscreensaver on the files a user may have: none, one as xscreensaver's
# settings program writes it, one that lists vorlan already, and their odd cousins.
# Each case checks the programs list as xscreensaver reads it (the lines joined at their
# trailing backslash, split at each \n), that the program chosen is the one chosen
# before (vorlan in a new file), and that nothing else in the file changed, its line
# ends included.
# Usage: add-to-xscreensaver.sh
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
command="$here/../../tools/vorlan-add-to-xscreensaver.sh"
fixtures="$here/fixtures"
# shellcheck source=../checks.sh
. "$here/../checks.sh"
work="$(mktemp -d)" || exit 1
at_exit 'rm -rf "$work"'
# The system's list comes from a fixture, not from whatever xscreensaver is installed.
export VORLAN_XSCREENSAVER_APP_DEFAULTS="$fixtures/app-defaults"

# The entries of the list whose first line matches $2 in file $1, one a line, with
# runs of blanks made one space: what xscreensaver makes of the resource.
entries() {
    awk -v start="$2" '
        { sub(/\r$/, "") }
        !inside && $0 ~ start { inside = 1; sub(start, "") }
        inside {
            more = ($0 ~ /\\$/)
            line = $0
            if (more) sub(/\\$/, "", line)
            value = value line
            if (!more) inside = 0
        }
        END {
            n = split(value, parts, /\\n/)
            for (i = 1; i <= n; i++) {
                entry = parts[i]
                gsub(/[[:space:]]+/, " ", entry); sub(/^ /, "", entry); sub(/ $/, "", entry)
                if (entry != "") print entry
            }
        }' "$1"
}
# The file without its programs list and the chosen program's index: everything that
# must stay as it was, but for line ends.
outside() {
    awk '{ sub(/\r$/, "") } /^selected:/ { next }
         /^programs:/ { inside = 1 } inside { if ($0 !~ /\\$/) inside = 0; next } { print }' "$1"
}
# A file's setting $2 ("mode", "selected"), as xscreensaver reads it.
setting() {
    awk -v name="$2" '{ sub(/\r$/, "") } $0 ~ "^" name ":" { sub(/^[^:]*:[[:space:]]*/, ""); print; exit }' "$1"
}
# The entry at line $2 of the list $1 (counted from 0, as "selected:" counts), or nothing.
entry_at() {
    [ -n "$2" ] && [ "$2" -ge 0 ] 2>/dev/null && sed -n "$(($2 + 1))p" <<<"$1"
}
# How the lines of a file end: "crlf", "lf" or "mixed".
line_ends() {
    awk '/\r$/ { cr++ } END { print (cr == NR) ? "crlf" : (cr == 0) ? "lf" : "mixed" }' "$1"
}

vorlan="GL: vorlan -root"
system_list="$(entries "$fixtures/app-defaults" '^\*programs:')"
[ "$(wc -l <<<"$system_list")" -eq 10 ] || fail "the fixture's system list reads as 10 entries: $system_list"

# name | file before (a fixture, "none", or printf text) | the list expected after:
#   added    vorlan first, then the list before
#   system   vorlan first, then the system's list
#   same     the file unchanged, byte for byte
cases=(
    "a new account: no file|none|system"
    "a file as xscreensaver-settings writes it|fixture:written-by-xscreensaver-settings|added"
    "a file that lists vorlan as the README shows it|text:programs:\t\\\\\n  maze -root \\\\n\\\\\n  GL:  vorlan -root  \\\\n\\\\\n  qix -root \\\\n\n|same"
    "a file that lists vorlan disabled, by another option|text:mode: one\nprograms:\t\\\\\n- GL:\tvorlan --root --effect 3\t\\\\n\n|same"
    "a file without a programs list, no newline at its end|text:mode:\t\tone\nselected:\t2|system"
    "a list with one entry on the programs line itself|text:programs: maze -root \\\\n\\\\\n  qix -root\ntimeout: 0:10:00\n|added"
    "an empty list|text:programs:\ntimeout: 0:10:00\n|added"
    "a list of a program named vorlanish, not vorlan|text:programs:\t\\\\\n  vorlanish -root \\\\n\n|added"
    "a file with the second of its programs chosen|text:mode:\t\tone\nselected:\t1\nprograms:\t\\\\\n  maze -root \\\\n\\\\\n  qix -root \\\\n\n|added"
    "a file as xscreensaver-settings writes it, with CRLF line ends|crlf:written-by-xscreensaver-settings|added"
    "a list that lists vorlan, with CRLF line ends|text:programs:\t\\\\\r\n  maze -root \\\\n\\\\\r\n  GL:  vorlan -root  \\\\n\r\n|same"
    "a file without a programs list, with CRLF line ends|text:mode:\t\tone\r\nselected:\t2\r\n|system"
)

case_number=0
for row in "${cases[@]}"; do
    IFS='|' read -r name before expect <<<"$row"
    failed_before=$checks_failed
    home="$work/home-$((++case_number))"
    mkdir -p "$home"
    file="$home/.xscreensaver"
    case "$before" in
        none) ;;
        fixture:*) cp "$fixtures/${before#fixture:}" "$file" ;;
        crlf:*) sed 's/$/\r/' "$fixtures/${before#crlf:}" >"$file" ;;
        text:*) printf '%b' "${before#text:}" >"$file" ;;
    esac
    [ -e "$file" ] && cp "$file" "$work/before" && chmod 640 "$file"
    output="$(HOME="$home" "$command" 2>&1)"
    status=$?
    [ "$status" -eq 0 ] || { fail "$name: exit code $status: $output"; continue; }
    [ -f "$file" ] || { fail "$name: no file after"; continue; }
    case "$expect" in
        same)
            cmp -s "$work/before" "$file" || fail "$name: the file changed"
            ;;
        added | system)
            if [ "$expect" = added ]; then
                wanted="$(printf '%s\n%s' "$vorlan" "$(entries "$work/before" '^programs:')")"
            else
                wanted="$(printf '%s\n%s' "$vorlan" "$system_list")"
            fi
            actual="$(entries "$file" '^programs:')"
            [ "$actual" = "$wanted" ] || { fail "$name: the list xscreensaver reads differs"; diff <(echo "$wanted") <(echo "$actual"); }
            chosen="$(entry_at "$actual" "$(setting "$file" selected)")"
            if [ -e "$work/before" ]; then
                [ "$(outside "$file")" = "$(outside "$work/before")" ] || {
                    fail "$name: the rest of the file changed"
                    diff <(outside "$work/before") <(outside "$file")
                }
                [ "$(stat -c %a "$file")" = 640 ] || fail "$name: mode $(stat -c %a "$file"), not the old 640"
                [ "$(line_ends "$file")" = "$(line_ends "$work/before")" ] ||
                    fail "$name: line ends $(line_ends "$file"), not $(line_ends "$work/before") as before"
                # The program chosen before, in the list xscreensaver read then.
                listed="$(entries "$work/before" '^programs:')"
                grep -q '^programs:' "$work/before" || listed=$system_list
                chosen_before="$(entry_at "$listed" "$(setting "$work/before" selected)")"
                [ "$chosen" = "$chosen_before" ] || fail "$name: '$chosen' chosen, not '$chosen_before' as before"
                [ "$(setting "$file" mode)" = "$(setting "$work/before" mode)" ] || fail "$name: the mode changed"
            else
                [ "$(setting "$file" mode)" = one ] || fail "$name: mode '$(setting "$file" mode)', not one"
                [ "$chosen" = "$vorlan" ] || fail "$name: '$chosen' chosen, not vorlan"
            fi
            ;;
    esac
    # Once is enough: a second run leaves the file as the first made it.
    cp "$file" "$work/after"
    HOME="$home" "$command" >/dev/null 2>&1 || fail "$name: the second run failed"
    cmp -s "$work/after" "$file" || fail "$name: the second run changed the file again"
    [ "$(find "$home" -mindepth 1 | wc -l)" -eq 1 ] || fail "$name: files beside it: $(ls -A "$home")"
    rm -f "$work/before"
    [ "$checks_failed" -ne "$failed_before" ] || pass "$name"
done

failed_before=$checks_failed
mkdir -p "$work/link/dotfiles"
cp "$fixtures/written-by-xscreensaver-settings" "$work/link/dotfiles/xscreensaver"
ln -s dotfiles/xscreensaver "$work/link/.xscreensaver"
HOME="$work/link" "$command" >/dev/null 2>&1 || fail "the link: exit code $?"
[ -L "$work/link/.xscreensaver" ] || fail "the link was replaced by a file"
[ "$(entries "$work/link/dotfiles/xscreensaver" '^programs:' | head -n1)" = "$vorlan" ] ||
    fail "the link's target does not list vorlan first"
[ "$checks_failed" -ne "$failed_before" ] || pass "a link to the file is followed and stays a link"

mkdir -p "$work/folder/.xscreensaver"
HOME="$work/folder" "$command" >/dev/null 2>&1
status=$?
check "a folder in the file's place is refused: exit code $status, 1 wanted" [ "$status" -eq 1 ]
check "a folder in the file's place is left alone" [ -z "$(ls -A "$work/folder/.xscreensaver")" ]

# A link into a folder that does not exist: no file can be made where it points.
mkdir -p "$work/dangling"
ln -s "$work/no-such-folder/xscreensaver" "$work/dangling/.xscreensaver"
output="$(HOME="$work/dangling" "$command" 2>&1)"
status=$?
check "a link into no folder is refused: exit code $status, 1 wanted" [ "$status" -eq 1 ]
check "a link into no folder is named in one line: $output" \
    [ "$output" = "vorlan-add-to-xscreensaver: $work/dangling/.xscreensaver points nowhere; nothing changed" ]

checks_summary
