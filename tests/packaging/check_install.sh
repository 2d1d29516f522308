#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what lands there: the program, a valid
# desktop entry and AppStream metainfo, the hicolor icons at their sizes, and the record-file
# type: a .rand file is a Tavrin record, which the desktop opens with Tavrin.
#   check_install.sh BUILD_DIR APP_ID RELEASE
set -euo pipefail
export LC_ALL=C.UTF-8
build=$1 id=$2 release=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake --install "$build" --prefix "$scratch/usr" >/dev/null
share=$scratch/usr/share

test -x "$scratch/usr/bin/tavrin"
desktop=$share/applications/$id.desktop
desktop-file-validate "$desktop"
grep -qx 'Exec=tavrin %f' "$desktop"
grep -qx "Icon=$id" "$desktop"
grep -q '^Name\[zh_CN\]=' "$desktop"
grep -qx 'Categories=Education;Math;' "$desktop"

metainfo=$share/metainfo/$id.metainfo.xml
appstreamcli validate --no-net "$metainfo"
grep -q "<release version=\"$release\"" "$metainfo"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo"

# A PNG's width and height stand in its header, bytes 16 to 23.
for size in 16 24 32 48 64 128 256; do
    icon=$share/icons/hicolor/${size}x${size}/apps/$id.png
    read -r width height < <(od -An -t u1 -j 16 -N 8 "$icon" |
        awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
    [ "$width" = "$size" ] && [ "$height" = "$size" ] || { echo "$icon is ${width}x$height" >&2; exit 1; }
done
grep -q '<svg' "$share/icons/hicolor/scalable/apps/$id.svg"

"$(dirname "${BASH_SOURCE[0]}")/check_record_type.sh" "$share" "$id"
echo "installed files are in place and valid"
