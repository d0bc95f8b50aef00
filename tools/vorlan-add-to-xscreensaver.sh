#!/bin/sh
# Adds vorlan to the programs list of a user's xscreensaver settings file, once.
# vorlan goes first in the list; everything else in the file stays as it was, its line
# ends too, but for the index of the one program chosen ("selected:"), which moves
# with its program. Without a file (a new account) it writes one holding the system's
# list of programs (from xscreensaver's app defaults) with vorlan added, as
# xscreensaver would show it, and vorlan chosen as the one program shown; the other
# settings then keep xscreensaver's defaults until its settings program saves.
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
        echo "makes the file, with the system's programs and vorlan as the one shown, where"
        echo "there is none."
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

# Lines written into an existing file end as its first line does: CRLF or LF.
cr=$(printf '\r')
eol=
if [ -f "$file" ]; then
    case "$(head -n 1 "$file")" in *"$cr") eol=$cr ;; esac
fi

# The awk rules that copy a line of the file as it was, keeping its CR where it has
# one, but for "selected: N": the index of the chosen program in the programs list,
# which moves on by one as vorlan goes in first.
# shellcheck disable=SC2016 # awk's own $0, not the shell's
copy_line='
    { eol = sub(/\r$/, "") ? "\r" : "" }
    /^selected:[[:space:]]*[0-9]+[[:space:]]*$/ {
        at = match($0, /[0-9]+/)
        print substr($0, 1, at - 1) (substr($0, at, RLENGTH) + 1) substr($0, at + RLENGTH) eol
        next
    }
    !/^programs:/ { print $0 eol }'

# Lists vorlan already when an entry of the programs list, enabled or not, runs it.
if [ -f "$file" ] && awk '
    { sub(/\r$/, "") }
    /^programs:/ { inside = 1 }
    inside {
        if ($0 ~ /(^|[[:space:]:\/])vorlan([[:space:]\\]|$)/) found = 1
        if ($0 !~ /\\$/) inside = 0
    }
    END { exit !found }' "$file"; then
    echo "$program: $file lists vorlan already; nothing changed"
    exit 0
fi

mode_written=
# The new file is written beside the old one and then takes its place, so that a
# failure leaves the old one whole and a running xscreensaver never reads half a file.
folder=$(dirname -- "$file")
new=$(mktemp "$folder/.xscreensaver.XXXXXX")
trap 'rm -f "$new"' EXIT

if [ -f "$file" ] && grep -q '^programs:' "$file"; then
    # vorlan first, right after the list's first line; whatever followed on that line
    # becomes the next entry.
    # The entry reaches awk through the environment: -v would turn its \n into a newline.
    VORLAN_ENTRY=$entry awk "$copy_line"'
        done && /^programs:/ { print $0 eol }
        !done && /^programs:/ {
            entry = ENVIRON["VORLAN_ENTRY"]
            rest = $0
            sub(/^programs:[[:space:]]*/, "", rest)
            print "programs:\t\t\t\t\t\t\t\t      \\" eol
            if (rest == "") print entry eol
            else {
                print entry "\\" eol
                if (rest != "\\") print "\t\t\t\t" rest eol
            }
            done = 1
        }' "$file" >"$new"
    chmod --reference="$file" "$new"
    chown --reference="$file" "$new" 2>/dev/null || :
    what="added vorlan to the programs list of $file"
else
    {
        if [ -f "$file" ]; then
            # Every line ends as it did; one without a newline at the file's end gets one.
            awk "$copy_line" "$file"
        else
            echo "# XScreenSaver Preferences File"
            echo "# Written by $program: the system's programs and vorlan, the one"
            echo "# shown; xscreensaver's settings program keeps them and adds its other"
            echo "# settings when it saves."
            echo
            # Only one program, the one at this index of the list below: vorlan.
            printf 'mode:\t\tone\n'
            printf 'selected:\t0\n'
        fi
        # The system's list, from "*programs:" to its last line (the first without a
        # continuation), with vorlan first, with the file's line ends.
        {
            printf 'programs:\t\t\t\t\t\t\t\t      \\\n'
            if [ -f "$app_defaults" ] && grep -q '^\*programs:' "$app_defaults"; then
                printf '%s\\\n' "$entry"
                awk '/^\*programs:/ { inside = 1; next }
                     inside { print; if ($0 !~ /\\$/) exit }' "$app_defaults"
            else
                printf '%s\n' "$entry"
            fi
        } | awk -v eol="$eol" '{ print $0 eol }'
    } >"$new"
    if [ -f "$file" ]; then
        chmod --reference="$file" "$new"
        chown --reference="$file" "$new" 2>/dev/null || :
        what="added a programs list with vorlan to $file"
    else
        chmod "$(printf '%o' $((0666 & ~$(umask))))" "$new"
        what="wrote $file with the system's programs and vorlan, the one xscreensaver shows"
        mode_written=yes
    fi
fi
mv -f -- "$new" "$file"
trap - EXIT
echo "$program: $what"
# A file of the user's keeps its mode: random, say, or another program chosen.
[ -n "$mode_written" ] ||
    echo "$program: to show vorlan alone, choose \"Only One Screen Saver\" and \"Vorlan\" in xscreensaver-settings"
