#!/usr/bin/env python3
"""Holds the idiom programs to the compiled path: each must run without a single machine step.

  fast_path.py VORN VORN_MACHINE FOLDER

Every .vn program in FOLDER runs three times: on VORN with --profile, on VORN without it, and on
VORN_MACHINE (the rewriting machine alone). The profile must say that no machine step was taken
and that compiled code handed nothing to the machine; the two runs of VORN must agree with the
machine's on status and standard output, and --profile must add to stderr only the profile. A
failure prints the profile, which names every place the code fell back and why.
"""
import os
import subprocess
import sys

PROFILE_START = b"profile: "


def run(command):
    return subprocess.run(command, capture_output=True, timeout=300)


def check(vorn, machine, path):
    name = os.path.basename(path)
    plain = run([vorn, path])
    profiled = run([vorn, "--profile", path])
    reference = run([machine, path])
    problems = []
    if (plain.returncode, plain.stdout) != (reference.returncode, reference.stdout):
        problems.append("status or output differs from the machine's: %r %r against %r %r" %
                        (plain.returncode, plain.stdout[:200], reference.returncode, reference.stdout[:200]))
    if (profiled.returncode, profiled.stdout) != (plain.returncode, plain.stdout):
        problems.append("--profile changed the status or the output")
    at = profiled.stderr.rfind(PROFILE_START)
    if at < 0 or profiled.stderr[:at] != plain.stderr:
        problems.append("--profile changed the reports, or printed no profile")
    profile = profiled.stderr[at:].decode("utf-8", "replace") if at >= 0 else ""
    first = profile.split("\n", 1)[0]
    if not first.endswith(" 0 machine steps") or "compiled code handed nothing to the machine" not in profile:
        problems.append("left the compiled path")
    if problems:
        print("FAIL %s: %s\n%s" % (name, "; ".join(problems), profile))
        return False
    return True


def main():
    vorn, machine, folder = sys.argv[1:4]
    programs = sorted(os.path.join(folder, f) for f in os.listdir(folder) if f.endswith(".vn"))
    failed = [p for p in programs if not check(vorn, machine, p)]
    print("fast path: %d programs, %d left the compiled path or differed" % (len(programs), len(failed)))
    return 1 if failed or not programs else 0


if __name__ == "__main__":
    sys.exit(main())
