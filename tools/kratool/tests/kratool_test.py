#!/usr/bin/env python3
"""kratool from the command line: build, dump, rebuild, and how it fails."""
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile

KRATOOL, FIXTURES, DEMO = sys.argv[1], sys.argv[2], sys.argv[3]


def run(*args):
    return subprocess.run([KRATOOL, *args], capture_output=True, text=True)


def main():
    work = tempfile.mkdtemp()
    try:
        src = os.path.join(work, "small.krt")
        shutil.copy(os.path.join(FIXTURES, "small.krt"), src)
        r = run("build", src)
        assert r.returncode == 0 and r.stderr == "", r
        world = os.path.join(work, "small.KRA")  # next to its text by default
        assert os.path.getsize(world) > 512

        r = run("dump", world)
        assert r.returncode == 0 and r.stdout.startswith("# KRA world text"), r
        dumped = os.path.join(work, "again.krt")
        assert run("dump", world, "-o", dumped).returncode == 0
        assert open(dumped).read() == r.stdout
        rebuilt = os.path.join(work, "again.KRA")
        assert run("build", dumped, "-o", rebuilt).returncode == 0
        assert filecmp.cmp(world, rebuilt, shallow=False)

        # The bundled demo world survives its own dump (legends with stat
        # fields, text lines, script files, links by position and all).
        demo_text = os.path.join(work, "demo.krt")
        demo_again = os.path.join(work, "DEMO.KRA")
        assert run("dump", DEMO, "-o", demo_text).returncode == 0
        assert run("build", demo_text, "-o", demo_again).returncode == 0
        assert filecmp.cmp(DEMO, demo_again, shallow=False)

        saved = os.path.join(work, "saved.krt")
        shutil.copy(os.path.join(FIXTURES, "saved.krt"), saved)
        assert run("build", saved).returncode == 0
        assert os.path.exists(os.path.join(work, "saved.SAV"))  # a saved-game section makes a .SAV

        bad = os.path.join(work, "bad.krt")
        with open(bad, "w") as f:
            f.write('board "b"\n  dark = perhaps\n')
        r = run("build", bad)
        assert r.returncode == 1 and r.stderr == f'{bad}:2: dark: "perhaps" is not a number\n', r
        assert not os.path.exists(os.path.join(work, "bad.KRA"))

        # build writes no file that the engine would refuse, unless asked to
        refused = os.path.join(work, "refused.krt")
        with open(refused, "w") as f:
            f.write('board "b"\n  stats = listed\n  stat 30,12\n  stat 5,5\n    shares = 3\n')
        r = run("build", refused)
        out = os.path.join(work, "refused.KRA")
        assert r.returncode == 1 and not os.path.exists(out), r
        assert r.stderr == (f"kratool: {out}: board 0: stat 1: shares the script of a missing stat\n"
                            f"kratool: {out} not written: the engine would refuse it\n"), r
        r = run("build", "--allow-refused", refused)
        assert r.returncode == 0 and os.path.exists(out) and r.stderr.startswith("kratool: warning: "), r
        r = run("check", world, out)
        assert r.returncode == 1 and r.stdout == f"{out}: board 0: stat 1: shares the script of a missing stat\n", r
        assert run("check", world).returncode == 0
        assert run("check", os.path.join(work, "missing.KRA")).returncode == 1

        junk = os.path.join(work, "junk.KRA")
        with open(junk, "wb") as f:
            f.write(b"\xfe\xff" + bytes(600))
        r = run("dump", junk)
        assert r.returncode == 1 and junk in r.stderr and "not a world file" in r.stderr, r
        assert run("dump", os.path.join(work, "missing.KRA")).returncode == 1
        assert run("frobnicate", "x").returncode == 2
        assert run().returncode == 2
        assert run("--help").returncode == 0
    finally:
        shutil.rmtree(work)


main()
print("kratool command line: ok")
