#!/usr/bin/env bash
# Starts the program on a private X server with a window manager that frames its windows, and
# checks that the main window's frame, title bar included, is centred on the screen.
#   check_centred.sh PROGRAM TOOLS_DIR
set -euo pipefail
program=$1 tools=$2
# shellcheck source=tools/private-display.sh
source "$tools/private-display.sh"
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; stop_private_display' EXIT
start_private_display
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
"$program" &
pid=$!

window=""
for _ in $(seq 100); do
    window=$(xdotool search --name '^Tavrin V' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && xwininfo -id "$window" | grep -q 'IsViewable' && break
    window=""
    sleep 0.1
done
[ -n "$window" ] || { echo "the main window did not show" >&2; exit 1; }
sleep 0.5 # the frame is centred once the window manager has framed it

read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS |
    sed -n 's/.*= *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\).*/\1 \2 \3 \4/p')
info=$(xwininfo -id "$window")
value() { sed -n "s/^ *$1: *//p" <<<"$info"; }
x=$(value 'Absolute upper-left X') y=$(value 'Absolute upper-left Y')
width=$(value Width) height=$(value Height)
screen=$(xwininfo -root)
screen_width=$(sed -n 's/^ *Width: *//p' <<<"$screen")
screen_height=$(sed -n 's/^ *Height: *//p' <<<"$screen")

frame_x=$((x - left)) frame_y=$((y - top))
frame_width=$((width + left + right)) frame_height=$((height + top + bottom))
# Centred to within the pixel that an odd difference leaves over.
dx=$((2 * frame_x + frame_width - screen_width)) dy=$((2 * frame_y + frame_height - screen_height))
if [ "${dx#-}" -gt 1 ] || [ "${dy#-}" -gt 1 ]; then
    echo "frame ${frame_width}x${frame_height}+${frame_x}+${frame_y} is not centred on" \
        "${screen_width}x${screen_height} (extents $left $right $top $bottom)" >&2
    exit 1
fi
echo "frame ${frame_width}x${frame_height}+${frame_x}+${frame_y} centred on ${screen_width}x${screen_height}"
