# For every k from 1 to 9,000: the numbers 0 .. 1,999 above k mod 1,000 (a partial application of
# operator.lt passed to filter), mapped by a function that choose(k) returns (a partial
# application of scale or of operator.add), summed by reduce with operator.add. Exits with the
# grand total mod 256.
import operator
from functools import partial, reduce


def scale(k, x):
    return k * x + 1


def choose(k):
    return partial(scale, k) if k % 2 == 0 else partial(operator.add, k)


numbers = list(range(2000))
total = 0
for k in range(1, 9001):
    total += reduce(operator.add, map(choose(k), filter(partial(operator.lt, k % 1000), numbers)), 0)
raise SystemExit(total % 256)
