#!/usr/bin/env python3
"""The authors' reference cannot go stale: every example world in it is
built with kratool and played with krarun (the key script beside it must
hold), and every table it copies from kratool is what kratool prints now.

An example is a set of fenced blocks sharing a name:
    ```krt example=NAME       the world text (NAME.krt, world name NAME)
    ```cfg example=NAME       NAME.CFG, likewise ini, hlp; obj and hlp may
                              name their file with file=X.OBJ
    ```torvakra example=NAME  torvakra.cfg (the run then asks its questions
                              as a player's would, unless the file skips them)
    ```keys example=NAME      the key script krarun plays
A copied table sits between <!-- kratool ARGS --> and <!-- end -->."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

DOC, KRATOOL, KRARUN = sys.argv[1:4]

FENCE = re.compile(r"^```(\w+) example=([\w-]+)((?: \w+=\S+)*)\n(.*?)^```\n", re.M | re.S)
TABLE = re.compile(r"^<!-- kratool ([^>]*) -->\n(.*?)^<!-- end -->\n", re.M | re.S)


def examples(text):
    found = {}
    for kind, name, opts, body in FENCE.findall(text):
        options = dict(o.split("=", 1) for o in opts.split())
        found.setdefault(name, []).append((kind, options, body))
    return found


def play(work, name, blocks):
    folder = os.path.join(work, name)
    os.makedirs(folder)
    kinds = [k for k, _, _ in blocks]
    assert kinds.count("krt") == 1 and kinds.count("keys") == 1, f"example {name}: one krt and one keys block"
    stem = name.upper()
    assert len(stem) <= 8, f"example {name}: the engine's DOS names have at most 8 characters"
    extra, keys, quick = [], None, True
    for kind, options, body in blocks:
        if kind == "krt":
            path = os.path.join(folder, stem + ".krt")
        elif kind == "keys":
            keys = path = os.path.join(folder, "play.keys")
        elif kind == "torvakra":
            path, quick = os.path.join(folder, "torvakra.cfg"), False
        else:
            path = os.path.join(folder, options.get("file", stem + "." + kind.upper()))
        with open(path, "w", encoding="utf-8") as f:
            f.write(body)
        if kind not in ("krt", "keys"):
            extra.append(path)
    world = os.path.join(folder, stem + ".KRA")
    r = subprocess.run([KRATOOL, "build", os.path.join(folder, stem + ".krt"), "-o", world],
                       capture_output=True, text=True)
    assert r.returncode == 0, f"example {name} does not build:\n{r.stderr}"
    args = [KRARUN, "-o", os.path.join(folder, "screens")] + (["-q"] if quick else [])
    for e in extra:
        args += ["-a", e]
    r = subprocess.run(args + [world, keys], capture_output=True, text=True)
    assert r.returncode == 0, f"example {name} does not play as its key script says:\n{r.stdout}\n{r.stderr}"


def main():
    text = open(DOC, encoding="utf-8").read()
    for args, body in TABLE.findall(text):
        now = subprocess.run([KRATOOL, *args.split()], capture_output=True, text=True, check=True).stdout
        if now != body:
            for i, (a, b) in enumerate(zip(now.splitlines() + [""], body.splitlines() + [""])):
                assert a == b, f"the table of 'kratool {args}' differs at its line {i + 1}:\n  kratool: {a}\n  reference: {b}"
    found = examples(text)
    assert found, "no examples found in " + DOC
    work = tempfile.mkdtemp()
    failures = []
    try:
        for name, blocks in found.items():
            try:
                play(work, name, blocks)
            except AssertionError as e:
                failures.append(str(e))
    finally:
        shutil.rmtree(work)
    assert not failures, "\n\n".join(failures)
    print(f"authors' reference: {len(found)} examples played")


main()
