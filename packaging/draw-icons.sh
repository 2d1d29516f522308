#!/bin/sh
# Renders the application icon tavrin.svg to the PNG sizes installed under hicolor and made into
# the Windows icon. The PNGs are committed; run this only after changing the SVG (needs
# ImageMagick).
set -eu
cd "$(dirname "$0")"
for size in 16 24 32 48 64 128 256; do
    mkdir -p "icons/${size}x${size}"
    convert -background none -density $((96 * size / 48)) tavrin.svg -resize "${size}x${size}" \
        -strip -define png:exclude-chunks=date,time "PNG32:icons/${size}x${size}/tavrin.png"
done
