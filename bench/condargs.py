# The Collatz steps of every number from 1 to 100,000, each step choosing its function by a
# condition passed as an argument, and the odd numbers counted by a function that takes the
# condition as an argument. Exits with the steps plus the odd count mod 256.


def half(n):
    return n // 2


def triple(n):
    return 3 * n + 1


def step(even, n):
    return (half if even else triple)(n)


def bump(cond, count):
    return count + 1 if cond else count


def collatz(n):
    steps = 0
    while n != 1:
        n = step(n % 2 == 0, n)
        steps += 1
    return steps


steps = odds = 0
for n in range(1, 100001):
    steps += collatz(n)
    odds = bump(n % 2 == 1, odds)
raise SystemExit((steps + odds) % 256)
