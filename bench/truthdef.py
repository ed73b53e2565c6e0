# For every i from 1 to 3,000,000: i added to a running total when wanted(i divisible by 3, i
# divisible by 5, i divisible by 7) holds, wanted being (a or b) and not c, a function whose truth
# value chooses between the two new totals in a conditional expression. Exits with the total mod
# 256.


def wanted(a, b, c):
    return (a or b) and not c

acc = 0
for i in range(1, 3000001):
    acc = acc + i if wanted(i % 3 == 0, i % 5 == 0, i % 7 == 0) else acc
raise SystemExit(acc % 256)
