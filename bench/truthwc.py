# Counts the lines, words and bytes of the file named by the first argument, as wc does, looking at
# one byte at a time, with the word test written on truth values: a word starts at a byte that is
# not a space when the byte before was not in a word. Exits with the sum of the three counts mod 256.
import sys

SPACES = frozenset(b" \t\n\v\f\r")  # isspace in the C locale

lines = words = total = 0
in_word = False
with open(sys.argv[1], "rb") as stream:
    while chunk := stream.read(65536):
        total += len(chunk)
        for byte in chunk:
            space = byte in SPACES
            if byte == 10:
                lines += 1
            if not space and not in_word:
                words += 1
            in_word = not space
raise SystemExit((lines + words + total) % 256)
