#!/usr/bin/env bash
# Drives the program on a private X server with real key and mouse events: a full-screen window
# of another program (keyecho, which writes each key it gets) has the keyboard; a click on the
# floating button with no entries warns without taking the keyboard; then it presses and shows the
# card, the keyboard stays with the full-screen window, so
# the keys sent before and after the click both reach it; the record saved afterwards holds the
# press.
#   check_floating_keyboard.sh PROGRAM TOOLS_DIR KEYECHO
set -euo pipefail
export LC_ALL=C.UTF-8
program=$1 tools=$2 keyecho=$3
# shellcheck source=tests/windows/xdriver.sh
source "$(dirname "${BASH_SOURCE[0]}")/xdriver.sh"
private_session "$tools"
# The button was on when the last run ended.
mkdir -p "$work/config/Tavrin"
printf '[floating]\nshown=true\n' >"$work/config/Tavrin/Tavrin.conf"
start_main "$program"

"$keyecho" >"$work/keys.txt" &
also_end+=($!)
slides=$(wait_window '^slides$')
button=$(wait_window '^悬浮按钮$')
info=$(xwininfo -id "$button")
x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
width=$(sed -n 's/^ *Width: *//p' <<<"$info")
click_button() { xdotool mousemove $((x + width / 2)) $((y + width / 2)) click 1; }

# With no entries yet, a click on the button warns; the warning leaves the keyboard with the
# slides as the button does.
xdotool windowactivate --sync "$slides" 2>/dev/null || true
sleep 0.5
click_button
wait_window '^警告$' >/dev/null
sleep 0.5
focus=$(xdotool getwindowfocus)
[ "$focus" = "$slides" ] || { echo "the warning took the keyboard (window $focus)" >&2; exit 1; }
keys c
sleep 0.3
grep -qx 'key C' "$work/keys.txt" || { echo "the key after the warning was lost" >&2; exit 1; }

xdotool windowactivate --sync "$main" 2>/dev/null || true
sleep 0.5
typed 1; keys Tab; typed 10; keys Tab; typed 1

xdotool windowactivate --sync "$slides" 2>/dev/null || true
sleep 0.5
keys a
click_button
wait_window '^抽取结果$' >/dev/null
sleep 0.5
focus=$(xdotool getwindowfocus)
[ "$focus" = "$slides" ] || { echo "the keyboard went to window $focus, not the slides" >&2; exit 1; }
keys b
sleep 0.5
echo "keys the full-screen window got:"; cat "$work/keys.txt"
grep -qx 'key A' "$work/keys.txt" || { echo "the key before the click was lost" >&2; exit 1; }
grep -qx 'key B' "$work/keys.txt" || { echo "the key after the click was lost" >&2; exit 1; }

xdotool windowactivate --sync "$main" 2>/dev/null || true
sleep 0.5
keys F2
file_dialog '另存为|Save' "$work/record.txt"
wait_window '保存成功' >/dev/null
keys Return
record=$(tr -d ' ' <"$work/record.txt")
echo "saved record: '$record'"
[[ "$record" =~ ^([1-9]|10)$ ]] || { echo "the record does not hold the one press" >&2; exit 1; }
