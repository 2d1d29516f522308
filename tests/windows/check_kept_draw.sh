#!/usr/bin/env bash
# Drives the program on a private X server with real key events: a 公证抽取 kept with
# 保留，以后完成 in one run, the program ended, then finished in the next run, which offers it
# first; the certificate carries the commitment shown in the first run and verifies with both
# checkers, and the secret was never written in the clear.
#   check_kept_draw.sh PROGRAM TOOLS_DIR
set -euo pipefail
export LC_ALL=C.UTF-8
program=$1 tools=$2
# shellcheck source=tests/windows/xdriver.sh
source "$(dirname "${BASH_SOURCE[0]}")/xdriver.sh"
private_session "$tools"
start_main "$program"
typed 1; keys Tab; typed 50; keys Tab; typed 1
keys ctrl+shift+d
wait_window '^公证抽取$' >/dev/null
keys Tab Tab space          # from the participant's field past 抽取 to 保留，以后完成
keys Return                 # the note that it is kept
journal=$work/data/Tavrin/records/notary-journal.txt
for _ in $(seq 100); do grep -q '^kept' "$journal" 2>/dev/null && break; sleep 0.1; done
kept=$(sed -n 's/^kept\t[^\t]*\t//p' "$journal")
[ -n "$kept" ] || { echo "no draw was kept:"; cat "$journal"; exit 1; }
kill "$pid"; wait "$pid" 2>/dev/null || true

start_main "$program"       # the next run, with no entries typed
keys ctrl+shift+d
wait_window '^公证抽取$' >/dev/null   # the question about the kept draw
keys shift+Tab shift+Tab space        # 是, from 取消
window=$(wait_window '^公证抽取$')
xdotool windowactivate --sync "$window" 2>/dev/null || true
typed '明天的开奖号码 0815'
keys Return
file_dialog '另存为|Save' "$work/kept.pdf"
for _ in $(seq 100); do [ -s "$work/kept.txt" ] && break; sleep 0.1; done
[ -s "$work/kept.txt" ] || { echo "no certificate was saved" >&2; exit 1; }

failed=0
grep -qx "commitment=$kept" "$work/kept.txt" ||
    { echo "FAIL: the certificate's commitment is not the kept one ($kept)"; failed=1; }
grep -qx 'input=明天的开奖号码 0815' "$work/kept.txt" || { echo "FAIL: no participant's text"; failed=1; }
secret=$(sed -n 's/^secret=//p' "$work/kept.txt")
if grep -rq "$secret" "$work/data"; then echo "FAIL: the secret lies in the clear in the data folder"; failed=1; fi
[ -z "$(ls -A "$work/data/Tavrin/records/kept-draws")" ] || { echo "FAIL: the kept draw's file stayed"; failed=1; }
out=$(env -u DISPLAY "$program" --verify "$work/kept.txt") || true
[ "$out" = "证书有效" ] || { echo "FAIL: --verify: $out"; failed=1; }
out=$(python3 "$tools/check_certificate.py" "$work/kept.txt") || true
[ "$out" = "证书有效" ] || { echo "FAIL: the reference checker: $out"; failed=1; }
[ "$failed" = 0 ] && { echo "the kept draw was finished in the next run:"; head -n 8 "$work/kept.txt"; }
exit "$failed"
