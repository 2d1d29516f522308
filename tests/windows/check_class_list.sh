#!/usr/bin/env bash
# Drives the program on a private X server with real key and mouse events: a GBK class list with
# gaps in its 学号 opened with Ctrl+L, a press of 7 without repeats, the window closed; started
# again, the list is back with its record, and the next press of 7 draws the 6 left. The class's
# record file then holds every 学号 of the list once and none that the list lacks.
#   check_class_list.sh PROGRAM TOOLS_DIR LIST
set -euo pipefail
export LC_ALL=C.UTF-8
program=$1 tools=$2 list=$3
# shellcheck source=tools/private-display.sh
source "$tools/private-display.sh"
pid=""
work=$(mktemp -d)
trap '{ [ -z "$pid" ] || kill "$pid" 2>/dev/null || true; }; stop_private_display; rm -rf "$work"' EXIT
start_private_display
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
cp "$list" "$work/"
list=$work/$(basename "$list")

# shellcheck source=tests/windows/xdriver.sh
source "$(dirname "${BASH_SOURCE[0]}")/xdriver.sh"
# Gives the main window the keyboard, as a click on it would, once no dialog is in front.
activate() {
    xdotool windowactivate --sync "$main" 2>/dev/null || true
    sleep 0.5
}
start() {
    HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data "$program" &
    pid=$!
    main=$(wait_window "^Tavrin V.*$1")
    activate
}
press() {
    click_generate "$main"
    sleep 0.5
}
count() {
    activate
    keys F7
    wait_window '每次抽取个数' >/dev/null
    keys ctrl+a
    typed "$1"
    keys Return
}

start ''
keys ctrl+l
file_dialog '打开名单' "$list"
main=$(wait_window ' — 三年二班')
activate
keys F6
count 7
press
close_main

start ' — 三年二班'
keys F6
count 7
press
close_main

record=$(ls "$work"/data/Tavrin/records/三年二班-*.rand)
words=$(tr ' ' '\n' <"$record" | sed '/^$/d' | sort -n | tr '\n' ' ')
echo "class record: '$(cat "$record")'"
[ "$words" = "1 2 3 5 6 8 9 10 11 12 14 15 16 " ] ||
    { echo "not every 学号 of the list once: $words" >&2; exit 1; }
