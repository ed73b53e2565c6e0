# The digit sums and digit counts of the numbers 1 .. 2,500,000, each number taken apart by divmod
# and each result returned as a pair that the caller unpacks; exits with the two totals' sum
# mod 256.


def digits(n):
    total = length = 0
    while n:
        n, r = divmod(n, 10)
        total += r
        length += 1
    return total, length


sums = lengths = 0
for n in range(1, 2500001):
    s, l = digits(n)
    sums += s
    lengths += l
raise SystemExit((sums + lengths) % 256)
