# The numbers 1 .. 3,000,000 that are divisible by 7 or by 11, counted by a loop whose step is a
# conditional expression on an or of the two tests. Exits with the count mod 256.
acc = 0
for i in range(1, 3000001):
    acc = acc + 1 if (i % 7 == 0 or i % 11 == 0) else acc
raise SystemExit(acc % 256)
