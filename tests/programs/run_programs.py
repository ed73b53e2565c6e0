#!/usr/bin/env python3
"""Runs the program cases of one .t file against the vorn binary and compares byte for byte.

A .t file is a sequence of cases. Each case starts with a line "=== name" and holds sections,
each opened by a line "--- section":

  program   the program file's bytes (required)
  args      one argument per line (optional)
  stdin     bytes fed to standard input (optional, default empty)
  status    the expected exit status, a decimal number (default 0); -N means the process was
            ended by signal N, as Python reports it (-6 is SIGABRT, which a shell shows as 134)
  stdout    the expected standard output (default empty)
  stderr    the expected standard error (default empty)
  path      the program path handed to vorn instead of program.vn (escapes as below)
  options   one word per line, handed to vorn before the program path (escapes as below)
  argv      one word per line: the whole command line after vorn, in place of the options,
            the program path and the args (escapes as below); the program is still written
            to program.vn
  bare      (no content) run vorn with no arguments at all
  merged    (no content) stderr goes to the same file as stdout, so the order of the two shows;
            the expected bytes of both are in stdout, and stderr is expected empty
  full      (no content) stdout is /dev/full, where every write fails for want of space; stdout
            is then expected empty
  closed    (no content) stdout is a pipe whose reader is gone, with SIGPIPE ignored (as under a
            shell or a CI that ignores it), so every write fails with EPIPE; stdout is then
            expected empty
  setup     a shell command run in the case's scratch folder before vorn (optional)

A section's content is every line between its marker and the next marker; a section whose
content is followed by a line "--- end" has no final newline (the newline before the marker is
dropped). In stdout, stderr, path, options and argv, <ESC> stands for the escape byte, <NUL> for
a zero byte and <HEX:xx> for any byte. vorn runs in a fresh scratch folder, where
$VORN_CASE_DIR also points; $VORN_SOURCE_DIR is the source tree, so a setup can copy a program
from examples/; $VORN_BINARY is the vorn under test, for scripts that name it.

$VORN_RUNNER, when set, is a command (split at spaces) that every vorn process runs under, such
as valgrind; the runner must keep vorn's exit status and standard streams unchanged.

A failing case is reported as "FILE:LINE: FAIL name", LINE being the case's "===" line, then one
line per problem; a stream that differs is shown as a unified diff of the expected bytes against
the actual ones, under the line of its section in the file.
"""
import difflib
import os
import signal
import re
import subprocess
import sys
import tempfile

TIMEOUT = float(os.environ.get("VORN_CASE_TIMEOUT", "120"))
RUNNER = os.environ.get("VORN_RUNNER", "").split()
SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def parse(path):
    """The cases of a .t file, each with its name, its sections and the line numbers (from 1) of
    its "===" line and of each section's marker."""
    cases = []
    current = None
    section = None
    with open(path, "rb") as f:
        lines = f.read().split(b"\n")
    if lines and lines[-1] == b"":
        lines.pop()
    for number, line in enumerate(lines, start=1):
        if line.startswith(b"=== "):
            current = {"name": line[4:].decode(), "sections": {}, "line": number, "lines": {}}
            cases.append(current)
            section = None
        elif line.startswith(b"--- ") and current is not None:
            word = line[4:].decode().strip()
            if word == "end":
                if section is not None:
                    body = current["sections"][section]
                    if body.endswith(b"\n"):
                        current["sections"][section] = body[:-1]
                section = None
            else:
                section = word
                current["sections"][section] = b""
                current["lines"][section] = number
        elif current is not None and section is not None:
            current["sections"][section] += line + b"\n"
    return cases


def unescape(data):
    data = data.replace(b"<ESC>", b"\x1b").replace(b"<NUL>", b"\x00")
    return re.sub(rb"<HEX:([0-9a-fA-F]{2})>", lambda m: bytes([int(m.group(1), 16)]), data)


def words(section):
    """One word per line, escapes undone; an empty line is an empty word."""
    if section.endswith(b"\n"):
        section = section[:-1]
    return [unescape(w) for w in section.split(b"\n")]


def run_case(binary, case):
    s = case["sections"]
    with tempfile.TemporaryDirectory(prefix="vorn-case-") as scratch:
        program = os.path.join(scratch, "program.vn")
        with open(program, "wb") as f:
            f.write(s.get("program", b""))
        env = dict(os.environ, VORN_CASE_DIR=scratch, VORN_SOURCE_DIR=SOURCE_DIR, VORN_BINARY=binary)
        if "setup" in s:
            subprocess.run(s["setup"].decode(), shell=True, cwd=scratch, env=env, check=True)
        args = [a.decode() for a in s.get("args", b"").split(b"\n") if a != b""]
        target = unescape(s["path"].rstrip(b"\n")) if "path" in s else b"program.vn"
        options = words(s["options"]) if "options" in s else []
        if "bare" in s:
            command = [binary]
        elif "argv" in s:
            command = [binary.encode()] + words(s["argv"])
        else:
            command = [binary.encode()] + options + [target] + [a.encode() for a in args]
        command = RUNNER + command
        streams = {"stdout": subprocess.PIPE, "stderr": subprocess.PIPE}
        if "merged" in s:
            streams["stderr"] = subprocess.STDOUT
        try:
            if "full" in s:
                with open("/dev/full", "wb") as full:
                    done = subprocess.run(command, input=s.get("stdin", b""), stdout=full,
                                          stderr=subprocess.PIPE, cwd=scratch, env=env, timeout=TIMEOUT)
                done.stdout = b""
            elif "closed" in s:
                reader, writer = os.pipe()
                os.close(reader)
                try:
                    done = subprocess.run(command, input=s.get("stdin", b""), stdout=writer,
                                          stderr=subprocess.PIPE, cwd=scratch, env=env, timeout=TIMEOUT,
                                          preexec_fn=lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN))
                finally:
                    os.close(writer)
                done.stdout = b""
            else:
                done = subprocess.run(command, input=s.get("stdin", b""), cwd=scratch, env=env,
                                      timeout=TIMEOUT, **streams)
                if "merged" in s:
                    done.stderr = b""
        except subprocess.TimeoutExpired:
            return ["timed out after %gs" % TIMEOUT]
    problems = []
    want_status = int(s.get("status", b"0").strip() or b"0")
    if done.returncode != want_status:
        problems.append("status %d, expected %d" % (done.returncode, want_status))
    for stream in ("stdout", "stderr"):
        want = unescape(s.get(stream, b""))
        got = getattr(done, stream)
        if got != want:
            where = case["lines"].get(stream)
            title = "%s differs" % stream if where is None else "%s differs (section at line %d)" % (stream, where)
            problems.append(title + ":\n" + unified_diff(want, got, stream))
    return problems


DIFF_LINES = 60  # a longer diff is cut, with a line saying how much more there was


def shown(line):
    """One line of output as printable text: bytes that are not printable ASCII as escapes, and
    a line that does not end in a newline marked so, since that difference matters too."""
    body = line[:-1] if line.endswith(b"\n") else line
    text = "".join(chr(b) if 32 <= b < 127 or b == 9 else "\\x%02x" % b for b in body)
    return text if line.endswith(b"\n") else text + "  (no newline at end)"


def output_lines(data):
    """The lines of the bytes, each with its newline; only a newline ends a line."""
    parts = data.split(b"\n")
    lines = [part + b"\n" for part in parts[:-1]]
    return lines + [parts[-1]] if parts[-1] else lines


def unified_diff(want, got, stream):
    """The unified diff of the expected bytes against the actual ones, indented."""
    expected = [shown(line) for line in output_lines(want)]
    actual = [shown(line) for line in output_lines(got)]
    diff = list(difflib.unified_diff(expected, actual, "expected " + stream, "actual " + stream, lineterm=""))
    if len(diff) > DIFF_LINES:
        diff = diff[:DIFF_LINES] + ["... %d more lines of diff" % (len(diff) - DIFF_LINES)]
    return "\n".join("    " + line for line in diff)


def main():
    binary, path = os.path.abspath(sys.argv[1]), sys.argv[2]
    cases = parse(path)
    failed = 0
    for case in cases:
        problems = run_case(binary, case)
        if problems:
            failed += 1
            print("%s:%d: FAIL %s" % (path, case["line"], case["name"]))
            for p in problems:
                print("  " + p)
    print("%d passed, %d failed" % (len(cases) - failed, failed))
    return 1 if failed or not cases else 0


if __name__ == "__main__":
    sys.exit(main())
