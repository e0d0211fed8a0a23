#!/usr/bin/env python3
"""Damaged worlds and saved games, played: the engine never stops with a
run-time error and always answers its keys.

Mutants of the given worlds (.KRA) and saved games (.SAV) are made with a
fixed seed: byte flips, fields set to extremes (-32768, 32767, 0, 255 ...),
truncations and changed length fields (board lengths, stat counts, script
lengths, run counts), found by walking the file's own layout.  Each is
loaded through krarun (a world as the start-up world, a saved game through
the Restore menu), played a few hundred ticks with some keys, and then left
through the menus: the run must end with exit code 0.

usage: damaged_worlds.py KRARUN [--count N] [--seed S] [--jobs J] [--keep DIR]
                         [--start WORLD.KRA] FILE_OR_FOLDER...
(a folder stands for every .KRA and .SAV file in it and below it)
"""
import argparse
import concurrent.futures
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

HEADER = 512
INFO = 86
STAT = 33
SAVE_BLOCK = 11831
CELLS = 1500

# (offset, size) of the fields in each record; size 1 is u8, 2 is int16
WORLD_INFO = [(0, 2), (2, 2)] + [(4 + k, 1) for k in range(7)] + [
    (11, 2), (13, 2), (15, 2), (17, 2), (19, 2), (21, 1), (22, 1), (23, 2), (25, 1)] + [
    (46 + 21 * k, 1) for k in range(10)] + [(256, 2), (258, 2), (260, 1), (261, 1)] + [
    (262 + 2 * k, 2) for k in range(0, 114, 7)]
BOARD_INFO = [(0, 1), (1, 1), (2, 1), (3, 1), (4, 1), (5, 1), (6, 1), (7, 1), (66, 1), (67, 1), (68, 2), (70, 2)] + [
    (72 + 2 * k, 2) for k in range(7)]
STAT_FIELDS = [(0, 1), (1, 1), (2, 2), (4, 2), (6, 2), (8, 1), (9, 1), (10, 1), (11, 2), (13, 2), (15, 1), (16, 1),
               (17, 2), (19, 1), (21, 2), (23, 2), (25, 2), (27, 2)]
ELEMENT_FIELDS = [(0, 1), (1, 1), (2, 1), (3, 1), (6, 1), (7, 1), (8, 1), (12, 2), (14, 1), (18, 1), (22, 1), (43, 1),
                  (44, 1), (45, 1), (46, 2)]
EXTREMES = {1: [0, 1, 127, 128, 254, 255], 2: [-32768, 32767, 0, -1, 1, 255, 256, -256]}


def i16(data, at):
    return int.from_bytes(data[at:at + 2], "little", signed=True)


def layout(data, saved_game):
    """The fields of a file: (offset, size, what) and the length fields."""
    fields, lengths = [], []
    if len(data) < HEADER:
        return fields, lengths
    first = i16(data, 0)
    info_at = 4 if first == -1 else 2
    count = i16(data, 2) if first == -1 else first
    lengths.append((0, 2, "marker"))
    if first == -1:
        lengths.append((2, 2, "board count"))
    fields += [(info_at + o, s, "world info") for o, s in WORLD_INFO]
    pos = HEADER
    for b in range(max(0, min(count, 250)) + 1):
        if pos + 2 > len(data):
            return fields, lengths
        size = int.from_bytes(data[pos:pos + 2], "little")
        lengths.append((pos, 2, f"board {b} length"))
        start = pos + 2
        end = start + size
        if end > len(data):
            return fields, lengths
        fields.append((start, 1, f"board {b} name length"))
        at, cell = start + 51, 0
        while cell < CELLS and at + 3 <= end:
            lengths.append((at, 1, f"board {b} run count"))
            fields += [(at + 1, 1, f"board {b} run element"), (at + 2, 1, f"board {b} run colour")]
            cell += data[at] or 256
            at += 3
        if at + INFO + 2 <= end:
            fields += [(at + o, s, f"board {b} info") for o, s in BOARD_INFO]
            at += INFO
            lengths.append((at, 2, f"board {b} stat count"))
            stats = i16(data, at)
            at += 2
            for i in range(max(0, min(stats, 255)) + 1):
                if at + STAT > end:
                    break
                fields += [(at + o, s, f"board {b} stat {i}") for o, s in STAT_FIELDS]
                lengths.append((at + 23, 2, f"board {b} stat {i} script length"))
                dl = i16(data, at + 23)
                at += STAT + max(dl, 0)
        pos = end
    if saved_game and pos + SAVE_BLOCK <= len(data):
        lengths.append((pos, 2, "saved-game version"))
        fields += [(pos + 1871 + 2 * k, 2, "config value") for k in range(72)]
        fields += [(pos + 2015 + 2 * k, 2, "palette") for k in range(48)]
        for e in range(54):
            base = pos + 2111 + 48 * e
            fields += [(base + o, s, f"element {e}") for o, s in ELEMENT_FIELDS]
        fields += [(pos + 4703 + 81 * k, 1, "message length") for k in range(88)]
    return fields, lengths


def put(data, at, size, value):
    data[at:at + size] = (value & (0xFF if size == 1 else 0xFFFF)).to_bytes(size, "little")


def mutate(rng, original, saved_game):
    data = bytearray(original)
    fields, lengths = layout(original, saved_game)
    done = []
    for _ in range(rng.choice([1, 1, 1, 2, 3])):
        kind = rng.choice(["flip", "extreme", "extreme", "extreme", "length", "length", "cut"])
        fields = [f for f in fields if f[0] + f[1] <= len(data)]
        lengths = [f for f in lengths if f[0] + f[1] <= len(data)]
        if kind == "extreme" and fields:
            at, size, what = rng.choice(fields)
            v = rng.choice(EXTREMES[size])
            put(data, at, size, v)
            done.append(f"{what} at {at} = {v}")
        elif kind == "length" and lengths:
            at, size, what = rng.choice(lengths)
            old = i16(data, at) if size == 2 else data[at]
            v = rng.choice(EXTREMES[size] + [old + 1, old - 1, old + rng.randint(2, 40), old - rng.randint(2, 40)])
            put(data, at, size, v)
            done.append(f"{what} at {at}: {old} -> {v}")
        elif kind == "cut" and len(data) > 1:
            n = rng.randrange(len(data))
            del data[n:]
            done.append(f"cut to {n} bytes")
        else:
            for _ in range(rng.randint(1, 4)):
                at = rng.randrange(len(data)) if data else 0
                if data:
                    old = data[at]
                    data[at] = rng.randrange(256) if rng.random() < 0.5 else old ^ (1 << rng.randrange(8))
                    done.append(f"byte {at}: {old} -> {data[at]}")
    return bytes(data), "; ".join(done)


PLAY = "".join(f"{rng_ticks} {key}\n" for rng_ticks, key in [
    (5, "RIGHT"), (5, "RIGHT"), (5, "DOWN"), (5, "DOWN"), (5, "SPACE"), (5, "LEFT"), (5, "UP"), (5, "t"),
    (10, "RIGHT"), (10, "UP"), (5, "SPACE"), (10, "LEFT"), (10, "DOWN"), (10, "RIGHT"), (20, "UP"), (20, "LEFT"),
    (20, "DOWN"), (20, "RIGHT")])
WORLD_KEYS = "wait 60\nscreen loaded\n0 ENTER\nwait 60\n0 p\nwait 30\n" + PLAY + "wait 100\n"
SAVE_KEYS = ("wait 60\n0 ENTER\nwait 60\n0 r\nwait 20\n0 ENTER\nwait 80\nscreen loaded\n0 ENTER\nwait 40\n" + PLAY +
             "wait 100\n")
REFUSED = ("valid TORVA .KRA!", "Too many boards!", "for the wrong")
# whatever is open (a text window, a prompt, the end of the game), a few
# rounds of these reach the title screen's quit question
LEAVE = "0 ESC\nwait 10\n0 y\nwait 60\n" * 4 + "0 ENTER\nwait 10\n0 ESC\nwait 10\n0 y\n" + "stop 400\n"


def run_one(krarun, start_world, work, index, base, data, saved_game):
    folder = os.path.join(work, f"m{index}")
    os.makedirs(folder)
    keys = os.path.join(folder, "k.keys")
    if saved_game:
        target = os.path.join(folder, "DAMAGED.SAV")
        world = start_world
        extra = ["-a", target]
        script = SAVE_KEYS
    else:
        target = os.path.join(folder, "DAMAGED.KRA")
        world = target
        home = os.path.dirname(os.path.abspath(base))
        extra = [os.path.join(home, f) for f in os.listdir(home)
                 if re.search(r"\.(CFG|INI|HLP|OBJ|PAL|CHR)$", f)]
        extra = [a for f in extra for a in ("-a", f)]
        script = WORLD_KEYS
    with open(target, "wb") as f:
        f.write(data)
    with open(keys, "w") as f:
        f.write(script + LEAVE)
    try:
        r = subprocess.run([krarun, "-q", "-o", folder, *extra, world, keys], capture_output=True, text=True,
                           timeout=120, errors="replace")
        out = r.stderr
    except subprocess.TimeoutExpired:
        return "hang", "krarun itself did not finish in 120 s", folder
    m = re.search(r"the program ended \(exit code (\d+)\)", out)
    if "Runtime error" in out or (m and m.group(1) != "0"):
        line = next((l for l in out.splitlines() if "Runtime error" in l or "exit code" in l), "")
        return "error", line.strip(), folder
    if not m:
        return "freeze", "still running after the keys that leave it", folder
    try:
        shown = open(os.path.join(folder, "loaded.txt"), encoding="utf-8").read()
    except OSError:
        shown = ""
    return ("refused" if any(r in shown for r in REFUSED) else "ok"), "", folder


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("krarun")
    ap.add_argument("paths", nargs="+")
    ap.add_argument("--count", type=int, default=40)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--keep", help="copy every failing mutant here")
    ap.add_argument("--start", help="the world to start with when restoring a saved game")
    a = ap.parse_args()

    bases = []
    for p in a.paths:
        files = [p]
        if os.path.isdir(p):
            files = sorted(os.path.join(d, f) for d, _, names in os.walk(p) for f in names)
        bases += [f for f in files if re.search(r"\.(KRA|SAV)$", f, re.I)]
    start = a.start or next(b for b in bases if b.upper().endswith(".KRA"))
    rng = random.Random(a.seed)
    mutants = []
    for i in range(a.count):
        base = rng.choice(bases)
        saved_game = base.upper().endswith(".SAV")
        original = open(base, "rb").read()
        data, what = mutate(rng, original, saved_game)
        mutants.append((i, base, data, saved_game, what))

    work = tempfile.mkdtemp()
    counts = {"ok": 0, "refused": 0, "error": 0, "freeze": 0, "hang": 0}
    failures = []
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
            jobs = {pool.submit(run_one, a.krarun, start, work, i, base, data, sg): (i, base, what)
                    for i, base, data, sg, what in mutants}
            for job in concurrent.futures.as_completed(jobs):
                i, base, what = jobs[job]
                verdict, detail, folder = job.result()
                counts[verdict] += 1
                if verdict not in ("ok", "refused"):
                    failures.append(f"mutant {i} of {os.path.basename(base)} ({what}): {verdict}: {detail}")
                    if a.keep:
                        shutil.copytree(folder, os.path.join(a.keep, f"m{i}"), dirs_exist_ok=True)
                shutil.rmtree(folder, ignore_errors=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for f in sorted(failures):
        print(f)
    print(f"damaged worlds: {a.count} mutants of {len(bases)} files (seed {a.seed}): "
          f"{counts['error']} run-time errors, {counts['freeze'] + counts['hang']} freezes; "
          f"{counts['ok']} loaded and played, {counts['refused']} refused with a reason")
    sys.exit(1 if failures else 0)


main()
