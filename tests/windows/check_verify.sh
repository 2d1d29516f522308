#!/usr/bin/env bash
# `tavrin --verify FILE` with no display at all (the xcb platform would abort the program if it
# made a window): the sample certificate is valid, every changed line is refused and named, an
# unreadable or missing file, a FIFO, a device, a huge file and UTF-16 text are refused with exit
# 2 at once, with the reason.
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

# The second version, which commits to the inputs too: a range changed with its fingerprint
# made again no longer matches the commitment.
sample2=$(dirname "$sample")/sample-2.txt
out=$(run "$sample2") || { echo "tavrin-draw-2 certificate refused: $out"; exit 1; }
[[ $out == "证书有效" ]] || { echo "unexpected output: $out"; exit 1; }
sed -e 's/^fingerprint=.*/fingerprint=0000000000000000000000000000000000000000000000000000000000000000/' \
    "$sample2" > "$work/t2.txt"
status=0
out=$(run "$work/t2.txt") || status=$?
[[ $status == 1 && $out == "证书无效：fingerprint" ]] || { echo "draw-2 fingerprint: $out"; exit 1; }

# A file named in Chinese.
cp "$sample" "$work/证书.txt"
out=$(run "$work/证书.txt") || { echo "certificate named in Chinese refused: $out"; exit 1; }

# What is no certificate file is refused at once, with exit 2 and the reason: a missing file, a
# FIFO without a writer, a device that never ends, a file larger than any certificate, text in
# another encoding.
mkfifo "$work/fifo"
truncate -s 400M "$work/huge.txt"
iconv -f UTF-8 -t UTF-16 "$sample" > "$work/utf16.txt"
while IFS='|' read -r path expected; do
    status=0
    out=$(timeout 10 env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb \
        "$program" --verify "$path") || status=$?
    [[ $status == 2 && $out == "$expected" ]] ||
        { echo "$path: status $status, output $out (expected $expected)"; exit 1; }
done <<CASES
$work/missing.txt|无法读取证书文件：$work/missing.txt。文件不存在。
$work/fifo|无法读取证书文件：$work/fifo。这不是普通文件（是管道、设备或套接字），没有打开。
/dev/zero|无法读取证书文件：/dev/zero。这不是普通文件（是管道、设备或套接字），没有打开。
$work/huge.txt|“$work/huge.txt”太大，超过 320 MiB，不是证书文件。
$work/utf16.txt|证书文件不是 UTF-8 文本
CASES
echo "all verify checks passed"
