# shellcheck shell=bash
# Sourced by the checks that drive the program with real X events through xdotool.
#   wait_window PATTERN   prints the first visible window whose name matches, within
#                         WAIT_SECONDS (default 20: a sanitized build under load starts slowly)
#   keys KEY...           sends key presses to the focused window
#   typed TEXT            types text into the focused window; text that is not ASCII is pasted
#                         through the clipboard, since xdotool's type drops CJK characters
#   file_dialog TITLE PATH  puts PATH into the file dialog named TITLE and accepts it
#   click_generate WINDOW clicks the generate button of the main window WINDOW
#   private_session TOOLS_DIR  a private X display with its window manager and a scratch folder
#                         `work`; when the script ends, the program (`pid`) and the processes in
#                         `also_end` are ended, the display stopped and the folder removed
#   start_main PROGRAM [ARG...]  starts the program with its settings and data in `work`, waits
#                         for its main window (`main`) and gives it the keyboard
#   close_main            closes the main window `main` as its close button does and waits for
#                         the program (`pid`) to end
# Needs xdotool, xclip and x11-utils. Window names are matched in Chinese, so the locale is set
# here whatever the machine has.

export LC_ALL=C.UTF-8

# Kept as a script that sourced this file late may have set them already.
pid=${pid:-} work=${work:-} main=${main:-}
[ -n "${also_end+x}" ] || also_end=()
private_session() {
    # shellcheck source=tools/private-display.sh
    source "$1/private-display.sh"
    work=$(mktemp -d)
    trap 'for p in $pid "${also_end[@]}"; do kill "$p" 2>/dev/null || true; done; stop_private_display; rm -rf "$work"' EXIT
    start_private_display
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY
}
start_main() {
    HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data "$@" &
    pid=$!
    main=$(wait_window '^Tavrin V') || return 1
    xdotool windowactivate --sync "$main" 2>/dev/null || true
    sleep 0.5
}
close_main() {
    xdotool windowactivate --sync "$main" 2>/dev/null || true
    sleep 0.5
    keys alt+F4
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || { pid=""; return 0; }
        sleep 0.1
    done
    echo "the program did not end when its window closed" >&2
    return 1
}

# Visible window names, for a failure message.
shown_windows() {
    local id
    for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
        printf "  '%s'\n" "$(xdotool getwindowname "$id" 2>/dev/null)"
    done
}
wait_window() {
    local found
    for _ in $(seq $((${WAIT_SECONDS:-20} * 10))); do
        found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
        [ -n "$found" ] && { echo "$found"; return 0; }
        sleep 0.1
    done
    { echo "no window named '$1' showed; the windows shown:"; shown_windows; } >&2
    return 1
}
keys() { xdotool key --delay 60 "$@"; sleep 0.3; }
typed() {
    if LC_ALL=C grep -q '[^ -~]' <<<"$1"; then
        printf "%s" "$1" | xclip -selection clipboard -in >/dev/null 2>&1
        # xclip stays to serve the selection; the paste asks for it once the keys arrive.
        keys ctrl+v
    else
        xdotool type --delay 60 "$1"
        sleep 0.3
    fi
}
# A dialog that has just shown may not have the keyboard yet: it is given the keyboard first,
# then the path replaces the name field's text and the dialog is accepted.
file_dialog() {
    local dialog
    dialog=$(wait_window "$1") || return 1
    xdotool windowactivate --sync "$dialog" 2>/dev/null || true
    sleep 0.5
    keys ctrl+a
    typed "$2"
    keys Return
    local tick
    for tick in $(seq $((${WAIT_SECONDS:-20} * 10))); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        # Wine's file dialog on a loaded machine has stayed open after the first Return (a
        # completion list under the typed name can take it): it gets one more.
        [ "$tick" = 30 ] && keys Return
        sleep 0.1
    done
    { echo "the dialog '$1' stayed open; the windows shown:"; shown_windows; } >&2
    return 1
}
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
