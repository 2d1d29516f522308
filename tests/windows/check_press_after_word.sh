#!/usr/bin/env bash
# Drives the program on a private X server with real key and mouse events: a "5" typed into the
# empty record, then a press of 9 numbers from 1 to 10 without repeats, then a save. The press
# keeps off the typed word, so the saved record holds each of 1 to 10 once.
#   check_press_after_word.sh PROGRAM TOOLS_DIR
set -euo pipefail
export LC_ALL=C.UTF-8
program=$1 tools=$2
# shellcheck source=tests/windows/xdriver.sh
source "$(dirname "${BASH_SOURCE[0]}")/xdriver.sh"
private_session "$tools"
start_main "$program"
# The minimum field has the focus; the record box is three more fields on.
typed 1; keys Tab; typed 10; keys Tab; typed 1
keys Tab Tab Tab
typed 5
keys F6
keys F7
wait_window '每次抽取个数' >/dev/null
keys ctrl+a
typed 9
keys Return

click_generate "$main"
sleep 0.5

keys F2
file_dialog '另存为|Save' "$work/record.txt"
wait_window '保存成功' >/dev/null
keys Return

[ -f "$work/record.txt" ] || { echo "no record was saved" >&2; exit 1; }
record=$(cat "$work/record.txt")
words=$(tr ' ' '\n' <"$work/record.txt" | sed '/^$/d' | sort -n | tr '\n' ' ')
echo "saved record: '$record'"
[ "${record:0:2}" = "5 " ] || { echo "the press ran into the typed word" >&2; exit 1; }
[ "$words" = "1 2 3 4 5 6 7 8 9 10 " ] || { echo "not every number once: $words" >&2; exit 1; }
