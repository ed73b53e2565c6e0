# For every k from 1 to 60,000: the first of the numbers 0 .. 999 whose square is at least k, found
# by a find that takes the test as a lambda using k and stops at the first match; the numbers
# found are summed. Exits with the sum mod 256.


def find(test, xs):
    for x in xs:
        if test(x):
            return x
    return 0

xs = list(range(0, 1000))
acc = 0
for k in range(1, 60001):
    acc += find(lambda x: x * x >= k, xs)
raise SystemExit(acc % 256)
