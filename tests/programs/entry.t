=== a path that does not exist gives the start report
--- setup
rm -f program.vn
--- program
--- status
128
--- stderr
Error.
 Type: Start
 Name: "program.vn"
Could not read program file.
\/
=== a directory opens but cannot be read
--- setup
rm -f program.vn && mkdir program.vn
--- program
--- status
128
--- stderr
Error.
 Type: Start
 Name: "program.vn"
Could not read program file.
\/
=== a device that never ends is too large to be a program: the start report
--- path
/dev/zero
--- program
--- status
128
--- stderr
Error.
 Type: Start
 Name: "/dev/zero"
Could not read program file.
\/
=== with --explain, the reason a device that never ends is not read
--- options
--explain
--- path
/dev/zero
--- program
--- status
128
--- stderr
Error.
 Type: Start
 Name: "/dev/zero"
Could not read program file.
\/
note: vorn could not open the program file, so nothing of it was read.
hint: The file is larger than the largest program vorn reads (256 MiB), or it never ends.
=== vorn alone prints the usage report
--- bare
--- status
1
--- stderr
Error.
 Type: Usage
Usage: vorn file arg0 arg1 arg2 ...
\/
=== a tab, brackets and high bytes in the path are escaped
--- path
no<HEX:09>such[dir]/f<HEX:c3><HEX:7f>.vn
--- program
--- status
128
--- stderr
Error.
 Type: Start
 Name: "no[09]such[5B]dir[5D]/f[C3][7F].vn"
Could not read program file.
\/
=== a path with a space is unchanged
--- path
no such.vn
--- program
--- status
128
--- stderr
Error.
 Type: Start
 Name: "no such.vn"
Could not read program file.
\/
