#!/usr/bin/env bash
# Drives the worksheet window (F8) on a private X server with real key events, as a parent
# would: 600 typed into 题数 and Enter, 乘法 ticked, "3.5" typed into 题数 and Ctrl+E pressed
# while 题数 still has the keyboard. The PDF must come (Ctrl+E reaches the window), hold × (the
# refused 600 stopped nothing) and 50 problems (3.5 was refused, not read as 35), and no a − a;
# 乘法 is still ticked in the settings file when the program has ended. Every check is reported,
# and the script fails when any does.
#   check_worksheet_window.sh PROGRAM TOOLS_DIR
set -euo pipefail
export LC_ALL=C.UTF-8
program=$1 tools=$2
# shellcheck source=tests/windows/xdriver.sh
source "$(dirname "${BASH_SOURCE[0]}")/xdriver.sh"
private_session "$tools"
failed=0
check() {
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what" >&2; failed=1; fi
}
tabs() { local n; for ((n = 0; n < $1; n++)); do keys "$2"; done; }

# Starts the program, opens the worksheet window and moves the keyboard to 题数: the keyboard
# starts at 加法, 题数 is 24 fields on and 乘法 22 back from there (a build with another tab order
# gives its own: COUNT_TABS, TIMES_BACK).
count_tabs=${COUNT_TABS:-24} times_back=${TIMES_BACK:-22}
start() {
    HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data "$program" &
    pid=$!
    main=$(wait_window '^Tavrin V')
    xdotool windowactivate --sync "$main" 2>/dev/null || true
    sleep 0.5
    keys F8
    sheet=$(wait_window '^口算题$')
    xdotool windowactivate --sync "$sheet" 2>/dev/null || true
    sleep 0.5
    tabs "$count_tabs" Tab
}
# Saves the export the Ctrl+E just pressed asked for; false when its dialog did not come.
export_to() {
    WAIT_SECONDS=5 wait_window '另存为|Save As' >/dev/null 2>&1 || return 1
    file_dialog '另存为|Save As' "$1"
    for _ in $(seq 100); do
        [ -s "$1" ] && return 0
        sleep 0.1
    done
}
problems() { pdftotext -f 1 -l 1 "$1" - 2>/dev/null | grep -o '得分：____ / [0-9]*' || true; }
same() { pdftotext -raw "$1" - 2>/dev/null | grep -oE '(^| )([0-9]+) − \2 =' | head -n 2 | tr '\n' ' ' || true; }

# 600 refused; 乘法 ticked after it, exported with the keyboard on 乘法.
start
keys ctrl+a
typed 600
keys Return
[ -n "${SHOT_DIR:-}" ] && import -window root "$SHOT_DIR/refused600.png"
tabs "$times_back" shift+Tab
keys space
keys ctrl+e
check "the export of the first page" export_to "$work/first.pdf"
check "乘法 reaches the page after 600 was refused" grep -q '×' < <(pdftotext "$work/first.pdf" - 2>/dev/null)
echo "first page: $(problems "$work/first.pdf")"
close_main
stored=$(grep -rh '^operations=' "$work/config" 2>/dev/null || true)
check "乘法 kept in the settings file (${stored:-nothing stored})" grep -q 'mul' <<<"$stored"

# "3.5" typed into 题数, and Ctrl+E pressed there.
start
keys ctrl+a
typed 3.5
keys ctrl+e
if export_to "$work/second.pdf"; then
    check "Ctrl+E in 题数 opens the export" true
else
    check "Ctrl+E in 题数 opens the export" false
    keys Return
    tabs 2 Tab
    keys ctrl+e
    export_to "$work/second.pdf" || true
fi
check "3.5 refused: $(problems "$work/second.pdf")" [ "$(problems "$work/second.pdf")" = "得分：____ / 50" ]
for pdf in first second; do
    found=$(same "$work/$pdf.pdf")
    check "no a − a under 不出简单题 on the $pdf page${found:+: $found}" [ -z "$found" ]
done
close_main
exit $failed
