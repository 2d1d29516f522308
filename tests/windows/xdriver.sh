# shellcheck shell=bash
# Sourced by the checks that drive the program with real X events through xdotool.
#   wait_window PATTERN   prints the first visible window whose name matches, within 10 s
#   keys KEY...           sends key presses to the focused window
#   typed TEXT            types text into the focused window
#   click_generate WINDOW clicks the generate button of the main window WINDOW

wait_window() {
    local found
    for _ in $(seq 100); do
        found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
        [ -n "$found" ] && { echo "$found"; return 0; }
        sleep 0.1
    done
    echo "no window named '$1' showed" >&2
    return 1
}
keys() { xdotool key --delay 60 "$@"; sleep 0.3; }
typed() { xdotool type --delay 60 "$1"; sleep 0.3; }
# The button from the main window's client area: the menu bar above the 294 pixels of the
# layout, the button 152 pixels in and 96 down.
click_generate() {
    local info x y height
    info=$(xwininfo -id "$1")
    x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
    height=$(sed -n 's/^ *Height: *//p' <<<"$info")
    xdotool mousemove $((x + 152 + 52)) $((y + height - 294 + 96 + 12)) click 1
}
