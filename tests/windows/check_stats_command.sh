#!/usr/bin/env bash
# Runs `PROGRAM --stats` with no display at all, on record files made here, and checks the lines
# it prints, that they are all it prints, and its exit codes and messages on bad input.
#   check_stats_command.sh PROGRAM
set -euo pipefail
program=$1
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
export LC_ALL=C.UTF-8
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# repeat WORD TIMES: the word that many times, each followed by a blank.
repeat() { for _ in $(seq "$2"); do printf '%s ' "$1"; done; }

# expect NAME CODE STDOUT ARGS...: the exit code and the exact standard output.
expect() {
    local name=$1 code=$2 want=$3
    shift 3
    local got rc=0
    got=$("$program" --stats "$@" 2>"$work/err") || rc=$?
    if [ "$rc" != "$code" ] || [ "$got" != "$want" ]; then
        echo "FAIL $name: exit $rc (wanted $code)"
        diff <(printf '%s\n' "$want") <(printf '%s\n' "$got") || true
        failed=1
    fi
}
# refused NAME MESSAGE ARGS...: exit 1, nothing on standard output, MESSAGE on standard error.
refused() {
    local name=$1 message=$2
    shift 2
    expect "$name" 1 "" "$@"
    if ! grep -qF -- "$message" "$work/err"; then
        echo "FAIL $name: standard error was: $(cat "$work/err")"
        failed=1
    fi
}

# 120 draws of 1..4 counted 30, 20, 25 and 45, with CR LF lines and a word that is no number.
{ repeat 1 30; printf '\r\n'; repeat 2 20; repeat 3 25; printf '\r\n'; repeat 4 45; printf '说明'; } \
    >"$work/unusual.txt"
expect unusual 0 "数的个数 = 120
χ² = 11.6667
自由度 = 3
p = 0.00861678
有些不寻常；不过公平抽取时，大约每 20 次检查也会有 1 次这样" \
    "$work/unusual.txt" --min 1 --max 4 --precision 1
# The entries in another order, a file named in Chinese.
cp "$work/unusual.txt" "$work/三年二班 记录.txt"
expect "options in any order" 0 "$(cat <<'LINES'
数的个数 = 120
χ² = 11.6667
自由度 = 3
p = 0.00861678
有些不寻常；不过公平抽取时，大约每 20 次检查也会有 1 次这样
LINES
)" "$work/三年二班 记录.txt" --precision 1 --max 4 --min 1

{ repeat 1 80; repeat 2 20; } >"$work/biased.txt"
expect "very unusual" 0 "数的个数 = 100
χ² = 36
自由度 = 1
p = 1.97318e-09
很不寻常：公平抽取时出现这样结果的机会不到千分之一" "$work/biased.txt" --min 1 --max 2 --precision 1

{ repeat 1 10; repeat 2 12; repeat 3 9; repeat 4 11; repeat 5 8; repeat 6 10; } >"$work/fair.txt"
expect consistent 0 "数的个数 = 60
χ² = 1
自由度 = 5
p = 0.962566
与公平抽取相符" "$work/fair.txt" --min 1 --max 6 --precision 1

printf '0.1 0.2 0.3 0.5 0.5 0.5 0.9 1' >"$work/few.txt"
expect "too few, decimals" 0 "数的个数 = 8
χ² = 2
自由度 = 1
p = 0.157299
次数太少，还看不出什么" "$work/few.txt" --min 0.1 --max 1 --precision 0.1

: >"$work/empty.txt"
expect "empty record" 0 "数的个数 = 0
χ² = 0
自由度 = 1
p = 1
次数太少，还看不出什么" "$work/empty.txt" --min 1 --max 10 --precision 1

refused "missing file" "找不到记录文件" "$work/none.txt" --min 1 --max 4 --precision 1
refused "a folder" "找不到记录文件" "$work" --min 1 --max 4 --precision 1
mkfifo "$work/fifo.txt"
refused "a FIFO, at once" "不是普通文件" "$work/fifo.txt" --min 1 --max 4 --precision 1
refused "minimum above maximum" "最小值不可大于最大值！" "$work/fair.txt" --min 5 --max 4 --precision 1
refused "precision zero" "精确度不能为0！" "$work/fair.txt" --min 1 --max 4 --precision 0
refused "whole precision, decimal bounds" "当精确值为整数时，最小值和最大值必须为整数！" \
    "$work/fair.txt" --min 0.5 --max 4 --precision 1
refused "not a number" "最小值“x”不是一个数。" "$work/fair.txt" --min x --max 4 --precision 1
refused "precision not a number" "精确度“abc”不是一个数。" "$work/fair.txt" --min 1 --max 4 --precision abc
refused "an entry beyond a double" "最大值“1e4000”太大，超出了能计算的范围。" \
    "$work/fair.txt" --min 1 --max 1e4000 --precision 1
refused "a precision that vanishes" "精确度“1e-4000”太小，无法计算。" \
    "$work/fair.txt" --min 1 --max 4 --precision 1e-4000
refused "an entry missing" "用法：" "$work/fair.txt" --min 1 --max 4
refused "an entry twice" "用法：" "$work/fair.txt" --min 1 --min 4 --precision 1
refused "an unknown option" "用法：" "$work/fair.txt" --min 1 --max 4 --step 1
# A device is no regular file either: refused at once for what it is, not as a file the user may
# not read.
refused "a device" "不是普通文件" /dev/zero --min 1 --max 4 --precision 1
if [ "$(id -u)" != 0 ]; then
    cp "$work/fair.txt" "$work/locked.txt"
    chmod 000 "$work/locked.txt"
    refused "unreadable file" "记录文件" "$work/locked.txt" --min 1 --max 6 --precision 1
fi

exit "$failed"
