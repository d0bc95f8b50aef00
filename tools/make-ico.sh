#!/usr/bin/env bash
# Makes icon/vorlan.ico, the Windows program icon, from icon/vorlan.png (54x43): the
# picture centred on a transparent square, at 64 pixels unscaled and scaled down to 48,
# 32 and 16. Needs ImageMagick's convert (Debian: imagemagick).
#
#   tools/make-ico.sh [output, default: icon/vorlan.ico beside tools/]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source=$root/icon/vorlan.png
output=${1:-$root/icon/vorlan.ico}

square()
{
    local side=$1 size=$2
    echo "(" "$source" -background none -gravity center -extent "${side}x${side}" -resize "${size}x${size}" ")"
}

# shellcheck disable=SC2046  # each square is a group of several words on purpose
convert $(square 64 64) $(square 54 48) $(square 54 32) $(square 54 16) -strip "$output"
