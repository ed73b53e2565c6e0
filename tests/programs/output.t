=== with stdout and stderr in one file, the program's output comes before a Range report
--- merged
--- program
main,
main\args\x{puts [written first]}x{fputc 66 stdout}J 1 2
--- end
--- status
128
--- stdout
[written first]
B<ESC>[mError.
 Type: Range
 Name: (J1 2)
The program must return an integer. Instead we encountered:
(J1 2)
\/
=== with stdout and stderr in one file, the program's output comes before a Fault
--- merged
--- program
main,
main\args\x{puts [written first]}getx 5
--- end
--- status
128
--- stdout
[written first]
<ESC>[mError.
 Type: Fault
 Name: getx
The builtin could not read or write memory at an address the program gave it.
\/
=== with stdout and stderr in one file, the program's output comes before a Fault of a freed block
--- merged
--- program
main,
main\args\p{malloc 8}x{puts [written first]}x{free p}free p
--- end
--- status
128
--- stdout
[written first]
<ESC>[mError.
 Type: Fault
 Name: free
The block the program gave the builtin is not live: it was never allocated, or it was already freed.
\/
=== output that cannot be written is named on stderr, and success becomes failure
--- full
--- program
main,
main\args\x{puts [lost]}0
--- end
--- status
128
--- stderr
vorn: cannot write standard output: No space left on device
=== output to a reader that has gone, with SIGPIPE ignored, is no failure of the program: its status stands and nothing is named
--- closed
--- program
main,
main\args\x{puts [hi]}0
--- end
--- status
0
=== a program's own failure status is kept when its output cannot be written
--- full
--- program
main,
main\args\x{puts [lost]}7
--- end
--- status
7
--- stderr
vorn: cannot write standard output: No space left on device
=== a status whose low byte reads as success becomes failure too
--- full
--- program
main,
main\args\x{puts [lost]}256
--- end
--- status
128
--- stderr
vorn: cannot write standard output: No space left on device
=== the exit builtin names output that cannot be written
--- full
--- program
main,
main\args\x{puts [lost]}exit 0
--- end
--- status
128
--- stderr
vorn: cannot write standard output: No space left on device
=== output lost before a report is named after it
--- full
--- program
main,
main\args\x{puts [lost]}getx 5
--- end
--- status
128
--- stderr
<ESC>[mError.
 Type: Fault
 Name: getx
The builtin could not read or write memory at an address the program gave it.
\/
vorn: cannot write standard output: No space left on device
=== more output than one buffer holds is named once
--- full
--- program
main,
main\args\loop 20000,
loop\n\(n=0) 0 (seq (putchar 65) (loop (n-1))),
seq\a\b\b
--- end
--- status
128
--- stderr
vorn: cannot write standard output: No space left on device
=== a program that writes nothing runs as always with stdout on a full device
--- full
--- program
main,
main\args\3
--- end
--- status
3
=== a failed flush the program asked for is the program's to see, through fflush's result
--- full
--- program
main,
main\args\x{puts [lost]}0-(fflush stdout)
--- end
--- status
1
=== an interactive session whose output cannot be written ends with failure and says why
--- full
--- argv
-i
--- stdin
6*7
--- status
128
--- stderr
vorn: cannot write standard output: No space left on device
=== an interactive session that shows nothing ends as always
--- full
--- argv
-i
--- stdin
double\x\x*2
--- status
0
