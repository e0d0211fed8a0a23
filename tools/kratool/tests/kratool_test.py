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
            f.write('board "b"\n  stats = listed\n  stat 30,12\n  stat 70,5\n')
        r = run("build", refused)
        out = os.path.join(work, "refused.KRA")
        assert r.returncode == 1 and not os.path.exists(out), r
        assert r.stderr == (f"kratool: {out}: board 0: stat 1: outside the board\n"
                            f"kratool: {out} not written: the engine would refuse it\n"), r
        r = run("build", "--allow-refused", refused)
        assert r.returncode == 0 and os.path.exists(out) and r.stderr.startswith("kratool: warning: "), r
        r = run("check", world, out)
        assert r.returncode == 1 and r.stdout == f"{out}: board 0: stat 1: outside the board\n", r
        # a refused share is the text's own mistake, at its line (and a file
        # that tests the refusal is still made on request)
        with open(refused, "w") as f:
            f.write('board "b"\n  stats = listed\n  stat 30,12\n  stat 5,5\n    shares = 3\n')
        r = run("build", refused)
        assert r.returncode == 1 and r.stderr == f"{refused}:5: shares: there is no stat 3 (this board has stats 0..1)\n", r
        r = run("build", "--allow-refused", refused)
        assert r.returncode == 0 and "shares the script of a missing stat" in r.stderr, r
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


# A world the engine loads but whose author slipped: each warning at its
# line, on standard error, and the exit status untouched.
WARNED = """world
  start-board = "A"
  '@' = PLAYER
board "Title screen"
  map
@
""" + "\n" * 24 + """board "A"
  'p' = PASSAGE WHITE on DKBLUE to="B"
  'O' = OBJECT
  'B' = OBJECT
  map
@ p O B
""" + "\n" * 24 + """  stat 'O'
    script <<END
@Guard
#end
:touch
#send bell:ring
#door:open
#nowhere
#restart
END
  stat 'B'
    script <<END
@Bell
:ring
END
board "B"
  stats = listed
  stat 30,12
board "Lost"
  map
@
""" + "\n" * 24


def warnings(work):
    src = os.path.join(work, "warned.krt")
    with open(src, "w") as f:
        f.write(WARNED)
    r = run("check", src)
    assert r.returncode == 0 and r.stdout == "", r
    assert r.stderr.splitlines() == [
        f"{src}:36: warning: board 1: the passage at 3,1 leads to board 2, which has no passage of its colour "
        "(WHITE on DKBLUE) to arrive on",
        f'{src}:67: warning: board 1: @Guard sends "DOOR:OPEN" but no object on the board is named DOOR',
        f'{src}:68: warning: board 1: @Guard sends itself "NOWHERE" but has no :NOWHERE',
        f"{src}:76: warning: board 2: there is no player (a PLAYER cell where stat 0 stands)",
        f"{src}:79: warning: board 3: no edge or passage leads here from the start board 1",
    ], r.stderr
    # The compiled world gets the same warnings by board.
    kra = os.path.join(work, "warned.KRA")
    assert run("build", src, "-o", kra).returncode == 0
    r = run("check", kra)
    assert r.returncode == 0 and r.stderr.splitlines()[0] == (
        f"{kra}: warning: board 1: the passage at 3,1 leads to board 2, which has no passage of its colour "
        "(WHITE on DKBLUE) to arrive on"), r
    long_name = os.path.join(work, "longname.krt")
    with open(long_name, "w") as f:
        f.write('world\n  name = "EXTENSIONS"\n  \'@\' = PLAYER\nboard "t"\n  map\n@\n' + "\n" * 24)
    r = run("check", long_name)
    assert r.returncode == 0 and r.stderr == (
        f"{long_name}:2: warning: the world's name EXTENSIONS is longer than 8 characters; the engine looks for "
        "its .CFG, .INI, .HLP, .PAL and .CHR files (and players for the world file) by DOS names of at most 8\n"), r
    r = run("check", DEMO)
    assert r.returncode == 0 and r.stdout == "" and r.stderr == "", r
    bad = os.path.join(work, "bad.krt")
    with open(bad, "w") as f:
        f.write('board "b"\n  nroth = 1\n')
    r = run("check", bad)
    assert r.returncode == 1 and r.stderr == f'{bad}:2: unknown board setting "nroth" (did you mean north?)\n', r


main()
work = tempfile.mkdtemp()
try:
    warnings(work)
finally:
    shutil.rmtree(work)
print("kratool command line: ok")
