=== expressions are evaluated and shown in source form, definitions are added
--- argv
-i
--- stdin
1+2
[abc]
double\x\x*2
double 21
(x\x+1)
plus 1
K
atof [1.5]
[a b]
--- stdout
3
[abc]
42
(\x +x1)
plus1
K
real[0.000000e+00]
[a b]
=== blank lines do nothing, and a last line without a newline is read
--- argv
-i
--- stdin

   
6*7
--- end
--- stdout
42
=== a line starting with a comma defines, as a program's definitions do
--- argv
-i
--- stdin
,inc\n\n+1, dec\n\n-1
inc(dec 5)
--- stdout
5
=== definitions after an expression are added before it is evaluated, and stay
--- argv
-i
--- stdin
sq 4, sq\x\x*x
sq 5
--- stdout
16
25
=== a definition in the empty-call form is computed at every use
--- argv
-i
--- stdin
four()\2+2
four+four
--- stdout
8
=== the load builtin adds to the session, and may not redefine either
--- argv
-i
--- stdin
sq\x\x*x
load [cube 2, cube\x\x*sq(x)]
cube 3
load [cube 1, cube\x\x]
--- stdout
8
27
Z
=== a report is printed and the session goes on
--- argv
-i
--- stdin
double\x\x*2
double\x\x+x
plus\a\a
x\x+1
prnt 1
(1]
(1,2)
hh\(g x)\x
loop\loop+1
loop
double 4
--- stdout
8
--- stderr
Redefined [double].
<ESC>[mError.
 Type: Built
Built in function [plus] cannot be re-defined.
\/
<ESC>[mError.
 Type: Lower
Single lowercase letters (x) cannot be defined as global variables.
\/
<ESC>[mError.
 Type: Alive
 Name: prnt
Alive function [TOP] references undefined [prnt].
\/
<ESC>[mError.
 Type: Match
Match[_____]Doesn't fit ']' at [____b].
\/
<ESC>[mError.
 Type: Comma
Comma[____b]Comma encountered in parenthesization which is not a call list.
\/
<ESC>[mError.
 Type: Funky
Funky key in expression (\ (g x) x) in function hh.
\/
<ESC>[mError.
 Type: Cycle
 Name: loop
Cycle detected on function [loop].
\/
=== the Prelude's names may not be redefined
--- argv
-i
--- stdin
K\a\b\b
K 1 2
--- stdout
1
--- stderr
<ESC>[mError.
 Type: Twice
 Name: K
Function [K] is already defined.
\/
=== a refused line adds none of its definitions
--- argv
-i
--- stdin
good\x\x, bad\x\nope x
good 1
--- stderr
<ESC>[mError.
 Type: Alive
 Name: nope
Alive function [bad] references undefined [nope].
\/
<ESC>[mError.
 Type: Alive
 Name: good
Alive function [TOP] references undefined [good].
\/
=== a definition a stopped evaluation was computing is computed afresh next time
--- argv
-i
--- stdin
ok\1+2, bad\ok+loop, loop\loop
bad
bad
ok
--- stdout
3
--- stderr
<ESC>[mError.
 Type: Cycle
 Name: loop
Cycle detected on function [loop].
\/
<ESC>[mError.
 Type: Cycle
 Name: loop
Cycle detected on function [loop].
\/
=== :quit ends the session, and nothing after it is read
--- argv
-i
--- stdin
1
:quit
2
--- stdout
1
=== with --explain a report shows the line it points at
--- argv
-i
--explain
--- stdin
double\x\x*2
dobule 2
double\y\y
(1,2)
--- stderr
<ESC>[mError.
 Type: Alive
 Name: dobule
Alive function [TOP] references undefined [dobule].
\/
<input>:2:1: [dobule] is used here, in the entry
dobule 2
^
Did you mean [double]?
note: A name is used that no definition defines, nor the Prelude or a builtin.
Redefined [double].
<ESC>[mError.
 Type: Comma
Comma[____b]Comma encountered in parenthesization which is not a call list.
\/
<input>:4:3: the comma
(1,2)
  ^
note: Inside parentheses a comma only separates the arguments of a call list such as f(a,b); a comma between definitions stands outside every bracket.
hint: The parentheses around the comma at 4:3 are no call list, which follows a name or a closing bracket with no blank between. If the comma was meant to end a definition, a '(' before it is never closed.
=== the session loads a file's definitions and does not run its entry
--- argv
-i
program.vn
--- program
#!/usr/bin/env vorn
main,
main\args\puts [the entry ran],
square\n\n*n,
cube\n\n*square(n)
--- stdin
cube 3
main
--- stdout
27
main
=== every definition of the file is checked, and the session opens with those that check
--- argv
-i
program.vn
--- program
main,
main\args\0,
broken\n\nope n,
user\n\broken n,
fine\n\n+1
--- stdin
fine 1
broken 1
--- stdout
2
--- stderr
<ESC>[mError.
 Type: Alive
 Name: nope
Alive function [broken] references undefined [nope].
\/
<ESC>[mError.
 Type: Alive
 Name: broken
Alive function [user] references undefined [broken].
\/
<ESC>[mError.
 Type: Alive
 Name: broken
Alive function [TOP] references undefined [broken].
\/
=== a file with only definitions is enough
--- argv
-i
program.vn
--- program
,square\n\n*n
--- stdin
square 12
--- stdout
144
=== a file that does not load still opens the session, empty
--- argv
-i
--explain
program.vn
--- program
main,
main\args\(1
--- stdin
1
--- stdout
1
--- stderr
<ESC>[mError.
 Type: Match
Match[____p]Right dangling parenthesis.
\/
program.vn:2:11: the bracket left open
main\args\(1
          ^
note: Every ( [ and { must be closed by the matching ) ] or }, the innermost first; a text literal [...] is a bracket too.
hint: The '(' at 2:11 is never closed: add a ')' where its group ends.
=== a file that cannot be read gives the start report
--- argv
-i
missing.vn
--- status
128
--- stderr
Error.
 Type: Start
 Name: "missing.vn"
Could not read program file.
\/
=== a session on a device that never ends gives the start report
--- argv
-i
/dev/zero
--- status
128
--- stderr
Error.
 Type: Start
 Name: "/dev/zero"
Could not read program file.
\/
=== :load of a device that never ends is refused, and the session goes on
--- argv
-i
--- stdin
:load /dev/zero
1+1
:reload
--- stdout
2
--- stderr
Could not read [/dev/zero]: it is larger than the largest program (256 MiB), or it never ends.
No file was loaded yet: :load FILE loads one.
=== a cycle in a definition of the file points into the file
--- argv
-i
--explain
program.vn
--- program
,
loop\loop+1
--- stdin
loop
--- stderr
<ESC>[mError.
 Type: Cycle
 Name: loop
Cycle detected on function [loop].
\/
program.vn:2:1: [loop] is defined here
loop\loop+1
^
note: A definition without parameters needed its own value while it was being worked out: it is computed once, so it cannot refer to itself.
=== -e gives the session its definitions, and standard input its lines
--- argv
-i
-e
,sq\x\x*x
--- stdin
sq 6
--- stdout
36
=== a file name may follow -- in a session
--- setup
printf ',inc\\x\\x+1' > -lib.vn
--- argv
-i
--
-lib.vn
--- stdin
inc 1
--- stdout
2
=== no fault ends the session, and what a line wrote before its fault comes out first
--- argv
-i
program.vn
--- program
main,
main\args\(puts [main writes]) + (getz 8)
--- stdin
getz 8
1+1
puts 5
strlen 12345
seq\a\b\b
seq (puts [written]) (getz 8)
main 0
3*3
--- stdout
2
[written]
[main writes]
9
--- stderr
<ESC>[mError.
 Type: Fault
 Name: getz
The builtin could not read or write memory at an address the program gave it.
\/
<ESC>[mError.
 Type: Fault
 Name: puts
The builtin could not read or write memory at an address the program gave it.
\/
<ESC>[mError.
 Type: Fault
 Name: strlen
The builtin could not read or write memory at an address the program gave it.
\/
<ESC>[mError.
 Type: Fault
 Name: getz
The builtin could not read or write memory at an address the program gave it.
\/
<ESC>[mError.
 Type: Fault
 Name: getz
The builtin could not read or write memory at an address the program gave it.
\/
=== a definition made earlier is replaced, and every caller sees the new one
--- argv
-i
--- stdin
sq\n\n*n
quad\n\sq(sq n)
sixteen\quad 2
quad 3
sixteen
sq\n\n+n
quad 3
sixteen
sq\a\b\a*b
sq 3 4
quad 3
--- stdout
81
16
12
8
12
(sq sq3)
--- stderr
Redefined [sq].
Redefined [sq].
=== a replaced definition called from a loop that runs as compiled code
--- argv
-i
--- stdin
step\n\n+1
count\n\i\(i=0) n (count (step n) (i-1))
count 0 1000
step\n\n+2
count 0 1000
--- stdout
1000
2000
--- stderr
Redefined [step].
=== builtins and the Prelude's names stay refused, and load still gives Z for a name that exists
--- argv
-i
--- stdin
mine\1
plus\a\b\a
K\a\b\b
[+]\a\b\a
load [mine, mine\2]
mine
--- stdout
Z
1
--- stderr
<ESC>[mError.
 Type: Built
Built in function [plus] cannot be re-defined.
\/
<ESC>[mError.
 Type: Twice
 Name: K
Function [K] is already defined.
\/
<ESC>[mError.
 Type: Twice
 Name: +
Function [+] is already defined.
\/
=== a definition added by load can be replaced by a line
--- argv
-i
--- stdin
load [0, lib\n\n+1]
lib 1
lib\n\n+10
lib 1
--- stdout
0
2
11
--- stderr
Redefined [lib].
=== brackets left open, a backslash or a comma at the end: the entry goes on on the next line
--- argv
-i
--- stdin
(1 +
 2)
add\a\b\
a+b
add 1,
add\a\b\a*b
[two
words]
add 20 22
--- stdout
3
add1
[twowords]
440
--- stderr
Redefined [add].
=== the commands
--- setup
printf '%s' ',sq\n\n*n, cube\n\n*sq(n)' > lib.vn
printf '%s' ',sq\n\n+n, bad\n\nope n' > lib2.vn
--- argv
-i
--- stdin
:defs
:load lib.vn
cube 3
:defs
:show cube
:show plus
:show B
:show nothing
:show
:doc strlen
:doc I
:doc nothing
:doc
:load lib2.vn
cube 3
:reload
:load
:load missing.vn
:time
:frobnicate
:quit
1
--- stdout
No definitions yet.
27
cube sq
cube\n\n*sq(n)
plus is a builtin: :doc plus describes it.
B\a\b\c\a b(c)    (Prelude)
strlen s
The number of bytes before the first zero byte. Takes a string; gives an integer. Z: anything
else.
I x = x: identity.
Prelude: I\a\a
18
--- stderr
Loaded [lib.vn]: 2 new, 0 replaced, 0 refused.
Nothing is defined as [nothing]; :defs lists your definitions.
Usage: :show NAME
No builtin or Prelude name is [nothing].
Usage: :doc NAME
<ESC>[mError.
 Type: Alive
 Name: nope
Alive function [bad] references undefined [nope].
\/
Loaded [lib2.vn]: 0 new, 1 replaced, 1 refused.
<ESC>[mError.
 Type: Alive
 Name: nope
Alive function [bad] references undefined [nope].
\/
Loaded [lib2.vn]: 0 new, 1 replaced, 1 refused.
Usage: :load FILE
Could not read [missing.vn].
Usage: :time EXPR
Unknown command :frobnicate; :help lists the commands.
=== :help lists the commands
--- argv
-i
--- stdin
:help
--- stdout
Commands:
  :help         this list
  :load FILE    add the file's definitions, replacing yours of the same names
  :reload       load the last file again (the one the session started on, or the last :load)
  :defs         the names you have defined
  :show NAME    the definition of NAME as it was written
  :doc NAME     a builtin's entry in the builtin reference, or a Prelude letter's meaning
  :time EXPR    the value of EXPR and the CPU time it took
  :profile EXPR the value of EXPR, then where its time went (as vorn --profile shows it)
  :quit         end the session (Ctrl-D on an empty line does too)
A line name\params\body defines name, again if you defined it before; any other line is
evaluated and its value shown. A line with a bracket left open, or ending in \ or a comma,
goes on on the next line. Ctrl-C interrupts an evaluation; Tab completes names.
Documentation: man vorn; language.md, builtins.md and cookbook.md in share/doc/vorn (or
docs/ in the source tree).
=== :reload loads the session's program again, with its changes
--- argv
-i
program.vn
--- program
,val\1
--- stdin
val
:reload
val
--- stdout
1
1
--- stderr
Loaded [program.vn]: 0 new, 1 replaced, 0 refused.
=== a replaced definition completed from a partial application at a place that has seen it before
--- argv
-i
--- stdin
sc\s\x\s*x
ap\f\x\f x
run\n\ap (sc n) 5
run 2
run 3
sc\s\x\s+x
run 2
--- stdout
10
15
7
--- stderr
Redefined [sc].
=== :doc of an operator shows its Prelude line, then the entry of the builtin it names
--- argv
-i
--- stdin
:doc +
--- stdout
Prelude: [+]\plus
plus a b
Addition, operator `+`. Also joins texts and blobs.
- Takes: two numbers; or two texts; or a text and a number (either order); or two blobs.
- Gives: the exact sum of two integers; a real when either argument is a real; the joined text;
  a text with the number written out in vorn's notation (an integer as its digits, so -5 is
  written `05`; a real as `%e`); the joined blob.
- Z: a name, list or function; a blob with anything but a blob; a text with a blob.
- Example: `[n=]+5` is `[n=5]`; `[]+(0-5)` is `[05]`; `(init [ab])+(init [cd])` is the blob
  `abcd`.
=== a partial application interned before its definition was replaced keeps the name it was made with
--- argv
-i
--- stdin
add\a\b\a+b
tern (add 1)
add\a\b\c\a+b+c
(tern (add 1)) 2
--- stdout
add1
(add1 2)
--- stderr
Redefined [add].
