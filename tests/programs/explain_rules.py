#!/usr/bin/env python3
"""The explain block's rules, one program each, run on a vorn binary twice: without --explain the
standard error must be exactly the report (the block adds nothing there), and with it the report
followed by exactly the expected block. Usage: explain_rules.py VORN [VORN ...] (every binary
must pass the whole table); --print VORN shows what a binary gives now, as rows to check.

A row: name, program bytes, the expected status, the expected stdout, the report (stderr without
--explain), the block that follows it with --explain, and optionally the command line in place of
the program file ("{dir}" stands for the case's scratch folder).
"""
import os
import subprocess
import sys
import tempfile

ESC = "\x1b[m"

ROWS = [
    ('a closing bracket with nothing open', b'main,\nmain\\args\\1)\n', 128, b'',
     ESC + 'Error.\n Type: Match\nMatch[____q]Left dangling parenthesis.\n\\/\n',
     'program.vn:2:12: the closing bracket\n'
     'main\\args\\1)\n'
     '           ^\n'
     'note: Every ( [ and { must be closed by the matching ) ] or }, the innermost first; a text literal [...] is a bracket too.\n'
     "hint: The ')' at 2:12 closes nothing: no '(' is open before it. Remove it, or add the '(' where its group starts.\n"),
    ('a bracket never closed', b'main,\nmain\\args\\(1\n', 128, b'',
     ESC + 'Error.\n Type: Match\nMatch[____p]Right dangling parenthesis.\n\\/\n',
     'program.vn:2:11: the bracket left open\n'
     'main\\args\\(1\n'
     '          ^\n'
     'note: Every ( [ and { must be closed by the matching ) ] or }, the innermost first; a text literal [...] is a bracket too.\n'
     "hint: The '(' at 2:11 is never closed: add a ')' where its group ends.\n"),
    ('a closing bracket of the wrong kind', b'main,\nmain\\args\\{1\n+2)\n', 128, b'',
     ESC + "Error.\n Type: Match\nMatch[____p]Doesn't fit ')' at [____t].\n\\/\n",
     'program.vn:2:11: the opening bracket\n'
     'main\\args\\{1\n'
     '          ^\n'
     'program.vn:3:3: the closing bracket\n'
     '+2)\n'
     '  ^\n'
     'note: Every ( [ and { must be closed by the matching ) ] or }, the innermost first; a text literal [...] is a bracket too.\n'
     "hint: The '{' at 2:11 is closed by a ')', which closes another kind: a '}' is missing before it, or the ')' has no '(' of its own.\n"),
    ('a comma in parentheses that are no call list', b'main,\nmain\\args\\(1,2)\n', 128, b'',
     ESC + 'Error.\n Type: Comma\nComma[____r]Comma encountered in parenthesization which is not a call list.\n\\/\n',
     'program.vn:2:13: the comma\n'
     'main\\args\\(1,2)\n'
     '            ^\n'
     'note: Inside parentheses a comma only separates the arguments of a call list such as f(a,b); a comma between definitions stands outside every bracket.\n'
     "hint: The parentheses around the comma at 2:13 are no call list, which follows a name or a closing bracket with no blank between. If the comma was meant to end a definition, a '(' before it is never closed.\n"),
    ('a missing comma between two definitions', b'main,\nmain\\args\\inc 1\ninc\\x\\x+1\n', 128, b'',
     ESC + 'Error.\n Type: Funky\nFunky key in expression (\\ (inc inc1) (\\x +x1)) in function main.\n\\/\n',
     'program.vn:2:1: [main] is defined here\n'
     'main\\args\\inc 1\n'
     '^\n'
     'note: Only a name can stand before a backslash (a parameter) or before { (a local binding).\n'
     'hint: Line 3 starts the definition [inc], but no comma ends the definition before it, so both read as one: put a comma at the end of the line before.\n'),
    ('a file without an entry line', b'inc\\x\\x+1,\nmain\\args\\inc 1\n', 128, b'',
     ESC + 'Error.\n Type: Range\n Name: (\\x (+x 1))\nThe program must return an integer. Instead we encountered:\n(\\x (+x 1))\n\\/\n',
     "note: The program's result is its exit status, so it must be an integer; this value is something else.\n"
     'note: This value is a function waiting for 1 argument (a lambda).\n'
     "hint: The text before the first comma is the program's entry, but here it is the definition [inc]: start the file with an entry line, the name of the definition to run and a comma (main, for a definition main\\args\\...).\n"),
    ('a name with digits in it', b'main,\nmain\\args\\sq2 3,\nsq2\\x\\x*x\n', 128, b'',
     ESC + 'Error.\n Type: Alive\n Name: sq\nAlive function [main] references undefined [sq].\n\\/\n',
     'program.vn:2:11: [sq] is used here, in [main]\n'
     'main\\args\\sq2 3,\n'
     '          ^\n'
     'note: A name is used that no definition defines, nor the Prelude or a builtin.\n'
     'hint: [sq2] at 2:11 reads as [sq] followed by a number: a name holds only lowercase letters and underscores, so spell the digits out or drop them.\n'),
    ('carriage returns', b'main,\r\nmain\\args\\5\r\n', 128, b'',
     ESC + 'Error.\n Type: Alive\n Name: main\nAlive function [TOP] references undefined [main].\n\\/\n',
     'program.vn:1:1: [main] is used here, in the entry\n'
     'main,\n'
     '^\n'
     'note: A name is used that no definition defines, nor the Prelude or a builtin.\n'
     'hint: The file has carriage returns (CR LF line ends, the first at 1:6): a carriage return is an ordinary character here, part of the name or number before it. Save the file with LF line ends (dos2unix does it).\n'),
    ('a negative literal', b'main,\nmain\\args\\-5\n', 128, b'',
     ESC + 'Error.\n Type: Alive\n Name: }\nAlive function [main] references undefined [}].\n\\/\n',
     'program.vn:2:1: [main] is defined here\n'
     'main\\args\\-5\n'
     '^\n'
     'note: A name is used that no definition defines, nor the Prelude or a builtin.\n'
     'hint: There is no negative literal: -5 at 2:11 is a minus without its left operand. Write ~5 (the negation) or 0-5.\n'),
    ('a real literal', b'main,\nmain\\args\\1.5\n', 128, b'',
     ESC + 'Error.\n Type: Range\n Name: VH0\nThe program must return an integer. Instead we encountered:\nVH0\n\\/\n',
     "note: The program's result is its exit status, so it must be an integer; this value is something else.\n"
     'note: This value is a pair of H and an integer.\n'
     'hint: There is no real literal: 1.5 at 2:11 reads as 1 . 5, which applies 5 to 1. Write real [1.5].\n'),
    ('an empty program', b'\n', 128, b'',
     ESC + 'Error.\n Type: Alive\n Name: }\nAlive function [TOP] references undefined [}].\n\\/\n',
     'note: A name is used that no definition defines, nor the Prelude or a builtin.\n'
     'hint: The program is empty: write its entry, then its definitions, all separated by commas (main, then main\\args\\0 on the next line is the smallest whole program).\n'),
    ('a text result', b'main,\nmain\\args\\[a]\n', 128, b'',
     ESC + 'Error.\n Type: Range\n Name: 97\nThe program must return an integer. Instead we encountered:\n97\n\\/\n',
     "note: The program's result is its exit status, so it must be an integer; this value is something else.\n"
     'note: This value is a text of 1 element, [a].\n'),
    ('a real result, in full precision', b'main,\nmain\\args\\real [0.1]\n', 128, b'',
     ESC + 'Error.\n Type: Range\n Name: ()\nThe program must return an integer. Instead we encountered:\n()\n\\/\n',
     "note: The program's result is its exit status, so it must be an integer; this value is something else.\n"
     'note: This value is a real, 0.10000000000000001 in full precision.\n'),
    ('a blob result', b'main,\nmain\\args\\init [abc]\n', 128, b'',
     ESC + 'Error.\n Type: Range\n Name: ()\nThe program must return an integer. Instead we encountered:\n()\n\\/\n',
     "note: The program's result is its exit status, so it must be an integer; this value is something else.\n"
     'note: This value is a blob of 3 bytes.\n'),
    ('a truth value result', b'main,\nmain\\args\\1=2\n', 128, b'',
     ESC + 'Error.\n Type: Range\n Name: H\nThe program must return an integer. Instead we encountered:\nH\n\\/\n',
     "note: The program's result is its exit status, so it must be an integer; this value is something else.\n"
     'note: This value is H (false).\n'),
    ('a function still waiting', b'main,\nmain\\args\\add 1,\nadd\\x\\y\\x+y\n', 128, b'',
     ESC + 'Error.\n Type: Range\n Name: (add 1)\nThe program must return an integer. Instead we encountered:\n(add 1)\n\\/\n',
     "note: The program's result is its exit status, so it must be an integer; this value is something else.\n"
     'note: This value is a function waiting for 1 argument ([add] given 1 argument).\n'),
    ('a list', b'main,\nmain\\args\\J 1 (J 2 (J 3 K))\n', 128, b'',
     ESC + 'Error.\n Type: Range\n Name: (J1 (J2 (J3 K)))\nThe program must return an integer. Instead we encountered:\n(J1 (J2 (J3 K)))\n\\/\n',
     "note: The program's result is its exit status, so it must be an integer; this value is something else.\n"
     'note: This value is a list of 3 elements.\n'),
    ('a pair of pairs', b'main,\nmain\\args\\V (V 1 2) (V 3 4)\n', 128, b'',
     ESC + 'Error.\n Type: Range\n Name: (V (V1 2) (V3 4))\nThe program must return an integer. Instead we encountered:\n(V (V1 2) (V3 4))\n\\/\n',
     "note: The program's result is its exit status, so it must be an integer; this value is something else.\n"
     'note: This value is a pair of a pair and a pair.\n'),
    ('a Z in the result and where it came from', b'main,\nmain\\args\\V 1 (half [ten]),\nhalf\\n\\n/2\n', 128, b'',
     ESC + 'Error.\n Type: Range\n Name: (V1 Z)\nThe program must return an integer. Instead we encountered:\n(V1 Z)\n\\/\n',
     "note: The program's result is its exit status, so it must be an integer; this value is something else.\n"
     'note: This value is a pair of an integer and Z.\n'
     'note: The Z came first from [over], given a text and an integer, in [half]: it gives Z for arguments whose kind or value it does not take.\n'
     'program.vn:3:9: [over] gave Z here, in [half]\n'
     'half\\n\\n/2\n'
     '        ^\n'),
    ('a Z written in the program', b'main,\nmain\\args\\Z\n', 128, b'',
     ESC + 'Error.\n Type: Range\n Name: Z\nThe program must return an integer. Instead we encountered:\nZ\n\\/\n',
     "note: The program's result is its exit status, so it must be an integer; this value is something else.\n"
     'note: This value is Z (what a builtin gives for arguments of the wrong kind).\n'
     'note: No builtin made this Z from its arguments: it is written in the program, or made without one (by a combinator, or by an empty blob applied as a function).\n'),
    ('puts given Z: the silent run warns', b'main,main\\a\\x{puts (init ([]+sq 3))}0,sq\\n\\n*n', 0, b'',
     '',
     'warning: [puts] was given Z, so it wrote nothing.\n'
     'note: The Z came first from [plus], given a text and a function waiting for 1 argument ([sq]), in [main]: it gives Z for arguments whose kind or value it does not take.\n'
     'program.vn:1:29: [plus] gave Z here, in [main]\n'
     'main,main\\a\\x{puts (init ([]+sq 3))}0,sq\\n\\n*n\n'
     '                            ^\n'),
    ('fwrite given Z after output', b'main,\nmain\\args\\ok{puts (init [hello])}gone{fwrite (plus (init [x]) [y]) 1 1 stdout}0\n', 0, b'hello\n',
     '',
     'warning: [fwrite] was given Z, so it wrote nothing.\n'
     'note: The Z came first from [plus], given a blob and a text, in [main]: it gives Z for arguments whose kind or value it does not take.\n'
     'program.vn:2:47: [plus] gave Z here, in [main]\n'
     'main\\args\\ok{puts (init [hello])}gone{fwrite (plus (init [x]) [y]) 1 1 stdout}0\n'
     '                                              ^\n'),
    ('no such program file', b'', 128, b'',
     'Error.\n Type: Start\n Name: "nothing-here.vn"\nCould not read program file.\n\\/\n',
     'note: vorn could not open the program file, so nothing of it was read.\n'
     'hint: There is no file of that name (check the path, and the folder vorn runs in).\n',
     ['nothing-here.vn']),
    ('the program file is a directory', b'', 128, b'',
     'Error.\n Type: Start\n Name: "."\nCould not read program file.\n\\/\n',
     'note: vorn could not open the program file, so nothing of it was read.\n'
     'hint: That is a directory, not a program file.\n',
     ['.']),
    ('a run ended by exit warns as well', b'main,\nmain\\a\\x{puts (init ([]+sq 3))}exit 3,\nsq\\n\\n*n\n', 3, b'',
     '',
     'warning: [puts] was given Z, so it wrote nothing.\n'
     'note: The Z came first from [plus], given a text and a function waiting for 1 argument ([sq]), in [main]: it gives Z for arguments whose kind or value it does not take.\n'
     'program.vn:2:24: [plus] gave Z here, in [main]\n'
     'main\\a\\x{puts (init ([]+sq 3))}exit 3,\n'
     '                       ^\n'),
    ('a division by zero in compiled code is recorded too', b'main,\nmain\\a\\V 1 (half 0),\nhalf\\n\\n/0\n', 128, b'',
     ESC + 'Error.\n Type: Range\n Name: (V1 Z)\nThe program must return an integer. Instead we encountered:\n(V1 Z)\n\\/\n',
     "note: The program's result is its exit status, so it must be an integer; this value is something else.\n"
     'note: This value is a pair of an integer and Z.\n'
     'note: The Z came first from [over], given an integer and an integer, in [half]: it gives Z for arguments whose kind or value it does not take.\n'
     'program.vn:3:9: [over] gave Z here, in [half]\n'
     'half\\n\\n/0\n'
     '        ^\n'),

]


def run(binary, row, explain, scratch):
    name, program, status, stdout, report, block = row[:6]
    argv = row[6] if len(row) > 6 else None
    path = os.path.join(scratch, "program.vn")
    with open(path, "wb") as f:
        f.write(program)
    options = ["--explain"] if explain else []
    if argv is None:
        command = [binary] + options + ["program.vn"]
    else:
        command = [binary] + options + [a.replace("{dir}", scratch) for a in argv]
    done = subprocess.run(command, cwd=scratch, stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
    return done.returncode, done.stdout, done.stderr.decode("latin-1")


def check(binary):
    failed = 0
    for row in ROWS:
        name, program, status, stdout, report, block = row[:6]
        for explain in (False, True):
            with tempfile.TemporaryDirectory(prefix="vorn-explain-") as scratch:
                got = run(binary, row, explain, scratch)
            want = (status, stdout, report + (block if explain else ""))
            if got != want:
                failed += 1
                print("FAIL %s (%s, %s)" % (name, os.path.basename(binary),
                                            "--explain" if explain else "plain"))
                print("  got      %r" % (got,))
                print("  expected %r" % (want,))
    print("%s: %d rows, %d failed" % (binary, len(ROWS), failed))
    return failed


def show(binary):
    for row in ROWS:
        with tempfile.TemporaryDirectory(prefix="vorn-explain-") as scratch:
            plain = run(binary, row, False, scratch)
            explained = run(binary, row, True, scratch)
        print("=== %s: status %d stdout %r" % (row[0], plain[0], plain[1]))
        print("report: %r" % plain[2])
        if explained[2].startswith(plain[2]):
            print("block: %r" % explained[2][len(plain[2]):])
        else:
            print("DIFFERENT REPORT: %r" % explained[2])


def main():
    if sys.argv[1] == "--print":
        show(os.path.abspath(sys.argv[2]))
        return 0
    failed = sum(check(os.path.abspath(b)) for b in sys.argv[1:])
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
