# For every k from 1 to 6,000, with half = k // 2: the numbers 0 .. 1,999 whose remainder by k is
# below half, each multiplied by k plus half, summed; lambdas that use k and half passed to filter
# and map, and one that uses nothing of its surroundings passed to reduce. Exits with the grand
# total mod 256.
from functools import reduce

numbers = list(range(2000))
total = 0
for k in range(1, 6001):
    half = k // 2
    total += reduce(lambda acc, x: acc + x, map(lambda x: x * k + half, filter(lambda x: x % k < half, numbers)), 0)
raise SystemExit(total % 256)
