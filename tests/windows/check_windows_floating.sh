#!/usr/bin/env bash
# The Windows program's floating button under Wine on a private X server with a window manager,
# driven with real key and mouse events: a window of another program covering the screen has
# the keyboard (xev, which prints each key it gets); a click on the button presses and shows the
# card, the keyboard stays with the other window, so the keys sent before and after the click
# both reach it; the record saved afterwards holds the press.
#   check_windows_floating.sh TAVRIN_EXE TOOLS_DIR
# Needs WINEPREFIX (and the Wine settings of tools/test-windows.sh) in the environment.
set -euo pipefail
export LC_ALL=C.UTF-8
exe=$1 tools=$2
# shellcheck source=tools/private-display.sh
source "$tools/private-display.sh"
# shellcheck source=tests/windows/xdriver.sh
source "$(dirname "${BASH_SOURCE[0]}")/xdriver.sh"
work=$(mktemp -d)
slides_pid=""
settings=""
# The settings file goes too, so that the program started next in the prefix has no button.
trap '{ [ -z "$slides_pid" ] || kill "$slides_pid" 2>/dev/null || true; }; wineserver -k 2>/dev/null || true; [ -z "$settings" ] || rm -f "$settings/Tavrin.ini"; stop_private_display; rm -rf "$work"' EXIT
start_private_display
unset QT_QPA_PLATFORM

# The button was on when the last run ended: the settings file of the prefix's user.
settings=$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Tavrin
mkdir -p "$settings"
printf '[floating]\r\nshown=true\r\n' >"$settings/Tavrin.ini"

wine "$exe" >"$work/wine.log" 2>&1 &
main=$(wait_window '^Tavrin V' || { sleep 20; wait_window '^Tavrin V'; })
# The button, and the window Wine makes for its tray icon where the desktop has no tray, show
# after the main window; the entries are typed once they are up, so that nothing takes the
# keyboard from the field in between.
button=$(wait_window '^悬浮按钮$')
WAIT_SECONDS=5 wait_window '^Wine System Tray$' >/dev/null 2>&1 || true
sleep 1
xdotool windowactivate --sync "$main" 2>/dev/null || true
sleep 1
typed 1; keys Tab; typed 10; keys Tab; typed 1

xev -name slides -geometry 1280x1024+0+0 >"$work/keys.txt" 2>/dev/null &
slides_pid=$!
slides=$(wait_window '^slides$')
xdotool windowsize "$slides" 100% 100% windowmove "$slides" 0 0 2>/dev/null || true
xdotool windowactivate --sync "$slides" 2>/dev/null || true
sleep 0.5
keys a

info=$(xwininfo -id "$button")
x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
width=$(sed -n 's/^ *Width: *//p' <<<"$info")
xdotool mousemove $((x + width / 2)) $((y + width / 2)) click 1
wait_window '^抽取结果$' >/dev/null
sleep 1
[ -n "${SHOT_DIR:-}" ] && import -window root "$SHOT_DIR/wine-floating.png"
focus=$(xdotool getwindowfocus)
[ "$focus" = "$slides" ] ||
    { echo "the keyboard went to '$(xdotool getwindowname "$focus" 2>/dev/null)', not the slides" >&2; exit 1; }
keys b
sleep 0.5
got=$(grep -o 'keysym 0x[0-9a-f]*, [a-z]' "$work/keys.txt" | sed 's/.*, //' | tr -d '\n' || true)
echo "keys the covering window got: '$got'"
[[ $got == *a*b* ]] || { echo "a key before or after the click was lost" >&2; exit 1; }

xdotool windowactivate --sync "$main" 2>/dev/null || true
sleep 1
keys F2
file_dialog '另存为|Save' "Z:$work/record.txt"
wait_window '保存成功' >/dev/null
keys Return
record=$(tr -d ' ' <"$work/record.txt")
echo "saved record: '$record'"
[[ $record =~ ^([1-9]|10)$ ]] || { echo "the record does not hold the one press" >&2; exit 1; }
