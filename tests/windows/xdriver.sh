# shellcheck shell=bash
# Sourced by the checks that drive the program with real X events through xdotool.
#   wait_window PATTERN   prints the first visible window whose name matches, within 10 s
#   keys KEY...           sends key presses to the focused window
#   typed TEXT            types text into the focused window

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
