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
=== a truth expression of builtins applied to its two choices, with & and |
--- program
main,main\a\count 1 40 0,count\i\last\acc\(last<i) acc (count (i+1) last (((i%2=0)&(i>10)|i%7=0) (acc+1) acc))
--- status
16
=== a truth value a definition returns, applied to two choices and to more
--- program
main,main\a\(pick 3 K 5 6)+(both (even 4) (even 6) 10 20)+(both (even 4) (even 5) 30 40)+(both (even 4) (even 6) (plus 1) 0 50),pick\n\t\t,both\x\y\x&y,even\n\n%2=0
--- status
106
=== a definition returning a function, applied to more arguments than its parameters
--- program
main,main\a\(adder 3 4)+(twice (adder 10) 1)+(compose (adder 1) (adder 2) 3),adder\n\x\x+n,twice\f\x\f(f x),compose\f\g\x\f (g x)
--- status
34
=== a call given more arguments hands back a lazy term that takes them: effects in the machine's order
--- program
main,main\a\(later 1 (say 2))+(later 3 (say 4)),later\n\C K (say n),say\n\x{putchar (48+n)}n
--- status
6
--- stdout
24
--- end
=== the Prelude's B, C and S given values at run time, passed to a definition that applies them
--- program
main,main\a\sum (map (B (plus 1) (mult 3)) (range 0 5)) 0+(sum (map (C dash 1) (range 0 5)) 0)+(sum (map (S plus (mult 2)) (range 0 5)) 0),range\l\h\(l<h) (J l (range (l+1) h)) K,map\f\l\l K (h\t\J (f h) (map f t)),sum\l\a\l a (h\t\sum t (a+h))
--- status
70
=== a parameterless definition used with arguments: a value, a memoised one and an operator
--- program
main,main\a\(inc 5)+(addtwo 5)+(op 3 4)+(op 3 4),inc\plus 1,addtwo\(x\y\x+y) 2,op\x{putchar 42}mult
--- status
37
--- stdout
*
--- end
=== data applied at run time: a number taken apart, a text's last element taken by G, and texts that join rather than apply
--- program
main,main\a\(x{6}x 0 (s\m\m))+(t{[abc]}p l{t G}rank p)*10+(t{[ab]}u{[cd]}rank (t u))*100+(rank ([] (lisp 12)))*1000
--- status
13
=== a definition whose value is applied to more arguments, with a letter of the caller among them
--- program
main,main\a\n{6}(scale 3 (offset 4) 5)+(scale 2 (offset n) 1),scale\k\f\x\f (k*x),offset\d\x\x+d
--- status
27
=== a lambda of several parameters given all its arguments at once, and a binding whose body is a function given arguments
--- program
main,main\a\((x\y\x*10+y) 3 4)+((x\y\z\x*100+y*10+z) 1 2 (x{5}x))+((x{5}(y\x+y)) 2)+((x{K}x) 7 8)+((s\x{putchar s}(y\y)) 65 (putchar 66))
--- status
239
--- stdout
AB
--- end
=== a parameterless definition evaluated once as compiled code: its effects once, a lambda value memoised, a cycle reported
--- program
main,main\a\(table+table+(twice 4)+(twice 5))%256,table\x{putchar 84}sum (range 0 10) 0,twice\y{putchar 87}(x\x*2),range\l\h\(l<h) (J l (range (l+1) h)) K,sum\l\a\l a (h\t\sum t (a+h))
--- status
108
--- stdout
TW
--- end
=== a lambda given more arguments than it binds, one of them reading a letter of the same name around it
--- program
main,main\a\(fa 1 7)+(fb 2 8),fa\c\a\((a\K) 1) a 0,fb\c\v\(v{0}(((v\plus) 1) 5 v))
--- status
12
=== a parameterless definition that names a builtin, given fewer arguments than the builtin takes, as many, and more
--- program
main,main\a\(rank (lisp (mc 5)))+(K mc 0 0 6)+(mc 1 2)+((op 4) 5)+(op 2 3),mc\plus,op\x{putchar 42}mult
--- status
40
--- stdout
*
--- end
=== a lambda value that shares its binder with a closure the code makes, its body the letter it binds, is no closure of that template
--- program
main,main\a\fd 3 0,fc\w\x\(w<1) (e\x) (fd (w-1) 0),fd\g\l\(g<1) 0 (fc (g-1) (pick (g-1) K (B I (e\e)) 0 07)),pick\f\c\g\h\x\c g h x,H\a\b\b
--- status
128
--- stderr
<ESC>[mError.
 Type: Range
 Name: (\e 07)
The program must return an integer. Instead we encountered:
(\e 07)
\/
