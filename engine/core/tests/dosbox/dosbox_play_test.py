#!/usr/bin/env python3
"""KRA.EXE on an independent PC: the same world and keys in DOSBox (under a
private X display, keys sent with xdotool, DOSBox's own screenshots) and in
our machine (krarun's pictures).  The two fonts differ, so the pictures are
compared cell by cell: every 8 x 14 cell must show the same set of colours.
DOSBox runs in real time, so each of its screenshots is taken again (for
some seconds) until it matches, or the last one is reported.

usage: dosbox_play_test.py KRA.EXE KRARUN WORLD.KRA OUTDIR [SCENARIO]
SCENARIO: "menu" (the title and a short game, the default) or "script" (a
scripted board: objects sending labels, a message, a scroll), whose message
row is not compared (its colour cycles in real time)."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

KRA, KRARUN, WORLD, OUT = sys.argv[1:5]
SCENARIO = sys.argv[5] if len(sys.argv) > 5 else "menu"
CELL_W, CELL_H, COLS, ROWS = 8, 14, 80, 25
EGA = [(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170),
       (170, 85, 0), (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85),
       (85, 255, 255), (255, 85, 85), (255, 85, 255), (255, 255, 85), (255, 255, 255)]

# The scenario, as (seconds to wait in DOSBox, ticks to wait in krarun, key
# or None); "shot NAME" takes a picture in both.
SCENARIOS = {
    "menu": [
        (6.0, 60, None), ("shot", "title"),
        (0.5, 5, "p"), (3.0, 40, None),
        (0.4, 3, "Right"), (0.4, 3, "Right"), (0.4, 3, "Right"), (0.4, 3, "Right"),
        (0.4, 3, "Right"), (0.4, 3, "Down"),
        (6.0, 90, None), ("shot", "play"),
    ],
    # the first step ends the pause; the objects' labels settle; the step
    # back up reads the scroll, Escape closes its window
    "script": [
        (6.0, 60, None),
        (0.5, 5, "p"), (3.0, 40, None),
        (0.4, 3, "Down"), (6.0, 90, None), ("shot", "sent"),
        (0.4, 3, "Up"), (0.4, 3, "Up"), (4.0, 40, None), ("shot", "scroll"),
        (0.4, 3, "Escape"), (4.0, 40, None), ("shot", "read"),
    ],
}
STEPS = SCENARIOS[SCENARIO]
# screen rows left out of the comparison
SKIPPED_ROWS = {24} if SCENARIO == "script" else set()
RUNNER_KEYS = {"Right": "RIGHT", "Down": "DOWN", "Up": "UP", "Escape": "ESC"}


def pixels(png):
    """The picture as (width, height, RGB bytes)."""
    size = subprocess.run(["identify", "-format", "%w %h", png], capture_output=True, text=True, check=True)
    w, h = map(int, size.stdout.split())
    raw = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    return w, h, raw


def nearest(rgb):
    return min(range(16), key=lambda i: sum((a - b) ** 2 for a, b in zip(rgb, EGA[i])))


def cell_colours(png):
    w, h, raw = pixels(png)
    assert (w, h) == (COLS * CELL_W, ROWS * CELL_H), f"{png}: {w}x{h}, expected 640x350"
    cache, cells = {}, []
    for row in range(ROWS):
        for col in range(COLS):
            seen = set()
            for y in range(row * CELL_H, (row + 1) * CELL_H):
                base = (y * w + col * CELL_W) * 3
                for x in range(CELL_W):
                    rgb = raw[base + 3 * x: base + 3 * x + 3]
                    if rgb not in cache:
                        cache[rgb] = nearest(tuple(rgb))
                    seen.add(cache[rgb])
            cells.append(seen)
    return cells


def screenshot(folder, win):
    """Asks DOSBox for a screenshot; the new file's path."""
    capture = os.path.join(folder, "capture")
    before = set(os.listdir(capture)) if os.path.isdir(capture) else set()
    subprocess.run(["xdotool", "key", "--window", win, "ctrl+F5"], check=True)
    for _ in range(50):
        time.sleep(0.1)
        now = set(os.listdir(capture)) if os.path.isdir(capture) else set()
        new = [n for n in now - before if n.endswith(".png")]
        if new:
            time.sleep(0.3)
            return os.path.join(capture, new[0])
    raise AssertionError("DOSBox took no screenshot")


def differences(theirs, ours):
    a, b = cell_colours(theirs), cell_colours(ours)
    return [(i % COLS, i // COLS, sorted(a[i]), sorted(b[i])) for i in range(COLS * ROWS)
            if a[i] != b[i] and i // COLS not in SKIPPED_ROWS]


def run_dosbox(folder, ours):
    """Plays the steps in DOSBox; for each shot the screenshot and how it
    differs from ours."""
    conf = os.path.join(folder, "dosbox.conf")
    with open(conf, "w") as f:
        f.write(f"""[sdl]
fullscreen=false
output=surface
[dosbox]
machine=svga_s3
memsize=16
captures={folder}/capture
[cpu]
core=normal
cycles=fixed 20000
[mixer]
nosound=true
[autoexec]
mount c "{folder}"
c:
KRA.EXE {os.path.basename(WORLD)}
exit
""")
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    box = subprocess.Popen(["dosbox", "-conf", conf, "-noconsole"], env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        win = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--class", "dosbox"],
                             capture_output=True, text=True, timeout=30).stdout.split()[0]
        results = {}
        for step in STEPS:
            if step[0] == "shot":
                name = step[1]
                for _ in range(15):
                    shot = screenshot(folder, win)
                    differ = differences(shot, ours[name])
                    if not differ:
                        break
                    time.sleep(1.0)
                results[name] = (shot, differ)
                continue
            seconds, _, key = step
            time.sleep(seconds)
            if key:
                subprocess.run(["xdotool", "key", "--window", win, key], check=True)
        return results
    finally:
        box.kill()
        box.wait()


def run_ours(folder):
    script = os.path.join(folder, "same.keys")
    with open(script, "w") as f:
        for step in STEPS:
            if step[0] == "shot":
                f.write(f"png {step[1]}\n")
            elif step[2]:
                f.write(f"{step[1]} {RUNNER_KEYS.get(step[2], step[2])}\n")
            else:
                f.write(f"wait {step[1]}\n")
    out = os.path.join(folder, "ours")
    r = subprocess.run([KRARUN, "-q", "-o", out, WORLD, script], capture_output=True, text=True)
    assert r.returncode == 0, r.stderr
    return {step[1]: os.path.join(out, step[1] + ".png") for step in STEPS if step[0] == "shot"}


def main():
    folder = tempfile.mkdtemp(prefix="kra-dosbox-")
    try:
        shutil.copy(KRA, os.path.join(folder, "KRA.EXE"))
        shutil.copy(WORLD, folder)
        with open(os.path.join(folder, "torvakra.cfg"), "w") as f:
            f.write("\r\nACCESSIBLE\r\nSKIPTOTITLE\r\n")
        ours = run_ours(folder)
        theirs = run_dosbox(folder, ours)
        os.makedirs(OUT, exist_ok=True)
        failed = False
        for name, (shot, differ) in theirs.items():
            shutil.copy(shot, os.path.join(OUT, f"{name}-dosbox.png"))
            shutil.copy(ours[name], os.path.join(OUT, f"{name}-ours.png"))
            if differ:
                failed = True
                x, y, a, b = differ[0]
                print(f"{name}: {len(differ)} cells differ, first at column {x}, row {y}: "
                      f"DOSBox {a}, ours {b} (pictures in {OUT})")
            else:
                shown = COLS * (ROWS - len(SKIPPED_ROWS))
                print(f"{name}: all {shown} cells compared show the same colours")
        return 1 if failed else 0
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
