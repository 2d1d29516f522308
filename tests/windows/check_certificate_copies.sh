#!/usr/bin/env bash
# Drives the program on a private X server with real key events: a 公证抽取 drawn and its
# certificate saved; then the saved text, a copy with CRLF line ends, a byte-order mark and a blank
# line at the end, and the text pdftotext copies out of its PDF each verify with `--verify` and
# with the reference checker, while a tampered copy fails with both.
#   check_certificate_copies.sh PROGRAM TOOLS_DIR CHECKER
set -euo pipefail
export LC_ALL=C.UTF-8
program=$1 tools=$2 checker=$3
# shellcheck source=tests/windows/xdriver.sh
source "$(dirname "${BASH_SOURCE[0]}")/xdriver.sh"
private_session "$tools"
start_main "$program"
typed 1; keys Tab; typed 50; keys Tab; typed 1
keys ctrl+shift+d
wait_window '^公证抽取$' >/dev/null
typed 'lottery 2026-12-18'
keys Return
file_dialog '另存为|Save' "$work/certificate.pdf"
for _ in $(seq 100); do [ -s "$work/certificate.txt" ] && [ -s "$work/certificate.pdf" ] && break; sleep 0.1; done
[ -s "$work/certificate.txt" ] || { echo "no certificate was saved" >&2; exit 1; }

printf '\xef\xbb\xbf' >"$work/notepad.txt"
sed 's/$/\r/' "$work/certificate.txt" >>"$work/notepad.txt"
printf '\r\n' >>"$work/notepad.txt"
sed 's/^input=lottery/input=Lottery/' "$work/notepad.txt" >"$work/tampered.txt"
pdftotext "$work/certificate.pdf" "$work/from-pdf.txt"

failed=0
# file, verdict
while IFS='|' read -r file verdict; do
    for checker_run in "env -u DISPLAY $program --verify" "python3 $checker"; do
        out=$($checker_run "$work/$file") || true
        if [ "$out" != "$verdict" ]; then
            echo "FAIL $file with ${checker_run%% *}: '$out' (wanted '$verdict')"
            failed=1
        fi
    done
done <<'CASES'
certificate.txt|证书有效
notepad.txt|证书有效
from-pdf.txt|证书有效
tampered.txt|证书无效：key
CASES
[ "$failed" = 0 ] && echo "every copy checked as expected"
exit "$failed"
