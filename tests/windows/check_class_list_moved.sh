#!/usr/bin/env bash
# Drives the program on a private X server with real key and mouse events: a list whose 学号 are
# 12-digit school codes, opened with Ctrl+L, 4 of its 6 drawn without repeats; the list's folder
# is then moved, and opened from there in the next run the list has its record back, so the 2
# left are drawn and a further press says that all are drawn. A second window started on the
# same list refuses it, saying where it is open, and the first one still draws no student again.
# The class record holds each 学号 once, as written.
#   check_class_list_moved.sh PROGRAM TOOLS_DIR
set -euo pipefail
export LC_ALL=C.UTF-8
program=$1 tools=$2
# shellcheck source=tests/windows/xdriver.sh
source "$(dirname "${BASH_SOURCE[0]}")/xdriver.sh"
private_session "$tools"

mkdir -p "$work/lesson1"
# An ASCII file name, typed into the file dialog: under a slow (sanitized) build a pasted name
# did not always reach the dialog before its Return.
printf '%s\n' 学号,姓名 202603010101,张一 202603010102,李二 202603010103,王三 \
    202603010104,赵四 202603010105,钱五 202603010106,孙六 >"$work/lesson1/grade8.csv"

activate() {
    xdotool windowactivate --sync "$main" 2>/dev/null || true
    sleep 0.5
}
# Answers the message box named $1 with Return.
dismiss() {
    xdotool windowactivate --sync "$(wait_window "$1")" 2>/dev/null || true
    sleep 0.3
    keys Return
}
# Opens the list at $1 and draws $2 per press without repeats from then on.
open_and_count() {
    keys ctrl+l
    file_dialog '打开名单' "$1"
    main=$(wait_window ' — grade8')
    activate
    keys F6 F7
    wait_window '每次抽取个数' >/dev/null
    keys ctrl+a
    typed "$2"
    keys Return
}
# A click on the generate button; with $1, waits until the class record holds $1 students.
press() {
    activate
    click_generate "$main"
    sleep 0.8
    [ -z "${1:-}" ] && return 0
    for _ in $(seq 100); do
        [ "$(drawn | wc -l)" = "$1" ] && return 0
        sleep 0.1
    done
    { echo "the class record does not hold $1 students: $(drawn | tr '\n' ' ')"; shown_windows; } >&2
    return 1
}
drawn() { cat "$work"/data/Tavrin/records/grade8-*.rand 2>/dev/null | tr ' ' '\n' | sed '/^$/d' | sort; }

start_main "$program"
open_and_count "$work/lesson1/grade8.csv" 4
press 4
close_main
echo "after the first lesson: $(drawn | tr '\n' ' ')"
[ "$(drawn | sort -u | wc -l)" = 4 ] || { echo "the first press did not keep 4 students" >&2; exit 1; }

mv "$work/lesson1" "$work/lesson2"
start_main "$program"
dismiss '打开名单' # the list is not where it was the last time
open_and_count "$work/lesson2/grade8.csv" 2
press 6
press
dismiss '^警告$' # 所有的数都已抽完！
records=$(ls "$work"/data/Tavrin/records/grade8-*.rand | wc -l)
[ "$records" = 1 ] || { echo "the moved list has $records class records, not one" >&2; exit 1; }
expected=$(printf '%s\n' 202603010101 202603010102 202603010103 202603010104 202603010105 \
    202603010106)
[ "$(drawn)" = "$expected" ] ||
    { echo "not every 学号 once, as written: $(drawn | tr '\n' ' ')" >&2; exit 1; }

# A second window at once: it reopens the last list, which the first holds.
first=$pid first_main=$main
also_end+=("$first")
HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data "$program" &
pid=$!
refusal=$(wait_window "打开名单")
xdotool windowactivate --sync "$refusal" 2>/dev/null || true
sleep 0.3
keys Return
for id in $(xdotool search --all --onlyvisible --pid "$pid" --name '^Tavrin V' 2>/dev/null); do
    if xdotool getwindowname "$id" | grep -q 'grade8'; then
        { echo "the second window opened the list the first holds; the windows shown:"; shown_windows; } >&2
        exit 1
    fi
done
kill "$pid"
pid=$first main=$first_main also_end=()
press
dismiss '^警告$'
[ "$(drawn)" = "$expected" ] ||
    { echo "a student was drawn twice: $(drawn | tr '\n' ' ')" >&2; exit 1; }
echo "every student once: $(drawn | tr '\n' ' ')"
