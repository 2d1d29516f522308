#!/usr/bin/env bash
# The Windows installer under Wine, in a Wine prefix of its own on a private X display: an older
# package and then this one install silently, leaving one uninstall entry with the newer
# version; the installed tavrin.exe shows its main window from Program Files; a .rand file
# opened through its file type shows its numbers in the record (saved back with 保存 to be read);
# a silent uninstall leaves no program file, shortcut, file type or uninstall entry.
#   check_msi.sh TAVRIN.msi OLDER.msi RELEASE TOOLS_DIR
set -euo pipefail
export LC_ALL=C.UTF-8
msi=$1 older=$2 release=$3 tools=$4
# shellcheck source=tools/private-display.sh
source "$tools/private-display.sh"
# shellcheck source=tests/windows/xdriver.sh
source "$(dirname "${BASH_SOURCE[0]}")/xdriver.sh"
work=$(mktemp -d)
# A home of its own too: Wine links the user's desktop folder into the home, and no menu entry
# or desktop file of Wine's may reach the real one.
mkdir -p "$work/home"
export HOME=$work/home WINEPREFIX=$work/prefix WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
trap 'wineserver -k 2>/dev/null || true; stop_private_display; rm -rf "$work"' EXIT
start_private_display
unset QT_QPA_PLATFORM
fail() { echo "check_msi: $*" >&2; exit 1; }

nice -n 19 wineboot -i >/dev/null 2>&1
wineserver -w

drive=$WINEPREFIX/drive_c
folder="$drive/Program Files/Tavrin"
# The shortcuts: Windows puts a per-machine package's in the common Start menu and desktop, Wine
# in the user's own (whose desktop is the home folder).
shortcuts() { find "$drive" "$HOME" -name Tavrin.lnk 2>/dev/null | LC_ALL=C sort; }
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
# The values of the uninstall entries named Tavrin, one "name value" line each.
entries() {
    wine reg query "$uninstall_key" /s 2>/dev/null | tr -d '\r' |
        awk '/^HKEY/ { key = $0; next }
             match($0, /^ +[^ ]+ +REG_[A-Z_]+ */) {
                 value = substr($0, RLENGTH + 1)
                 if ($1 == "DisplayName" && value == "Tavrin") names[key] = 1
                 values[key] = values[key] $1 " " value "\n"
             }
             END { for (k in names) printf "%s", values[k] }'
}
run_msiexec() {
    wine msiexec "$@" || fail "msiexec $* answered $?"
    wineserver -w
}

# An older release first, then this one over it: one entry remains, with this release.
run_msiexec /i "Z:$older" /qn
[ -f "$folder/tavrin.exe" ] || fail "the older package installed no tavrin.exe"
run_msiexec /i "Z:$msi" /qn
listed=$(entries)
echo "uninstall entry after the upgrade:"
sed 's/^/  /' <<<"$listed"
[ "$(grep -c '^DisplayName ' <<<"$listed")" = 1 ] || fail "not one uninstall entry named Tavrin"
grep -qx "DisplayVersion $release" <<<"$listed" || fail "the entry does not show version $release"
grep -qx 'Publisher Tavrin developers' <<<"$listed" || fail "the entry names no publisher"
for file in "$folder/tavrin.exe" "$folder/qt.conf" "$folder/platforms/qwindows.dll"; do
    [ -f "$file" ] || fail "not installed: $file"
done
links=$(shortcuts)
echo "shortcuts:"
sed 's/^/  /' <<<"$links"
grep -q '/Start Menu/Programs/Tavrin.lnk$' <<<"$links" || fail "no Start-menu shortcut"
grep -Eq "^($drive/users/Public/Desktop|$HOME)/Tavrin.lnk\$" <<<"$links" || fail "no desktop shortcut"

# The installed program, from its Program Files path.
wine 'C:\Program Files\Tavrin\tavrin.exe' >"$work/installed.log" 2>&1 &
main=$(WAIT_SECONDS=60 wait_window '^Tavrin V') || { cat "$work/installed.log" >&2; exit 1; }
echo "the installed tavrin.exe shows its main window"
wineserver -k || true
wineserver -w

# A record file opened through its file type, as Explorer opens it: its numbers are the record,
# which 保存 writes out again.
printf '7 8 9 ' >"$work/numbers.rand"
wine start /unix "$work/numbers.rand" >"$work/opened.log" 2>&1
main=$(WAIT_SECONDS=60 wait_window '^Tavrin V') || { cat "$work/opened.log" >&2; exit 1; }
xdotool windowactivate --sync "$main" 2>/dev/null || true
sleep 1
keys F2
file_dialog '另存为|Save' "Z:$work/saved.txt"
wait_window '保存成功' >/dev/null
keys Return
[ "$(cat "$work/saved.txt" 2>/dev/null)" = "7 8 9 " ] ||
    fail "the record of the opened file was '$(cat "$work/saved.txt" 2>/dev/null)'"
echo "a .rand opened through its file type shows its numbers"
wineserver -k || true
wineserver -w

# A silent uninstall takes everything it brought.
run_msiexec /x "Z:$msi" /qn
[ ! -e "$folder" ] || fail "left behind: $(find "$folder" | head -n 5)"
[ -z "$(shortcuts)" ] || fail "shortcuts left behind: $(shortcuts)"
[ -z "$(entries)" ] || fail "the uninstall entry stayed"
if wine reg query 'HKLM\Software\Classes\.rand' >/dev/null 2>&1; then
    fail "the .rand file type stayed"
fi
echo "the silent uninstall left nothing behind"
