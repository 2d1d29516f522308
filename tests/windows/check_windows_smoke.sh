#!/usr/bin/env bash
# The Windows program under Wine on a private X server with a window manager, driven with real
# key and mouse events: the main window shows, a press of one number from 1 to 10 puts it in
# the record, 保存 writes a record file as the Linux program writes one: the number and a
# blank, in UTF-8, and 打开名单 opens an Excel 97–2003 list, which the program reads by starting
# itself again as its .xls reader. The program's version record, icon and manifest come first.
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

# The icon Explorer, the taskbar and the shortcuts show, at every size from 16 to 256 pixels, and
# the manifest that makes the program sharp on a scaled display.
wrestool -x -t 14 "$exe" -o "$work/icon.ico"
sizes=$(icotool -l "$work/icon.ico")
echo "icon resource:"
sed 's/^/  /' <<<"$sizes"
for size in 16 24 32 48 64 128 256; do
    grep -q -- "--width=$size --height=$size --bit-depth=32" <<<"$sizes" ||
        { echo "the icon has no $size-pixel image" >&2; exit 1; }
done
manifest=$(wrestool -x --raw -t 24 "$exe")
for needed in '<dpiAwareness[^>]*>PerMonitorV2' 'supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"' \
    'requestedExecutionLevel level="asInvoker"'; do
    grep -q "$needed" <<<"$manifest" || { echo "the manifest lacks $needed:"; echo "$manifest"; exit 1; } >&2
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

# The list's name in the window's caption says it was read. The list goes in under a name in
# ASCII, typed rather than pasted (the suites read the Chinese names).
cp "$(dirname "${BASH_SOURCE[0]}")/../records/lists/二年级一班.xls" "$work/class.xls"
keys ctrl+l
file_dialog '打开名单|Open' "Z:$work/class.xls"
# The list is read by a second Wine process of the program, which a loaded machine starts slowly.
WAIT_SECONDS=60 wait_window 'Olvek — class$' >/dev/null ||
    { echo "the .xls list did not open; the windows shown:"; shown_windows; exit 1; } >&2
echo "opened the .xls list"
