#!/usr/bin/env bash
# The Windows program under Wine on a private X server with a window manager, driven with real
# key and mouse events: the main window shows, a press of one number from 1 to 10 puts it in
# the record, and 保存 writes a record file as the Linux program writes one: the number and a
# blank, in UTF-8. The program's version record comes first.
#   check_windows_smoke.sh TAVRIN_EXE TOOLS_DIR
# Needs WINEPREFIX (and the Wine settings of tools/test-windows.sh) in the environment.
set -euo pipefail
export LC_ALL=C.UTF-8
exe=$1 tools=$2
# shellcheck source=tools/private-display.sh
source "$tools/private-display.sh"
# shellcheck source=tests/windows/xdriver.sh
source "$(dirname "${BASH_SOURCE[0]}")/xdriver.sh"
work=$(mktemp -d)
trap 'wineserver -k 2>/dev/null || true; stop_private_display; rm -rf "$work"' EXIT
start_private_display
unset QT_QPA_PLATFORM

# The version record Explorer shows in the program's properties.
resources=$(x86_64-w64-mingw32-windres -i "$exe" -O rc)
for value in '"ProductName", "Tavrin"' '"ProductVersion", "V[0-9.]*"' '"FileVersion", "[0-9.]*"'; do
    grep -q "VALUE $value" <<<"$resources" ||
        { echo "the version record lacks $value:"; echo "$resources"; exit 1; } >&2
done

wine "$exe" >"$work/wine.log" 2>&1 &
main=$(wait_window '^Tavrin V' || { sleep 20; wait_window '^Tavrin V'; })
xdotool windowactivate --sync "$main" 2>/dev/null || true
sleep 1
typed 1; keys Tab; typed 10; keys Tab; typed 1

click_generate "$main"
sleep 1

keys F2
file_dialog '另存为|Save' "Z:$work/record.txt"
wait_window '保存成功' >/dev/null
keys Return

[ -f "$work/record.txt" ] || { echo "no record was saved" >&2; exit 1; }
record=$(cat "$work/record.txt")
echo "saved record: '$record'"
[[ $record =~ ^([1-9]|10)\ $ ]] || { echo "not one number from 1 to 10 and a blank" >&2; exit 1; }
