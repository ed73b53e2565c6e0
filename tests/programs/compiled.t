=== a Test instruction whose comparison gives Z hands the conditional to the machine with its own branches
--- program
main,main\a\fn 1 (x\x),fn\n\f\plus n ((less n f) 5 6)
--- status
128
--- stderr
<ESC>[mError.
 Type: Range
 Name: Z
The program must return an integer. Instead we encountered:
Z
\/
=== a repeated parameter name binds the last argument
--- program
main,main\a\(pick 1 2)*10+(pickthree 1 2 3),pick\x\x\x,pickthree\x\y\x\x+y
--- status
25
=== a lazy letter rewritten in place builds a fresh Pair wherever the machine does
--- program
main,main\a\ident 4,ident\x\(raws (T x (J 1)) (T x (J 1))) 1 2
--- status
2
=== a lazy letter that picks a closed argument gives that very Cell
--- program
main,main\a\ident 4,ident\x\(raws (K (J 1 2) x) (K (J 1 2) x)) 1 2
--- status
1
=== a lazy letter whose rewrite would be a closed value is left to the machine, which builds it afresh
--- program
main,main\a\ident 4,ident\x\(raws (V H K B) (V H K B)) 1 2
--- status
2
=== both halves of a V pair are the Cells the pair holds
--- program
main,main\a\both (J 5 6) 7,both\p\q\a b{V p q}(raws a p) (raws b q 3 4) 5
--- status
3
=== a truth operator on a value that is no truth value goes to the machine as it stands
--- program
main,main\a\(!5) 1 2
--- status
2
=== truth values combined and passed on
--- program
main,main\a\go 0 0,go\n\acc\(n=12) acc (go (n+1) (acc*2+(keep (n%2=0|n%3=0) (!(n<6)&n<10)))),keep\p\q\(p&!q|q&!p) 1 0
--- status
130
=== a closure returned from a definition shows its captured value in place
--- program
main,main\a\mk 5,mk\n\seq 0 (x\y\x+y+n),seq\a\b\b
--- status
128
--- stderr
<ESC>[mError.
 Type: Range
 Name: (\x (\y (+ (+x y) 5)))
The program must return an integer. Instead we encountered:
(\x (\y (+ (+x y) 5)))
\/
=== a closure made in a loop and applied elsewhere sees its own captured values
--- program
main,main\a\sum (map (n\x\x*n) 6) 0,map\f\k\(k=0) K (J (f k 2) (map f (k-1))),sum\l\acc\l acc (h\t\sum t (acc+h))
--- status
42
=== a closure capturing the same value twice holds one Cell at both places
--- program
main,main\a\(twin (J 1 2)) 1 2,twin\p\(x\x p p) (a\b\raws a b)
--- status
1
=== a lambda over-applied evaluates its own body before the extra argument
--- program
main,main\a\go 3,go\n\(x\seq (puts (init [a])) (y\y+x+n)) 1 2,seq\a\b\b
--- status
6
--- stdout
a
=== a partial application of a builtin and of a definition completed through a letter
--- program
main,main\a\(app (plus 40) 2)+(app (addthree 1 1) 1),app\f\x\f x,addthree\a\b\c\a+b+c
--- status
45
=== a lazy partial application made by rewriting is a value when nothing waits
--- program
main,main\a\swap (V 2 9) 0,swap\p\z\(p (C V)) K
--- status
9
=== operands read in place that are no small integers (numbers past a word, texts) go the builtin's own way
--- program
main,main\a\(fn 1 2)+(fn 100000000000000000000 3)+((gn 99999999999999999999 1)-99999999999999999990)+(rank (gn [ab] [c]))+((gn 1152921504606846975 1)-1152921504606846970)+(fn 2 1152921504606846976)+(fn 1152921504606846976 50),
fn\x\y\(x<y) (x+1) (y*2),
gn\x\y\x+y
--- status
130
=== one place applying partial applications of changing heads: builtins with and without small integers, a definition
--- program
main,main\a\(total 0 0 12 0)+(total 1 0 12 0)-(total 2 0 3 0)+(rank (twice (plus [ab]) [c])),
total\m\k\n\acc\(k<n) (total m (k+1) n (f{pick m k}acc+(f k))) acc,
pick\m\k\(k%3=0) (plus m) ((k%3=1) (scale 2) (dash 100000000000000000000)),
scale\s\x\s*x,
twice\g\x\g (g x)
--- status
79
=== a lambda of the program's own text that matches a closure's template with a term where the captured letter stands is no closure
--- program
main,
main\z\(plus (lp 7) 0),
lp\m\appn ((m\w\j\(lisp 0)) 0 0) (j\m) 0,
appn\g\n\x\g x
--- status
128
--- stderr
<ESC>[mError.
 Type: Range
 Name: 4848
The program must return an integer. Instead we encountered:
4848
\/
