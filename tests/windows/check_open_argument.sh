#!/usr/bin/env bash
# `tavrin FILE`, as the desktop starts it for a record file, on a private X server with real
# key and mouse events: the window opens with the file's numbers as its record (saved back with
# 保存 to be read), and for a file that is not there it opens all the same, under the failure
# report that says why.
#   check_open_argument.sh PROGRAM TOOLS_DIR
set -euo pipefail
export LC_ALL=C.UTF-8
program=$1 tools=$2
# shellcheck source=tools/private-display.sh
source "$tools/private-display.sh"
# shellcheck source=tests/windows/xdriver.sh
source "$(dirname "${BASH_SOURCE[0]}")/xdriver.sh"
pid=""
work=$(mktemp -d)
trap '{ [ -z "$pid" ] || kill "$pid" 2>/dev/null || true; }; stop_private_display; rm -rf "$work"' EXIT
start_private_display
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
start() {
    HOME=$work XDG_CONFIG_HOME=$work/config "$program" "$@" &
    pid=$!
}
stop() {
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=""
}

# A name with a blank and Chinese characters, as a teacher's files have.
record="$work/三年二班 第一周.rand"
printf '7 8 9 ' >"$record"
start "$record"
main=$(wait_window '^Tavrin V')
xdotool windowactivate --sync "$main" 2>/dev/null || true
sleep 0.5
keys F2
file_dialog '另存为|Save' "$work/saved.txt"
wait_window '保存成功' >/dev/null
keys Return
saved=$(cat "$work/saved.txt" 2>/dev/null || true)
echo "record of the opened file: '$saved'"
[ "$saved" = "7 8 9 " ] || { echo "the record is not the file's numbers" >&2; exit 1; }
stop

# A file that is not there: the failure report over the window, which stays when it is closed.
start "$work/not there.rand"
wait_window '^Tavrin V' >/dev/null
report=$(wait_window '^Tavrin$')
xdotool windowactivate --sync "$report" 2>/dev/null || true
keys Return
sleep 0.5
xdotool search --onlyvisible --name '^Tavrin$' >/dev/null 2>&1 &&
    { echo "the failure report stayed open" >&2; exit 1; }
wait_window '^Tavrin V' >/dev/null
kill -0 "$pid" || { echo "the program ended after the failure report" >&2; exit 1; }
echo "a missing file gives the failure report, and the window stays"
