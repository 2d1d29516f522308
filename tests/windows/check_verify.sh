#!/usr/bin/env bash
# `tavrin --verify FILE` with no display at all (the xcb platform would abort the program if it
# made a window): the sample certificate is valid, every changed line is refused and named, an
# unreadable file is reported, and a FIFO is refused at once instead of waiting for a writer.
set -euo pipefail
export LC_ALL=C.UTF-8
program=$1
sample=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run() { env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program" --verify "$@"; }

out=$(run "$sample") || { echo "valid certificate refused: $out"; exit 1; }
[[ $out == "证书有效" ]] || { echo "unexpected output: $out"; exit 1; }

# field, sed expression, the field the verdict names
while IFS='|' read -r field expression named; do
    sed -e "$expression" "$sample" > "$work/t.txt"
    cmp -s "$sample" "$work/t.txt" && { echo "$field: the change did nothing"; exit 1; }
    status=0
    out=$(run "$work/t.txt") || status=$?
    [[ $status == 1 && $out == "证书无效：$named" ]] ||
        { echo "$field: status $status, output $out (expected $named)"; exit 1; }
done <<'CASES'
title|s/^Tavrin 公证抽取证书$/Tavrin 证书/|title
algorithm|s/^algorithm=.*/algorithm=tavrin-draw-0/|algorithm
time|s/^time=2026-12-17/time=2026-02-30/|time
min|s/^min=1$/min=2/|fingerprint
max|s/^max=10$/max=9/|fingerprint
step|s/^step=1$/step=3/|fingerprint
count|s/^count=3$/count=2/|fingerprint
repeat|s/^repeat=no$/repeat=yes/|fingerprint
excluded|s/^excluded=$/excluded=2/|fingerprint
fingerprint|s/^fingerprint=9/fingerprint=8/|fingerprint
commitment|s/^commitment=6/commitment=7/|secret
secret|s/^secret=00/secret=01/|secret
input|s/^input=12345$/input=12346/|key
key|s/^key=f/key=e/|key
result|s/^result=4,5,9$/result=4,5,8/|result
CASES

# A file named in Chinese.
cp "$sample" "$work/证书.txt"
out=$(run "$work/证书.txt") || { echo "certificate named in Chinese refused: $out"; exit 1; }

# file, what it is, the reason given
mkfifo "$work/fifo.txt"
while IFS='|' read -r name what reason; do
    status=0
    out=$(timeout 10 env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program" --verify \
        "$work/$name") || status=$?
    [[ $status == 2 && $out == "无法读取证书文件：$work/$name。$reason" ]] ||
        { echo "$what: status $status, output $out"; exit 1; }
done <<'CASES'
missing.txt|missing file|文件不存在。
fifo.txt|FIFO|这不是普通文件（是管道、设备或套接字），没有打开。
CASES
echo "all verify checks passed"
