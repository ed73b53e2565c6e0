=== with stdout and stderr in one file, the program's output comes before a fatal error
--- merged
--- program
main,
main\args\x{puts [written first]}cork 100000000000000 K 5
--- end
--- status
-6
--- stdout
[written first]
REDVFAIL: memory
ASSERTION FAILED:b:22
