#!/usr/bin/env python3
"""Checks vorn --lsp with a real client: Neovim's built-in LSP client, headless, attached to the
server on tests/lsp/two_mistakes.vn. It waits for the diagnostics and checks their ranges and
messages, hovers a builtin and a definition, jumps to a definition, completes a prefix and renames
a definition, checking the edits applied to the buffer.

Usage: neovim_client.py VORN_BINARY SOURCE_DIR

Exits 77 (a skip for ctest) when nvim is missing or vorn was built without its language server.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

SKIP = 77


def main():
    vorn, source_dir = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    nvim = shutil.which("nvim")
    if nvim is None:
        print("SKIP: nvim is not installed (.ci/run installs neovim)")
        return SKIP
    probe = subprocess.run([vorn, "--lsp"], input=b"", capture_output=True, timeout=30)
    if b"built without the language server" in probe.stderr:
        print("SKIP: this vorn was built without the language server (nlohmann-json3-dev is missing)")
        return SKIP
    here = os.path.join(source_dir, "tests", "lsp")
    with tempfile.TemporaryDirectory() as work:
        program = os.path.join(work, "two_mistakes.vn")
        shutil.copy(os.path.join(here, "two_mistakes.vn"), program)
        answers_path = os.path.join(work, "answers.json")
        env = dict(os.environ, VORN_BINARY=vorn, VORN_LSP_FILE=program, VORN_LSP_ANSWERS=answers_path,
                   XDG_STATE_HOME=work, XDG_DATA_HOME=work, XDG_CACHE_HOME=work, XDG_CONFIG_HOME=work)
        run = subprocess.run([nvim, "--headless", "-u", "NONE", "-i", "NONE", "-n",
                              "-c", "luafile " + os.path.join(here, "neovim_client.lua")],
                             env=env, stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=120,
                             cwd=work)
        if not os.path.exists(answers_path):
            print(f"nvim wrote no answers (status {run.returncode})\n{run.stdout}{run.stderr}")
            return 1
        with open(answers_path, encoding="utf-8") as f:
            answers = json.load(f)
    problems = check(answers)
    for problem in problems:
        print("FAIL:", problem)
    if problems:
        print(json.dumps(answers, indent=1))
        return 1
    print("neovim: diagnostics, hover, definition, completion and rename as expected")
    return 0


def check(answers):
    problems = []

    def expect(what, got, wanted):
        if got != wanted:
            problems.append(f"{what}: got {got!r}, wanted {wanted!r}")

    if "failure" in answers:
        problems.append(answers["failure"])
    diagnostics = sorted(answers.get("diagnostics", []), key=lambda d: (d["line"], d["col"]))
    expect("diagnostics", [(d["line"], d["col"], d["end_line"], d["end_col"], d["message"]) for d in diagnostics], [
        (1, 16, 1, 22, "Alive function [main] references undefined [lenght]. Did you mean [length]?"),
        (4, 0, 4, 6, "Funky key in expression (\\ (f x) x) in function broken."),
    ])
    hover = (answers["hover_builtin"].get("result") or {}).get("contents", {}).get("value", "")
    if not hover.startswith("```vorn\nstrlen s\n```\nBuiltin, 1 argument, family \"Strings\".") or "zero byte" not in hover:
        problems.append(f"hover on strlen: {hover!r}")
    hover = (answers["hover_definition"].get("result") or {}).get("contents", {}).get("value", "")
    expect("hover on twice", hover, "```vorn\ntwice\\n\\n+n\n```\nDefinition of [twice]; parameters: n.")
    definition = answers["definition"].get("result") or {}
    if isinstance(definition, list):
        definition = definition[0] if definition else {}
    expect("definition of twice", definition.get("range"),
           {"start": {"line": 2, "character": 0}, "end": {"line": 2, "character": 5}})
    labels = [item["label"] for item in (answers["completion"].get("result") or {}).get("items", [])]
    expect("completion of len", labels, ["length"])
    expect("rename of a builtin", answers["rename_builtin"].get("error"), "[strlen] is a builtin: its name cannot change.")
    expect("lines after renaming twice", answers.get("lines"), [
        "main,",
        "main\\args\\double(lenght 3)+strlen(init [ab]),",
        "double\\n\\n+n,",
        "length\\n\\n*2,",
        "broken\\(f x)\\x",
    ])
    return problems


if __name__ == "__main__":
    sys.exit(main())
