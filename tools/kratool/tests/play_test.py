#!/usr/bin/env python3
"""kratool play: the world is built into a scratch C: with the engine and
the world's own files, and quon86 is started there on it; with --watch a
change rebuilds it (a mistake is reported and the last good build kept),
Enter restarts quon86 on the new build and q ends.  A stand-in for quon86
(named by QUON86) records each start: its folder's files and the world.
Every wait is for a condition; the time limits only bound a hang."""
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import threading
import time

KRATOOL = sys.argv[1]

STANDIN = """#!/bin/sh
# Stands in for quon86: notes the folder it runs in and the world it got,
# under a name of its own first, so that the test never reads half a note.
n=$(ls "$LOG".* 2>/dev/null | wc -l)
{ pwd; echo "$@"; ls; md5sum "$1"; } > "$LOG-writing.$$"
mv "$LOG-writing.$$" "$LOG.$n"
# Staying open, it keeps none of the test's pipes (the test's runner would
# wait for them if kratool were killed).
[ -n "$STAY" ] && exec sleep 60 </dev/null >/dev/null 2>&1
exit 0
"""

WORLD = """world
  name = "TRY"
  '@' = PLAYER
board "Title screen"
  message = "%s"
  map
@
























"""


def starts(log):
    found = sorted(f for f in os.listdir(os.path.dirname(log)) if f.startswith(os.path.basename(log) + "."))
    return [open(os.path.join(os.path.dirname(log), f)).read().split("\n") for f in found]


def wait_for(what, seconds=60):
    end = time.time() + seconds
    while time.time() < end:
        if what():
            return True
        time.sleep(0.05)
    return False


def save(path, text):
    """Saves as an editor that writes a new file and renames it does, so
    that kratool never sees the text half-written."""
    with open(path + ".new", "w") as f:
        f.write(text)
    os.replace(path + ".new", path)


def line_reader(stream):
    """next_line(): the stream's next line, waited for up to a minute."""
    lines = queue.Queue()
    threading.Thread(target=lambda: [lines.put(l) for l in iter(stream.readline, "")], daemon=True).start()

    def next_line(seconds=60):
        try:
            return lines.get(timeout=seconds)
        except queue.Empty:
            return "(no line from kratool in %d s)" % seconds
    return next_line


def main():
    work = tempfile.mkdtemp()
    p = None
    try:
        standin = os.path.join(work, "quon86-standin")
        with open(standin, "w") as f:
            f.write(STANDIN)
        os.chmod(standin, 0o755)
        text = os.path.join(work, "try.krt")
        with open(text, "w") as f:
            f.write(WORLD % "one")
        for name in ("TRY.CFG", "MORE.HLP", "notes.txt"):
            with open(os.path.join(work, name), "w") as f:
                f.write("x\n")
        log = os.path.join(work, "log")
        env = dict(os.environ, QUON86=standin, LOG=log)

        # Once: built, started in a folder of its own, the folder removed.
        r = subprocess.run([KRATOOL, "play", text], env=env, capture_output=True, text=True, timeout=120)
        assert r.returncode == 0, r
        (first,) = starts(log)
        folder, args, files = first[0], first[1], first[2:7]
        assert args == "TRY.KRA" and files == ["KRA.EXE", "MORE.HLP", "TRY.CFG", "TRY.KRA"] + first[6:7], first
        assert "notes.txt" not in first and not os.path.exists(folder), first
        for f in os.listdir(work):
            if f.startswith("log."):
                os.remove(os.path.join(work, f))

        # Watching: a change rebuilds, a mistake keeps the last good build,
        # Enter reloads, q ends.
        env["STAY"] = "1"
        p = subprocess.Popen([KRATOOL, "play", text, "--watch"], env=env, stdin=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True)
        next_line = line_reader(p.stderr)
        assert wait_for(lambda: len(starts(log)) == 1)
        hash_one = starts(log)[0][-2].split()[0]
        # (a new length, so the change shows whatever the timestamps' grain)
        save(text, WORLD % "two, longer")
        line = next_line()
        while "watching" in line:
            line = next_line()
        assert "try.krt rebuilt; press Enter to reload" in line, line
        p.stdin.write("\n")
        p.stdin.flush()
        assert wait_for(lambda: len(starts(log)) == 2)
        hash_two = starts(log)[1][-2].split()[0]
        assert hash_two != hash_one
        with open(text, "a") as f:
            f.write("board \"broken\"\n  nroth = 1\n")
        line = next_line()
        assert line == f'{text}:33: unknown board setting "nroth" (did you mean north?)\n', line
        p.stdin.write("q\n")
        p.stdin.flush()
        assert p.wait(timeout=60) == 0
        assert len(starts(log)) == 2

        assert subprocess.run([KRATOOL, "play"], capture_output=True).returncode == 2
    finally:
        if p and p.poll() is None:
            p.kill()  # (a stand-in left behind ends with its sleep)
        shutil.rmtree(work)


main()
print("kratool play: ok")
