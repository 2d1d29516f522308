#!/usr/bin/env bash
# Drives the program on a private X server with real key events: three 公证抽取 drawn and saved,
# with a commitment shown and given up (the window closed with Escape) between the second and the
# third. `tavrin --verify FOLDER` then names that gap, and a missing certificate when the second
# is taken away; the first two alone are a whole chain.
#   check_certificate_chain.sh PROGRAM TOOLS_DIR
set -euo pipefail
export LC_ALL=C.UTF-8
program=$1 tools=$2
# shellcheck source=tests/windows/xdriver.sh
source "$(dirname "${BASH_SOURCE[0]}")/xdriver.sh"
private_session "$tools"
start_main "$program"
mkdir -p "$work/certs"
typed 1; keys Tab; typed 50; keys Tab; typed 1

open_notary() {
    xdotool windowactivate --sync "$main" 2>/dev/null || true
    keys ctrl+shift+d
    wait_window '^公证抽取$'
}
closed() {
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name '^公证抽取$' >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    echo "the 公证抽取 window stayed open" >&2
    return 1
}
draw() {  # participant, name
    local window
    window=$(open_notary)
    typed "$1"
    keys Return
    file_dialog '另存为|Save' "$work/certs/$2.pdf"
    for _ in $(seq 100); do [ -s "$work/certs/$2.txt" ] && break; sleep 0.1; done
    [ -s "$work/certs/$2.txt" ] || { echo "certificate $2 was not saved" >&2; exit 1; }
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    keys Escape
    closed
}
draw 'first 1' c1
draw 'second 2' c2
open_notary >/dev/null   # shown, then given up
keys Escape
closed
draw 'third 3' c3

verify() { env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program" --verify "$@"; }
failed=0
expect() {  # status, output, a line it must hold
    if [ "$1" != "$4" ] || ! grep -qxF -- "$3" <<<"$2"; then
        printf 'FAIL: status %s (wanted %s), no line "%s" in:\n%s\n' "$1" "$4" "$3" "$2"
        failed=1
    fi
}
status=0; out=$(verify "$work/certs") || status=$?
echo "$out"
expect "$status" "$out" "缺口：第 2 号和第 3 号证书之间，有 1 个承诺公布后没有完成抽取（放弃）" 1
expect "$status" "$out" "c3.txt：证书有效，第 3 号" 1
mkdir "$work/without-2" && cp "$work/certs/c1.txt" "$work/certs/c3.txt" "$work/without-2/"
status=0; out=$(verify "$work/without-2") || status=$?
expect "$status" "$out" "缺口：缺少第 2 号证书" 1
mkdir "$work/first-two" && cp "$work/certs/c1.txt" "$work/certs/c2.txt" "$work/first-two/"
status=0; out=$(verify "$work/first-two") || status=$?
expect "$status" "$out" "证书链完整：第 1 到第 2 号，没有缺口" 0
# Each certificate still verifies alone, with the program and the reference checker.
for c in c1 c2 c3; do
    out=$(verify "$work/certs/$c.txt") || true
    expect 0 "$out" "证书有效" 0
    out=$(python3 "$tools/check_certificate.py" "$work/certs/$c.txt") || true
    expect 0 "$out" "证书有效" 0
done
[ "$failed" = 0 ] && echo "the chain and its gap checked as expected"
exit "$failed"
