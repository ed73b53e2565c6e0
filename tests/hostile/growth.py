#!/usr/bin/env python3
"""Growth: the session and the language server under inputs that were once quadratic.

Each case runs vorn at two sizes, n and 4n, under callgrind, which counts the instructions it
executes, and once at a tiny size for what every run costs (start-up, the Prelude, the checker's
tables). The work above that must grow at most five times for four times the input: linear or
n log n passes, a quadratic pass (16 times) fails. Instructions, not seconds: the count is the
same on a loaded machine as on an idle one.

usage: growth.py VORN [case ...]     (exit status 77 when valgrind is not installed)
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

FACTOR = 4
MOST_GROWTH = 5.0
COLLECTED = re.compile(rb"Collected : (\d+)")


def global_name(i):
    """A distinct global name for every i, made of lowercase letters only."""
    s = ""
    while True:
        s = chr(97 + i % 26) + s
        i //= 26
        if i == 0:
            return "zq" + s


def framed(message):
    body = json.dumps(message).encode()
    return b"Content-Length: %d\r\n\r\n" % len(body) + body


def lsp_stream(text, *messages):
    stream = [
        {"jsonrpc": "2.0", "id": 0, "method": "initialize", "params": {"capabilities": {}}},
        {"jsonrpc": "2.0", "method": "textDocument/didOpen",
         "params": {"textDocument": {"uri": "file:///p.vn", "languageId": "vorn", "version": 1, "text": text}}},
    ] + list(messages) + [{"jsonrpc": "2.0", "id": 99, "method": "shutdown"}, {"jsonrpc": "2.0", "method": "exit"}]
    return b"".join(framed(m) for m in stream)


# ---- the cases: each gives, for a size n, the command line after vorn, the files to write and
# the standard input; `expect` checks the run at the larger size --------------------------------

def definitions_file(n):
    return "main,main\\a\\0\n" + "".join(",%s\\x\\x+1\n" % global_name(i) for i in range(n))


def session_start(n):
    return ["-i", "defs.vn"], {"defs.vn": definitions_file(n)}, b""


def session_reload(n):
    return ["-i", "defs.vn"], {"defs.vn": definitions_file(n)}, b":reload\n"


def typed_definitions(n):
    # Every definition typed, then every one typed again: each line replaces one of n.
    lines = "".join("%s\\x\\x+1\n" % global_name(i) for i in range(n))
    lines += "".join("%s\\x\\x+2\n" % global_name(i) for i in range(n))
    return ["-i"], {}, lines.encode()


def long_line(n):
    return ["-i"], {}, ("1+" * n + "1\n").encode()


def rename(n):
    text = "main,\nmain\\a\\" + "(y\\ff y)+" * n + "1,\nff\\x\\x"
    request = {"jsonrpc": "2.0", "id": 1, "method": "textDocument/rename",
               "params": {"textDocument": {"uri": "file:///p.vn"}, "position": {"line": 2, "character": 0},
                          "newName": "gg"}}
    return ["--lsp"], {}, lsp_stream(text, request)


def ranged_edits(n):
    # n empty ranged changes, scattered over a document of 2000 lines, in one message.
    text = "main,main\\a\\0\n" + "".join(",%s\\x\\x+1\n" % global_name(i) for i in range(2000))
    changes = [{"range": {"start": {"line": (i * 7919) % 2000, "character": 3},
                          "end": {"line": (i * 7919) % 2000, "character": 3}}, "text": ""} for i in range(n)]
    change = {"jsonrpc": "2.0", "method": "textDocument/didChange",
              "params": {"textDocument": {"uri": "file:///p.vn", "version": 2}, "contentChanges": changes}}
    return ["--lsp"], {}, lsp_stream(text, change)


def status_is(expected):
    def check(status, out, err):
        assert status == expected, "status %d, stderr %r" % (status, err[:300])
    return check


def output_has(expected):
    def check(status, out, err):
        assert status == 0 and expected in out, "status %d, stdout %r, stderr %r" % (status, out[-300:], err[:300])
    return check


CASES = [
    ("a session started on n definitions", session_start, 2000, status_is(0)),
    (":reload of n definitions", session_reload, 2000, status_is(0)),
    ("n definitions typed, then each replaced", typed_definitions, 1000, status_is(0)),
    ("a line of n additions", long_line, 5000, output_has(b"20001\n")),
    ("a rename among n local scopes", rename, 2000, output_has(b'"id":1,"jsonrpc":"2.0","result"')),
    ("n ranged changes in one message", ranged_edits, 2000, output_has(b'"id":99')),
]


def instructions(vorn, case, n, scratch):
    argv, files, stdin = case(n)
    for name, text in files.items():
        with open(os.path.join(scratch, name), "w") as f:
            f.write(text)
    done = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", vorn] + argv,
                          input=stdin, cwd=scratch, capture_output=True, timeout=1800)
    counts = COLLECTED.findall(done.stderr)
    assert counts, "callgrind counted nothing: %r" % done.stderr[-500:]
    # vorn's own stderr comes before callgrind's summary lines, which start with ==pid==.
    own = b"\n".join(line for line in done.stderr.split(b"\n") if not line.startswith(b"=="))
    return int(counts[-1]), done.returncode, done.stdout, own


def main():
    vorn = os.path.abspath(sys.argv[1])
    wanted = sys.argv[2:]
    if shutil.which("valgrind") is None:
        print("SKIP: valgrind is not installed")
        return 77
    lsp = subprocess.run([vorn, "--lsp"], input=b"", capture_output=True).stderr == b""
    failures = []
    with tempfile.TemporaryDirectory(prefix="vorn-growth-") as scratch:
        for name, case, n, check in CASES:
            if wanted and name not in wanted:
                continue
            if case in (rename, ranged_edits) and not lsp:
                print("SKIP %s: this build has no language server" % name)
                continue
            base, _, _, _ = instructions(vorn, case, 1, scratch)
            small, _, _, _ = instructions(vorn, case, n, scratch)
            large, status, out, err = instructions(vorn, case, FACTOR * n, scratch)
            growth = (large - base) / max(1, small - base)
            line = "%s: n=%d %d, 4n=%d %d instructions above the %d of n=1: x%.2f" % (
                name, n, small - base, FACTOR * n, large - base, base, growth)
            print(line)
            try:
                check(status, out, err)
                assert growth <= MOST_GROWTH, "grew x%.2f for x%d the input" % (growth, FACTOR)
            except AssertionError as problem:
                failures.append("%s: %s" % (name, problem))
    for failure in failures:
        print("FAIL", failure)
    print("growth: %s" % ("all linear" if not failures else "%d failures" % len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
