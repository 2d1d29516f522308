#!/bin/sh
# Draws the two window icons of Tavrin with ImageMagick: randomform.png (48 x 48, the
# application icon: a die on a blue tile) for the main window and helpf.png (32 x 32, a
# question mark on a green disc) for the help window. The PNGs are committed as resources; run this only to change them.
set -eu
cd "$(dirname "$0")"

# The main window's icon is the application icon, rendered from its SVG.
convert -background none -density 96 ../../packaging/tavrin.svg -resize 48x48 \
    -strip -define png:exclude-chunks=date,time PNG32:randomform.png

convert -size 32x32 xc:none \
    -fill '#2e8b3e' -stroke '#1d5c28' -strokewidth 1.5 -draw 'circle 15.5,15.5 15.5,1' \
    -fill '#ffffff' -stroke none -font DejaVu-Sans-Bold -pointsize 22 -gravity center \
    -annotate +0+1 '?' \
    -strip -define png:exclude-chunks=date,time PNG32:helpf.png
