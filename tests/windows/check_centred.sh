#!/usr/bin/env bash
# Starts the program on a private X server with a window manager that frames its windows, and
# checks that the main window's frame, title bar included, is centred on the screen.
#   check_centred.sh PROGRAM TOOLS_DIR
set -euo pipefail
export LC_ALL=C.UTF-8
program=$1 tools=$2
# shellcheck source=tools/private-display.sh
source "$tools/private-display.sh"
pid=""
trap '{ [ -z "$pid" ] || kill "$pid" 2>/dev/null || true; }; stop_private_display' EXIT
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

# The frame is centred once the window manager has framed the window and the program has moved
# it; a loaded machine may take a while, so the position is read until it is right or 10 s pass.
screen=$(xwininfo -root)
screen_width=$(sed -n 's/^ *Width: *//p' <<<"$screen")
screen_height=$(sed -n 's/^ *Height: *//p' <<<"$screen")
measure() {
    local left right top bottom info x y width height
    read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS |
        sed -n 's/.*= *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\).*/\1 \2 \3 \4/p') ||
        { frame="unframed"; return 1; }
    info=$(xwininfo -id "$window")
    value() { sed -n "s/^ *$1: *//p" <<<"$info"; }
    x=$(value 'Absolute upper-left X') y=$(value 'Absolute upper-left Y')
    width=$(value Width) height=$(value Height)
    local frame_x=$((x - left)) frame_y=$((y - top))
    local frame_width=$((width + left + right)) frame_height=$((height + top + bottom))
    frame="${frame_width}x${frame_height}+${frame_x}+${frame_y} (extents $left $right $top $bottom)"
    # Centred to within the pixel that an odd difference leaves over.
    local dx=$((2 * frame_x + frame_width - screen_width))
    local dy=$((2 * frame_y + frame_height - screen_height))
    [ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ]
}
for _ in $(seq 100); do
    if measure; then
        echo "frame $frame centred on ${screen_width}x${screen_height}"
        exit 0
    fi
    sleep 0.1
done
echo "frame $frame is not centred on ${screen_width}x${screen_height}" >&2
exit 1
