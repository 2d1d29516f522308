#!/usr/bin/env bash
# Makes the Windows installer from the gathered program folder with wixl (msitools):
# tavrin.wxs, and the folder's other files listed by wixl-heat.
#   make-msi.sh FOLDER VERSION ICON OUTPUT.msi
set -euo pipefail
export LC_ALL=C.UTF-8
folder=$(cd "$1" && pwd) version=$2 icon=$3 output=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Every file but the program itself, which tavrin.wxs installs with its shortcuts; sorted, so
# that the same folder gives the same components.
(cd "$folder" && find . -type f ! -path ./tavrin.exe | sed 's|^\./||' | LC_ALL=C sort) |
    sed "s|^|$folder/|" |
    wixl-heat -p "$folder/" --var var.SourceDir --directory-ref INSTALLDIR \
        --component-group ProgramFolder --win64 >"$work/files.wxs"
# The product code follows from the release: the same release built again is the same product,
# which Windows keeps one entry of, while another release is another product, which MajorUpgrade
# replaces. A name-based UUID (version 5 form) from the SHA-1 of the release.
hex=$(printf 'Tavrin %s' "$version" | sha1sum | cut -c1-32)
code=$(printf '%s-%s-5%s-%x%s-%s' "${hex:0:8}" "${hex:8:4}" "${hex:13:3}" \
    $(( (0x${hex:16:1} & 0x3) | 0x8 )) "${hex:17:3}" "${hex:20:12}")
# wixl finds each source relative to the .wxs that names it: the folder and the icon are linked
# beside both.
cp "$here/tavrin.wxs" "$work/"
ln -s "$folder" "$work/folder"
ln -s "$(cd "$(dirname "$icon")" && pwd)/$(basename "$icon")" "$work/tavrin.ico"
wixl -a x64 -D Version="$version" -D ProductCode="${code^^}" -D SourceDir=folder \
    -D Icon=tavrin.ico -D Win64=yes -o "$output" "$work/tavrin.wxs" "$work/files.wxs"
