#!/usr/bin/env bash
# Builds the Debian package, checks its control fields, unpacks it, checks the record-file type
# it brings as installed, and starts the packaged program on the offscreen platform: it must come
# up and stay up until it is closed.
#   check_package.sh BUILD_DIR RELEASE APP_ID [LOADED_PACKAGE ...]
# LOADED_PACKAGE: a package of a library the program loads only when it needs it, which the
# package must depend on by name.
set -euo pipefail
export LC_ALL=C.UTF-8
build=$1 release=$2 id=$3
shift 3
scratch=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$scratch"' EXIT
(cd "$build" && cpack -G DEB -B "$scratch/package" >/dev/null 2>&1)
deb=$(ls "$scratch"/package/*.deb)

[ "$(dpkg-deb -f "$deb" Package)" = tavrin ]
[ "$(dpkg-deb -f "$deb" Version)" = "$release" ]
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6gui6 libqt6core6 libc6 libstdc++6 qt6-translations-l10n "$@"; do
    grep -q "$needed" <<<"$depends" || { echo "Depends lacks $needed: $depends" >&2; exit 1; }
done
contents=$(dpkg-deb -c "$deb")
grep -q './usr/bin/tavrin$' <<<"$contents"
grep -q './usr/share/applications/.*\.desktop$' <<<"$contents"
# The record-file type, which dpkg's trigger of shared-mime-info adds to the system's database.
grep -q './usr/share/mime/packages/.*\.xml$' <<<"$contents"

dpkg-deb -x "$deb" "$scratch/root"
"$(dirname "${BASH_SOURCE[0]}")/check_record_type.sh" "$scratch/root/usr/share" "$id"
QT_QPA_PLATFORM=offscreen "$scratch/root/usr/bin/tavrin" &
pid=$!
sleep 3
kill -0 "$pid" || { echo "the packaged program did not stay up" >&2; exit 1; }
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=""
echo "package $(basename "$deb") installs and starts"
