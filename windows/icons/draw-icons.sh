#!/bin/sh
# Draws the two window icons of Tavrin with ImageMagick: randomform.png (48 x 48, a die on a
# blue tile) for the main window and helpf.png (32 x 32, a question mark on a green disc) for
# the help window. The PNGs are committed as resources; run this only to change them.
set -eu
cd "$(dirname "$0")"

convert -size 48x48 xc:none \
    -fill '#1f5fbf' -stroke '#143f80' -strokewidth 2 -draw 'roundrectangle 1,1 46,46 9,9' \
    -fill '#ffffff' -stroke '#c8d4e8' -strokewidth 1 -draw 'roundrectangle 9,9 38,38 6,6' \
    -fill '#1f5fbf' -stroke none \
    -draw 'circle 16,16 19,16' -draw 'circle 31,16 34,16' -draw 'circle 23.5,23.5 26.5,23.5' \
    -draw 'circle 16,31 19,31' -draw 'circle 31,31 34,31' \
    -strip -define png:exclude-chunks=date,time PNG32:randomform.png

convert -size 32x32 xc:none \
    -fill '#2e8b3e' -stroke '#1d5c28' -strokewidth 1.5 -draw 'circle 15.5,15.5 15.5,1' \
    -fill '#ffffff' -stroke none -font DejaVu-Sans-Bold -pointsize 22 -gravity center \
    -annotate +0+1 '?' \
    -strip -define png:exclude-chunks=date,time PNG32:helpf.png
