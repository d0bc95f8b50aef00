#!/bin/sh
# Adds vorlan to the programs list of a user's xscreensaver settings file, once.
# Everything else in the file stays as it was; vorlan goes first in the list. Without
# a file (a new account) it writes one holding the system's list of programs (from
# xscreensaver's app defaults) with vorlan added, as xscreensaver would show it; the
# other settings then keep xscreensaver's defaults until its settings program saves.
# Installed as vorlan-add-to-xscreensaver.
#   vorlan-add-to-xscreensaver [FILE]      (default ~/.xscreensaver)
set -eu

program=vorlan-add-to-xscreensaver
app_defaults=${VORLAN_XSCREENSAVER_APP_DEFAULTS:-/etc/X11/app-defaults/XScreenSaver}
# The entry as xscreensaver lays its own out: "GL:" asks for an OpenGL visual.
entry='  GL:				vorlan -root				    \n'

case "${1:-}" in
    -h | --help)
        echo "usage: $program [FILE]"
        echo "Adds vorlan to the programs list in FILE (default ~/.xscreensaver), once;"
        echo "makes the file, with the system's programs and vorlan, where there is none."
        exit 0
        ;;
    -*)
        echo "$program: unknown option '$1' (usage: $program [FILE])" >&2
        exit 2
        ;;
esac
[ $# -le 1 ] || { echo "usage: $program [FILE]" >&2; exit 2; }
if [ $# -eq 1 ]; then
    file=$1
else
    [ -n "${HOME:-}" ] || { echo "$program: HOME is not set; name the file" >&2; exit 2; }
    file=$HOME/.xscreensaver
fi

# A link (as dotfile managers make) is edited where it points.
if [ -L "$file" ]; then
    link=$file
    file=$(readlink -f -- "$link") || { echo "$program: $link points nowhere; nothing changed" >&2; exit 1; }
fi
if [ -e "$file" ] && [ ! -f "$file" ]; then
    echo "$program: $file is not a regular file; nothing changed" >&2
    exit 1
fi

# Lists vorlan already when an entry of the programs list, enabled or not, runs it.
if [ -f "$file" ] && awk '
    /^programs:/ { inside = 1 }
    inside {
        if ($0 ~ /(^|[[:space:]:\/])vorlan([[:space:]\\]|$)/) found = 1
        if ($0 !~ /\\$/) inside = 0
    }
    END { exit !found }' "$file"; then
    echo "$program: $file lists vorlan already; nothing changed"
    exit 0
fi

# The new file is written beside the old one and then takes its place, so that a
# failure leaves the old one whole and a running xscreensaver never reads half a file.
folder=$(dirname -- "$file")
new=$(mktemp "$folder/.xscreensaver.XXXXXX")
trap 'rm -f "$new"' EXIT

if [ -f "$file" ] && grep -q '^programs:' "$file"; then
    # vorlan first, right after the list's first line; whatever followed on that line
    # becomes the next entry.
    # The entry reaches awk through the environment: -v would turn its \n into a newline.
    VORLAN_ENTRY=$entry awk '
        !done && /^programs:/ {
            entry = ENVIRON["VORLAN_ENTRY"]
            rest = $0
            sub(/^programs:[[:space:]]*/, "", rest)
            print "programs:\t\t\t\t\t\t\t\t      \\"
            if (rest == "") print entry
            else {
                print entry "\\"
                if (rest != "\\") print "\t\t\t\t" rest
            }
            done = 1
            next
        }
        { print }' "$file" >"$new"
    chmod --reference="$file" "$new"
    chown --reference="$file" "$new" 2>/dev/null || :
    what="added vorlan to the programs list of $file"
else
    {
        if [ -f "$file" ]; then
            cat "$file"
            # The file may end without a newline.
            [ -z "$(tail -c 1 "$file")" ] || echo
        else
            echo "# XScreenSaver Preferences File"
            echo "# Written by $program: the system's programs and vorlan; xscreensaver's"
            echo "# settings program keeps them and adds its other settings when it saves."
            echo
        fi
        # The system's list, from "*programs:" to its last line (the first without a
        # continuation), with vorlan first.
        if [ -f "$app_defaults" ] && grep -q '^\*programs:' "$app_defaults"; then
            printf 'programs:\t\t\t\t\t\t\t\t      \\\n'
            printf '%s\\\n' "$entry"
            awk '/^\*programs:/ { inside = 1; next }
                 inside { print; if ($0 !~ /\\$/) exit }' "$app_defaults"
        else
            printf 'programs:\t\t\t\t\t\t\t\t      \\\n'
            printf '%s\n' "$entry"
        fi
    } >"$new"
    if [ -f "$file" ]; then
        chmod --reference="$file" "$new"
        chown --reference="$file" "$new" 2>/dev/null || :
        what="added a programs list with vorlan to $file"
    else
        chmod "$(printf '%o' $((0666 & ~$(umask))))" "$new"
        what="wrote $file with the system's programs and vorlan"
    fi
fi
mv -f -- "$new" "$file"
trap - EXIT
echo "$program: $what"
echo "$program: choose \"Vorlan\" in xscreensaver-settings"
