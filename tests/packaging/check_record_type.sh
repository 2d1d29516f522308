#!/usr/bin/env bash
# The record-file type as a desktop sees it with the installed files under SHARE as its only
# data: the MIME database and the desktop entries' cache are made from them, as the system's
# triggers make them on installation, and xdg-mime, asked with no desktop environment of its own
# (so that it reads the freedesktop files), takes a .rand file for a Tavrin record and opens it
# with Tavrin's desktop entry.
#   check_record_type.sh SHARE APP_ID
set -euo pipefail
export LC_ALL=C.UTF-8
share=$1 id=$2
type=application/x-tavrin-record
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
grep -qx "MimeType=$type;" "$share/applications/$id.desktop"
XDG_DATA_DIRS=$share update-mime-database "$share/mime"
XDG_DATA_DIRS=$share update-desktop-database "$share/applications"
printf '7 9 ' >"$scratch/numbers.rand"
mime() {
    env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID \
        HOME="$scratch/home" XDG_DATA_HOME="$share" XDG_DATA_DIRS="$share" \
        XDG_CONFIG_HOME="$scratch/config" XDG_CONFIG_DIRS="$scratch/config" xdg-mime query "$@"
}
found=$(mime filetype "$scratch/numbers.rand")
[ "$found" = "$type" ] || { echo "a .rand file is '$found', not $type" >&2; exit 1; }
default=$(mime default "$type")
[ "$default" = "$id.desktop" ] || { echo "$type opens with '$default'" >&2; exit 1; }
echo "a .rand file is $type, which opens with $default"
