#!/usr/bin/env python3
"""krarun end to end: KEYECHO.EXE shows what key scripts deliver; the real
KRA.EXE, found beside krarun, plays a world; exit statuses and messages for
every kind of failure."""
import os
import shutil
import subprocess
import sys
import tempfile

KRARUN, KEYECHO, WORLD, DEMO, FIXTURES = sys.argv[1:6]


def run(*args, cwd=None):
    return subprocess.run([KRARUN, *args], capture_output=True, text=True, cwd=cwd)


def script(folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        f.write(text)
    return path


def main():
    work = tempfile.mkdtemp(prefix="krarun-test-")
    try:
        out = os.path.join(work, "out")
        keys = os.path.join(FIXTURES, "keyecho.keys")

        # Keys, ticks and shift flags as the program sees them; the committed
        # screen holds; the picture is a real PNG of the text page; the
        # program's end is seen.
        r = run("-o", out, "-x", KEYECHO, WORLD, keys)
        assert r.returncode == 0, r
        assert "exit code 7" in r.stderr, r.stderr
        size = subprocess.run(["identify", "-format", "%w %h", os.path.join(out, "keyecho.png")],
                              capture_output=True, text=True)
        assert size.stdout == "640 350", size

        # A GIF recording: a frame for each change, decoded by ImageMagick;
        # its last frame is the screen the PNG of the same moment shows.
        rec = script(work, "rec.keys", 'wait 3\ngif rec\n3 a\n3 b\nwait 2\npng last\ngif stop\n0 ESC\nstop 10\n')
        r = run("-o", out, "-x", KEYECHO, WORLD, rec)
        assert r.returncode == 0, r
        gif, png = os.path.join(out, "rec.gif"), os.path.join(out, "last.png")
        frames = subprocess.run(["identify", gif], capture_output=True, text=True).stdout.splitlines()
        assert len(frames) >= 3, frames  # the first screen and one for each key
        last = subprocess.run(["convert", gif, "-coalesce", "-delete", "0--2", "-depth", "8", "rgb:-"],
                              capture_output=True, check=True).stdout
        shot = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
        assert len(last) == 640 * 350 * 3 and last == shot

        # The same run again gives the same screen; a screen that differs
        # fails, names the line, and leaves the actual screen beside the output.
        mine = os.path.join(work, "mine")
        os.mkdir(mine)
        shutil.copy(keys, mine)
        with open(os.path.join(FIXTURES, "keyecho.txt")) as f:
            expected = f.read()
        with open(os.path.join(mine, "keyecho.txt"), "w") as f:
            f.write(expected.replace("char 61", "char 62"))
        r = run("-o", out, "-x", KEYECHO, WORLD, os.path.join(mine, "keyecho.keys"))
        assert r.returncode == 1, r
        assert "keyecho.keys:14: the screen does not match" in r.stderr and "text row 2 differs" in r.stderr, r.stderr
        with open(os.path.join(out, "keyecho.actual.txt")) as f:
            assert f.read() == expected
        # -u writes the expected screen instead
        r = run("-u", "-o", out, "-x", KEYECHO, WORLD, os.path.join(mine, "keyecho.keys"))
        assert r.returncode == 0, r
        with open(os.path.join(mine, "keyecho.txt")) as f:
            assert f.read() == expected

        # Expectations that fail
        r = run("-x", KEYECHO, WORLD, script(work, "c.keys", 'wait 2\ncontains "GOODBYE"\n'))
        assert r.returncode == 1 and 'c.keys:2: the screen does not show "GOODBYE"' in r.stderr, r
        r = run("-x", KEYECHO, WORLD, script(work, "s.keys", "stop 20\n"))
        assert r.returncode == 1 and "still running after 20 ticks" in r.stderr, r
        # A wrong script, a wrong command line, nothing to run
        r = run("-x", KEYECHO, WORLD, script(work, "b.keys", "wait 2\n3 NOKEY\n"))
        assert r.returncode == 2 and 'b.keys:2: "NOKEY" is not a key name' in r.stderr, r
        assert run(WORLD).returncode == 2
        r = run("-x", os.path.join(work, "NONE.EXE"), WORLD, keys)
        assert r.returncode == 3 and "no such engine program" in r.stderr, r
        r = run("-x", KEYECHO, os.path.join(work, "NONE.KRA"), keys)
        assert r.returncode == 3 and "no such world file" in r.stderr, r

        # The real engine, found beside krarun, with the demo world.
        r = run("-q", DEMO, script(work, "k.keys", 'wait 200\ncontains "THE LANTERN OF TORVA"\n'))
        assert r.returncode == 0, r
    finally:
        shutil.rmtree(work)


main()
print("krarun end to end: ok")
