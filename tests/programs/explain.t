=== a closing bracket with nothing open
--- options
--explain
--- program
main,
main\args\1)
--- status
128
--- stderr
<ESC>[mError.
 Type: Match
Match[____q]Left dangling parenthesis.
\/
program.vn:2:12: the closing bracket
main\args\1)
           ^
note: Every ( [ and { must be closed by the matching ) ] or }, the innermost first; a text literal [...] is a bracket too.
hint: The ')' at 2:12 closes nothing: no '(' is open before it. Remove it, or add the '(' where its group starts.
=== a bracket left open
--- options
--explain
--- program
main,
main\args\(1
--- status
128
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
=== a closing bracket of the wrong kind: both brackets are shown
--- options
--explain
--- program
main,
main\args\{1
+2)
--- status
128
--- stderr
<ESC>[mError.
 Type: Match
Match[____p]Doesn't fit ')' at [____t].
\/
program.vn:2:11: the opening bracket
main\args\{1
          ^
program.vn:3:3: the closing bracket
+2)
  ^
note: Every ( [ and { must be closed by the matching ) ] or }, the innermost first; a text literal [...] is a bracket too.
hint: The '{' at 2:11 is closed by a ')', which closes another kind: a '}' is missing before it, or the ')' has no '(' of its own.
=== a comma in a parenthesis that is no call list
--- options
--explain
--- program
main,
main\args\(1,2)
--- status
128
--- stderr
<ESC>[mError.
 Type: Comma
Comma[____r]Comma encountered in parenthesization which is not a call list.
\/
program.vn:2:13: the comma
main\args\(1,2)
            ^
note: Inside parentheses a comma only separates the arguments of a call list such as f(a,b); a comma between definitions stands outside every bracket.
hint: The parentheses around the comma at 2:13 are no call list, which follows a name or a closing bracket with no blank between. If the comma was meant to end a definition, a '(' before it is never closed.
=== a builtin defined again: the definition, found through the normalised text
--- options
--explain
--- program
main,
main\args\1,

  plus\a\a
--- status
128
--- stderr
<ESC>[mError.
 Type: Built
Built in function [plus] cannot be re-defined.
\/
program.vn:4:3: the definition
  plus\a\a
  ^
note: This name belongs to a builtin, which cannot be defined again: pick another name.
=== a single lowercase letter defined
--- options
--explain
--- program
main,
main\args\1,   x\2
--- status
128
--- stderr
<ESC>[mError.
 Type: Lower
Single lowercase letters (x) cannot be defined as global variables.
\/
program.vn:2:16: the definition
main\args\1,   x\2
               ^
note: A single lowercase letter is always a parameter or a local name: give the definition a name of two letters or more.
=== a malformed binder in a definition
--- options
--explain
--- program
main,
main\args\hh 1,
hh\(g x)\x
--- status
128
--- stderr
<ESC>[mError.
 Type: Funky
Funky key in expression (\ (g x) x) in function hh.
\/
program.vn:3:1: [hh] is defined here
hh\(g x)\x
^
note: Only a name can stand before a backslash (a parameter) or before { (a local binding).
=== a malformed binder in the entry
--- options
--explain
--- program

  (g x)\1
--- status
128
--- stderr
<ESC>[mError.
 Type: Funky
Funky key in expression (\ (g x) 1).
\/
program.vn:2:3: the entry starts here
  (g x)\1
  ^
note: Only a name can stand before a backslash (a parameter) or before { (a local binding).
=== too many local names
--- options
--explain
--- program
main,
main\args\hh 1,
hh\a\(b\c\d\e\f\g\h\i\j\k\l\m\n\o\p\q\r\s\t\u\v\w\x\y\z\aa\bb\a)
--- status
128
--- stderr
<ESC>[mError.
 Type: Place
 Name: hh
Place error in function hh.
\/
program.vn:3:1: [hh] is defined here
hh\a\(b\c\d\e\f\g\h\i\j\k\l\m\n\o\p\q\r\s\t\u\v\w\x\y\z\aa\bb\a)
^
note: A definition may use at most 26 different local names (a to z).
=== too many parameters
--- options
--explain
--- program
main,
main\args\hh 1 2 3 4 5 6 7 8 9 10 11,
hh\a\b\c\d\e\f\g\i\j\k\l\a
--- status
128
--- stderr
<ESC>[mError.
 Type: Arity
 Name: hh
Arity of function hh may not exceed ten.
\/
program.vn:3:1: [hh] is defined here
hh\a\b\c\d\e\f\g\i\j\k\l\a
^
note: A definition takes at most ten parameters: pass a pair or a list for the rest.
=== a missing name: where it is used, and the names spelt like it
--- options
--explain
--- program
main,
main\args\strln(getw args)
--- status
128
--- stderr
<ESC>[mError.
 Type: Alive
 Name: strln
Alive function [main] references undefined [strln].
\/
program.vn:2:11: [strln] is used here, in [main]
main\args\strln(getw args)
          ^
Did you mean [strlen]?
note: A name is used that no definition defines, nor the Prelude or a builtin.
=== a missing name in the last of two definitions of one name
--- options
--explain
--- program
main,
main\args\hh 1,
hh\x\x,
hh\x\wrte x
--- status
128
--- stderr
<ESC>[mError.
 Type: Alive
 Name: wrte
Alive function [hh] references undefined [wrte].
\/
program.vn:4:6: [wrte] is used here, in [hh]
hh\x\wrte x
     ^
Did you mean [write]?
note: A name is used that no definition defines, nor the Prelude or a builtin.
=== a missing name inside a word or a text is not its use
--- options
--explain
--- program
main,
main\args\zz,
zz\[fuzz] fuzzy fuzz
--- status
128
--- stderr
<ESC>[mError.
 Type: Alive
 Name: fuzz
Alive function [zz] references undefined [fuzz].
\/
program.vn:3:17: [fuzz] is used here, in [zz]
zz\[fuzz] fuzzy fuzz
                ^
note: A name is used that no definition defines, nor the Prelude or a builtin.
=== a letter no parameter binds
--- options
--explain
--- program
main,
main\args\hh 1,
hh\x\y
--- status
128
--- stderr
<ESC>[mError.
 Type: Alive
 Name: y
Alive function [hh] references undefined [y].
\/
program.vn:3:6: [y] is used here, in [hh]
hh\x\y
     ^
note: A name is used that no definition defines, nor the Prelude or a builtin.
=== a tab before the caret is widened
--- options
--explain
--- program
main,
main\args\K [	x] prnt
--- status
128
--- stderr
<ESC>[mError.
 Type: Alive
 Name: prnt
Alive function [main] references undefined [prnt].
\/
program.vn:2:18: [prnt] is used here, in [main]
main\args\K [   x] prnt
                   ^
note: A name is used that no definition defines, nor the Prelude or a builtin.
=== a cycle: the definition
--- options
--explain
--- program
main,
main\args\loop,
loop\loop+1
--- status
128
--- stderr
<ESC>[mError.
 Type: Cycle
 Name: loop
Cycle detected on function [loop].
\/
program.vn:3:1: [loop] is defined here
loop\loop+1
^
note: A definition without parameters needed its own value while it was being worked out: it is computed once, so it cannot refer to itself.
=== a non-integer result points nowhere
--- options
--explain
--- program
main,
main\args\[text]
--- status
128
--- stderr
<ESC>[mError.
 Type: Range
 Name: 116101120116
The program must return an integer. Instead we encountered:
116101120116
\/
note: The program's result is its exit status, so it must be an integer; this value is something else.
note: This value is a text of 4 elements, [text].
=== a #! line: line numbers count from the top of the file
--- options
--explain
--- program
#!/usr/bin/env vorn
main,
main\args\(1]
--- status
128
--- stderr
<ESC>[mError.
 Type: Match
Match[____9]Doesn't fit ']' at [____B].
\/
program.vn:3:11: the opening bracket
main\args\(1]
          ^
program.vn:3:13: the closing bracket
main\args\(1]
            ^
note: Every ( [ and { must be closed by the matching ) ] or }, the innermost first; a text literal [...] is a bracket too.
hint: The '(' at 3:11 is closed by a ']', which closes another kind: a ')' is missing before it, or the ']' has no '[' of its own.
=== a program given with -e is named <-e>
--- argv
--explain
-e
a\strln 1
--- status
128
--- stderr
<ESC>[mError.
 Type: Alive
 Name: strln
Alive function [TOP] references undefined [strln].
\/
<-e>:1:3: [strln] is used here, in the entry
a\strln 1
  ^
Did you mean [strlen]?
note: A name is used that no definition defines, nor the Prelude or a builtin.
=== a program read from standard input is named <stdin>
--- argv
--explain
-
--- stdin
main,
main\args\prnt 1
--- status
128
--- stderr
<ESC>[mError.
 Type: Alive
 Name: prnt
Alive function [main] references undefined [prnt].
\/
<stdin>:2:11: [prnt] is used here, in [main]
main\args\prnt 1
          ^
note: A name is used that no definition defines, nor the Prelude or a builtin.
=== the source line is shown in the display form, one column per byte
--- options
--explain
--- setup
printf 'main,\nmain\\args\\[\303\251] prnt\n' > program.vn
--- status
128
--- stderr
<ESC>[mError.
 Type: Alive
 Name: prnt
Alive function [main] references undefined [prnt].
\/
program.vn:2:16: [prnt] is used here, in [main]
main\args\[<ESC>[31mC)<ESC>[m] prnt
               ^
note: A name is used that no definition defines, nor the Prelude or a builtin.
=== --explain goes with --check
--- options
--check
--explain
--- program
main,
main\args\(1,2)
--- status
128
--- stderr
<ESC>[mError.
 Type: Comma
Comma[____r]Comma encountered in parenthesization which is not a call list.
\/
program.vn:2:13: the comma
main\args\(1,2)
            ^
note: Inside parentheses a comma only separates the arguments of a call list such as f(a,b); a comma between definitions stands outside every bracket.
hint: The parentheses around the comma at 2:13 are no call list, which follows a name or a closing bracket with no blank between. If the comma was meant to end a definition, a '(' before it is never closed.
=== the first Z is the one named: a later Z from another builtin does not take its place
--- options
--explain
--- program
main,
main\a\([a]/2)+(1/0)
--- status
128
--- stderr
<ESC>[mError.
 Type: Range
 Name: Z
The program must return an integer. Instead we encountered:
Z
\/
note: The program's result is its exit status, so it must be an integer; this value is something else.
note: This value is Z (what a builtin gives for arguments of the wrong kind).
note: The Z came first from [over], given a text and an integer, in [main]: it gives Z for arguments whose kind or value it does not take.
program.vn:2:12: [over] gave Z here, in [main]
main\a\([a]/2)+(1/0)
           ^
=== a minus after a blank, between two operands, is subtraction: no hint about negative literals
--- options
--explain
--- program
main,
main\a\a -5+strlen()
--- status
128
--- stderr
<ESC>[mError.
 Type: Alive
 Name: }
Alive function [main] references undefined [}].
\/
program.vn:2:1: [main] is defined here
main\a\a -5+strlen()
^
note: A name is used that no definition defines, nor the Prelude or a builtin.
hint: [}] is the empty operand: an operator without one of its operands, or a call with nothing between its parentheses such as h(). Give it a value.
