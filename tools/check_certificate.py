#!/usr/bin/env python3
"""Checks a Tavrin 公证抽取证书 (tavrin-draw-2 or tavrin-draw-1, chained or not) on its own, with the standard library.
Usage: check_certificate.py FILE. Prints 证书有效 (exit 0) or 证书无效：<first bad field> (exit 1);
exit 2 when the file cannot be read or is not UTF-8 text. Line ends, a BOM and blank lines at the
end are no part of it.
"""
import bisect, calendar, hashlib, os, re, stat, sys

FIELDS = ["title", "algorithm", "time", "min", "max", "step", "count", "repeat", "excluded",
          "fingerprint", "commitment", "secret", "input", "key", "result"]
CHAIN = ["number", "previous", "abandoned", "kept"]  # after the time in a chained certificate
TIME = r"([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})[+-]([0-9]{2}):([0-9]{2})"

class Bad(Exception): pass  # carries the name of the first field that does not hold

def need(ok, field):
    if not ok:
        raise Bad(field)

def integer(text, low, high, field):
    need(re.fullmatch(r"-?(0|[1-9][0-9]{0,9})", text) and text != "-0", field)
    need(low <= int(text) <= high, field)
    return int(text)

def digest(text, field):
    need(re.fullmatch(r"[0-9a-f]{64}", text), field)
    return bytes.fromhex(text)

def valid_time(t):
    if not (m := re.fullmatch(TIME, t)):
        return False
    y, mo, d, h, mi, s, oh, om = map(int, m.groups())
    return (y >= 1 and 1 <= mo <= 12 and 1 <= d <= calendar.monthrange(y, mo)[1] and h < 24
            and mi < 60 and s < 60 and oh < 24 and om < 60)

def draw(key, L, R, count, repeat):
    words, block = [], 0
    def below(n):  # the next word under the largest multiple of n below 2^64, mod n
        nonlocal block
        while True:
            if not words:
                h = hashlib.sha256(key + block.to_bytes(8, "big")).digest()
                words.extend(int.from_bytes(h[i:i + 8], "big") for i in (24, 16, 8, 0))
                block += 1
            w = words.pop()
            if w < 2**64 - 2**64 % n:
                return w % n
    if repeat:
        return [L(below(R)) for _ in range(count)]
    A, out = {}, []  # the places of the conceptual array a swap changed
    for j in range(count):
        r = j + below(R - j)
        A[j], A[r] = A.get(r, r), A.get(j, j)
        out.append(L(A[j]))
    return out

NOTES = "说明（不属于证书，不在任何哈希之内）"

class NotText(Exception): pass  # not UTF-8 text: UTF-16, GB18030, ...

def lines(data):
    """The lines whatever their ends, without a byte-order mark, joined where the PDF broke them,
    without the PDF's notes and the blank lines at the end."""
    if b"\0" in data:
        raise NotText()
    try:
        text = data.decode("utf-8").removeprefix("\ufeff")
    except UnicodeDecodeError:
        raise NotText()
    parts = []
    for line in re.split(r"\r\n|\r|\n", text):
        if line.startswith("\f"):  # a page break copied out of the PDF, after a blank line
            line = line[1:]
            while parts and parts[-1].strip(" \t") == "":
                parts.pop()
        if line == NOTES:  # the notes below the certificate in its PDF
            break
        if parts and line.startswith(">"):  # a long line broken in the PDF
            parts[-1] += line[1:]
        else:
            parts.append(line)
    while parts and parts[-1].strip(" \t") == "":
        parts.pop()
    return parts

def natural(text, field):  # decimal without a leading zero, below 2^63
    need(re.fullmatch(r"0|[1-9][0-9]{0,17}", text), field)
    return int(text)

def check(data):
    parts = lines(data)
    chained = len(parts) > 3 and parts[3].startswith("number=")
    names = FIELDS[:3] + CHAIN + FIELDS[3:] if chained else FIELDS
    v = {}
    for i, name in enumerate(names):
        need(i < len(parts), name)
        line = parts[i]
        need(line == "Tavrin 公证抽取证书" if i == 0 else line.startswith(name + "="), name)
        v[name] = line[len(name) + 1:]
    need(v["algorithm"] in ("tavrin-draw-1", "tavrin-draw-2"), "algorithm")
    need(valid_time(v["time"]), "time")
    if chained:  # the previous certificate's hash is zero for the first only
        number = natural(v["number"], "number")
        need(number >= 1, "number")
        need((digest(v["previous"], "previous") == bytes(32)) == (number == 1), "previous")
        natural(v["abandoned"], "abandoned"), natural(v["kept"], "kept")
    lo = integer(v["min"], -2**31, 2**31 - 1, "min")
    hi = integer(v["max"], lo, 2**31 - 1, "max")
    step = integer(v["step"], 1, 2**31 - 1, "step")
    first, last = -(-lo // step), hi // step
    need(first <= last, "step")
    count = integer(v["count"], 1, 1000000, "count")
    need(v["repeat"] in ("yes", "no"), "repeat")
    repeat = v["repeat"] == "yes"
    E = [integer(x, lo, hi, "excluded") for x in v["excluded"].split(",")] if v["excluded"] else []
    need(all(x % step == 0 for x in E) and all(a < b for a, b in zip(E, E[1:])), "excluded")
    R = last - first + 1 - len(E)
    need(not (repeat and E) and R >= 1 and (repeat or count <= R), "excluded")
    gaps = [x // step - first - i for i, x in enumerate(E)]  # admitted numbers below each
    L = lambda k: (first + k + bisect.bisect_right(gaps, k)) * step  # the k-th admitted number
    T = (v["algorithm"] + "\n" + "".join(f"{n}={v[n]}\n" for n in FIELDS[3:9])).encode()
    F = hashlib.sha256(T).digest()
    need(digest(v["fingerprint"], "fingerprint") == F, "fingerprint")
    C = digest(v["commitment"], "commitment")
    S = digest(v["secret"], "secret")
    # tavrin-draw-1 commits to S alone, tavrin-draw-2 to the fingerprint and S together
    need(hashlib.sha256((F if v["algorithm"] == "tavrin-draw-2" else b"") + S).digest() == C, "secret")
    need(v["input"].strip(" \t") == v["input"], "input")
    K = hashlib.sha256(T + b"\0" + S + b"\0" + v["input"].encode()).digest()
    need(digest(v["key"], "key") == K, "key")
    need(len(parts) == len(names), "result")
    need(v["result"] == ",".join(str(x) for x in draw(K, L, R, count, repeat)), "result")

if __name__ == "__main__":
    try:
        info = os.stat(sys.argv[1])
        if not stat.S_ISREG(info.st_mode) or info.st_size > 320 * 2**20:
            raise OSError("no regular file, or larger than any certificate")
        check(open(sys.argv[1], "rb").read(320 * 2**20 + 1))
        verdict, code = "证书有效", 0
    except Bad as bad:
        verdict, code = "证书无效：" + str(bad), 1
    except NotText:
        verdict, code = "证书文件不是 UTF-8 文本", 2
    except OSError:
        verdict, code = "无法读取证书文件：" + sys.argv[1], 2
    sys.stdout.buffer.write((verdict + "\n").encode())
    sys.exit(code)
