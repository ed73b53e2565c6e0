# For every k from 1 to 1,500: the numbers 0 .. 999 each mapped by the composition of two partial
# applications (operator.add with 1, operator.mul with 3: 3x + 1), those above 2,000 or equal to k
# kept by a predicate that either makes of two partial applications (operator.lt with 2,000,
# operator.eq with k), summed. Exits with the grand total mod 256.
from functools import partial
import operator

def either(p, q):
    return lambda x: p(x) or q(x)

def compose(f, g):
    return lambda x: f(g(x))

acc = 0
for k in range(1, 1501):
    f = compose(partial(operator.add, 1), partial(operator.mul, 3))
    acc += sum(filter(either(partial(operator.lt, 2000), partial(operator.eq, k)), map(f, range(0, 1000))))
raise SystemExit(acc % 256)
