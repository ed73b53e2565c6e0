# 200 rounds, each walking the list 0 .. 1,999 once and returning a pair: how many of its numbers
# are even and at least 500 (the count stepped by a conditional expression on an and of two
# tests) and the sum of all of them; the caller unpacks the pair and adds both halves to a total.
# Exits with the total mod 256.


def walk(xs):
    n = s = 0
    for h in xs:
        n = n + 1 if h % 2 == 0 and h >= 500 else n
        s += h
    return n, s

acc = 0
for k in range(1, 201):
    c, s = walk(list(range(0, 2000)))
    acc += c + s
raise SystemExit(acc % 256)
