#!/usr/bin/env python3
"""One table of odd-but-valid and invalid worlds, each row load or refuse.

Every world is built from its text (refused ones with --allow-refused, their
damage written with the text's own fields and its patch/cut overrides), then
both sides must agree with the row: `kratool check` (silent and 0, or the
reason and 1) and the engine itself through krarun (the world's name on the
title screen, or the invalid-world box with the same reason under it).  A
world that loads must also answer the title's keys to the end (Q, then Y)
and, where the row says so, survive a short game; one that loads must also
pass `kratool dump`.
"""
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile

KRATOOL, KRARUN = sys.argv[1], sys.argv[2]

LOAD, REFUSE = "load", "refuse"


def board(name, *lines, stats=("stat 30,12", "  cycle = 1")):
    """A board in the text form; without a map its cells are empty."""
    body = [f'board "{name}"', "  stats = listed"] + ["  " + l for l in lines] + ["  " + s for s in stats]
    return "\n".join(body) + "\n"


def with_map(name, legend, rows):
    """A board drawn with a map of 25 rows (shorter lists are padded)."""
    rows = list(rows) + [""] * (25 - len(rows))
    return "\n".join([f'board "{name}"'] + ["  " + l for l in legend] + ["  map"] + rows) + "\n"


SCRIPTED = ("stat 30,12", "  cycle = 1", "stat 5,5", "  script <<END", "AB", "END")


def world(*boards, header=()):
    return "\n".join(["world"] + ["  " + h for h in header]) + "\n" + "".join(boards)


def many_boards(n):
    return "".join(board(f"B{i}") for i in range(n))


def many_stats(n):
    stats = ["stat 30,12", "  cycle = 1"] + [f"stat {1 + i % 60},{1 + i // 60 + 2}" for i in range(n - 1)]
    return board("Crowd", stats=stats)


# name (8 characters at most), load or refuse, the reason (refusals), the
# world text, and whether to play a short game on it.
ROWS = [
    # odd but valid: the engine reads these as the format does
    ("RUNOVER", LOAD, "", world(board("Title"), board("Over", "runs = 255 255 255 255 255 226")), False),
    ("ZERORUN", LOAD, "", world(board("Title", "runs = 0 0 0 0 0 220")), False),
    ("TRAILING", LOAD, "", world(board("Title", "trailing = 00 11 22 33")), False),
    ("RING", LOAD, "", world(board("Title", stats=SCRIPTED[:2] + ("stat 0,5", "  cycle = 1", "stat 61,26",
                                                                     "stat 30,0", "stat 0,26"))), True),
    ("SHAREFWD", LOAD, "", world(board("Title", stats=SCRIPTED[:2] + ("stat 5,5", "  shares = 2", "stat 6,5",
                                                                         "  script <<END", "#END", "END"))), True),
    ("SHAREPL", LOAD, "", world(board("Title", stats=("stat 30,12", "  cycle = 1", "  shares = 1") + SCRIPTED[2:])),
     True),
    ("OLDHEAD", LOAD, "", world(board("Title"), board("Two"), header=('header = old',)), False),
    ("STATS256", LOAD, "", world(board("Title"), many_stats(256)), False),
    ("BOARD251", LOAD, "", world(many_boards(251)), False),
    # values that reached run-time errors once the board was read
    ("BLINKFAR", LOAD, "", world(with_map("Title", ["'W' = BLINKWALL RED step=0,30000 p1=0 p2=4", "'@' = PLAYER"],
                                          ["", "     W      @"])), True),
    ("BLINKP", LOAD, "", world(with_map("Title", ["'W' = BLINKWALL RED step=1,0 p1=255 p2=255", "'@' = PLAYER"],
                                        ["", "     W      @"])), True),
    ("STEPMIN", LOAD, "", world(board("Title", 'message = "Hello there"',
                                      stats=("stat 30,12", "  cycle = 1", "  step = -32768,32767", "  p3 = 50"))),
     True),
    ("PLEDGE", LOAD, "", world(board("Title", stats=("stat 0,12", "  cycle = 1"))), False),
    ("PLEDGE2", LOAD, "", world(board("Title"), board("Play", stats=("stat 61,12", "  cycle = 1")),
                                header=('start-board = "Play"',)), True),
    ("PLCORNER", LOAD, "", world(board("Title"), board("Play", stats=("stat 0,26", "  cycle = 1")),
                                 header=('start-board = "Play"',)), True),
    ("PLCYCLE", LOAD, "", world(board("Title", stats=("stat 30,12",)),
                                board("Play", stats=("stat 30,12", "  cycle = 32767")),
                                header=('start-board = "Play"',)), True),
    ("TICKNEG", LOAD, "", world(board("Title"), board("Play", "tick-counter = -256"),
                                header=('start-board = "Play"',)), True),
    # a stat on an empty cell that the player walks onto: it acts as the
    # player's clone and walks off with the player's tile
    ("PLCLONE", LOAD, "", world(board("Title"), board("Play", stats=("stat 31,11", "  cycle = 1", "stat 32,12",
                                                                     "  cycle = 1")),
                                header=('start-board = "Play"',)), True),
    ("EDGELOOP", LOAD, "", world(board("Title"),
                                 with_map("One", ["south = \"Two\"", "'E' = EDGE", "'@' = PLAYER"],
                                          ["E" * 60] + [""] * 8 + ["         @", "E" * 60]),
                                 with_map("Two", ["south = \"One\"", "'E' = EDGE", "'@' = PLAYER"],
                                          ["E" * 60, "", "@"]),
                                 header=('start-board = "One"',)), True),
    # what would take the reading outside the engine's records
    ("STAT257", REFUSE, "board 1: more than 256 stats", world(board("Title"), many_stats(257)), False),
    ("NOPLAYER", REFUSE, "board 1: no player stat", world(board("Title"), board("None", stats=())), False),
    ("TILESEND", REFUSE, "board 1: tiles end early", world(board("Title"), board("Short", "cut = 57")), False),
    ("SETTINGS", REFUSE, "board 1: ends inside its settings",
     world(board("Title"), board("Short", "cut = 100")), False),
    ("NAMECUT", REFUSE, "board 0: ends inside its name", world(board("Title", "cut = 20")), False),
    ("PLAYER62", REFUSE, "board 1: stat 0: outside the board",
     world(board("Title"), board("Far", stats=("stat 62,12",))), False),
    ("STATY27", REFUSE, "board 0: stat 1: outside the board",
     world(board("Title", stats=SCRIPTED[:2] + ("stat 5,27",))), False),
    ("STATCUT", REFUSE, "board 0: stat 1: ends early", world(board("Title", "cut = -3", stats=SCRIPTED[:2] +
                                                                   ("stat 5,5",))), False),
    ("SCRIPTRN", REFUSE, "board 0: stat 1: script runs past the end",
     world(board("Title", "cut = -2", stats=SCRIPTED)), False),
    ("SHAREOWN", REFUSE, "board 0: stat 1: shares a shared script",
     world(board("Title", stats=SCRIPTED[:2] + ("stat 5,5", "  shares = 1"))), False),
    ("SHARECHN", REFUSE, "board 0: stat 1: shares a shared script",
     world(board("Title", stats=SCRIPTED[:2] + ("stat 5,5", "  shares = 2", "stat 6,5", "  shares = 3") +
                 ("stat 7,5", "  script <<END", "AB", "END"))), False),
    ("SHAREUP", REFUSE, "board 0: stat 1: shares the script of a missing stat",
     world(board("Title", stats=SCRIPTED[:2] + ("stat 5,5", "  shares = 7"))), False),
    ("SHAREMIN", REFUSE, "board 0: stat 1: shares the script of a missing stat",
     world(board("Title", stats=SCRIPTED[:2] + ("stat 5,5", "  shares = 32768"))), False),
    ("HUGE", REFUSE, "board 1: longer than 65500 bytes",
     world(board("Title"), board("Huge", stats=SCRIPTED[:2] + ("stat 5,5", "  script <<END", "A" * 32630, "END",
                                                                "stat 6,5", "  script <<END", "A" * 32630, "END"))),
     False),
    ("FILECUT", REFUSE, "board 1: the file ends inside it",
     world(board("Title"), board("Two"), header=("cut = -10",)), False),
    ("NOBOARD", REFUSE, "board 2: the file ends before it",
     world(board("Title"), board("Two"), header=("patch = 2 02 00",)), False),
    ("HEADCUT", REFUSE, "the file ends inside its header", world(board("Title"), header=("cut = 300",)), False),
    ("NEGHEAD", REFUSE, "not a world file", world(board("Title"), header=("patch = 0 FE FF",)), False),
    ("MANY", REFUSE, "board count 251 beyond 0..250", world(many_boards(252)), False),
]

TITLE_KEYS = """wait 80
screen loaded
0 ENTER
wait 80
"""
PLAY_KEYS = """0 p
wait 40
0 RIGHT
wait 10
0 DOWN
wait 10
0 LEFT
wait 10
0 UP
wait 10
0 SPACE
wait 60
0 ESC
wait 10
contains "End this game?"
0 y
wait 60
"""
QUIT_KEYS = """0 q
wait 10
contains "Quit KRA?"
0 y
stop 100
"""


def screen_rows(path):
    lines = open(path, encoding="utf-8").read().split("\n")
    start = lines.index("text") + 1
    return [l[1:-1] for l in lines[start:start + 25]]


def check_row(work, row):
    name, expect, reason, text, play = row
    problems = []
    src = os.path.join(work, name + ".krt")
    kra = os.path.join(work, name + ".KRA")
    with open(src, "w") as f:
        f.write(f'world\n  name = "{name}"\n' + text[len("world\n"):])
    r = subprocess.run([KRATOOL, "build", "--allow-refused", src, "-o", kra], capture_output=True, text=True)
    if r.returncode != 0:
        return [f"{name}: kratool build failed: {r.stderr}"]

    r = subprocess.run([KRATOOL, "check", kra], capture_output=True, text=True)
    if expect == LOAD and (r.returncode != 0 or r.stdout):
        problems.append(f"{name}: kratool check should pass it: {r.returncode} {r.stdout}")
    if expect == REFUSE and (r.returncode != 1 or r.stdout != f"{kra}: {reason}\n"):
        problems.append(f"{name}: kratool check should say '{reason}': {r.returncode} {r.stdout!r}")
    # The text itself, checked without building it, gets the same answer.
    t = subprocess.run([KRATOOL, "check", src], capture_output=True, text=True)
    if (t.returncode, t.stdout) != (r.returncode, r.stdout.replace(kra, src)):
        problems.append(f"{name}: kratool check of the text says otherwise: {t.returncode} {t.stdout!r} {t.stderr!r}")
    if expect == LOAD:
        d = subprocess.run([KRATOOL, "dump", kra], capture_output=True, text=True)
        if d.returncode != 0:
            problems.append(f"{name}: kratool dump cannot read a world the engine loads: {d.stderr}")

    keys = os.path.join(work, name + ".keys")
    with open(keys, "w") as f:
        f.write(TITLE_KEYS + (PLAY_KEYS if play else "") + QUIT_KEYS)
    out = os.path.join(work, name + ".out")
    r = subprocess.run([KRARUN, "-q", "-o", out, kra, keys], capture_output=True, text=True)
    if r.returncode != 0 or "exit code 0" not in r.stderr:
        problems.append(f"{name}: the engine did not answer its keys to the end: {r.stderr[-1500:]}")
    rows = screen_rows(os.path.join(out, "loaded.txt"))
    boxed = "valid TORVA .KRA!" in rows[13]
    if expect == LOAD:
        if boxed or name not in rows[8]:
            problems.append(f"{name}: the engine should load it:\n" + "\n".join(rows))
    else:
        shown = rows[24][:60].strip().lower()
        box = boxed or ("Too many boards!" in rows[5])
        if not box or shown != reason.lower():
            problems.append(f"{name}: the engine should refuse it with '{reason}', its bottom row: "
                            f"'{shown}'\n" + "\n".join(rows))
    return problems


def main():
    work = tempfile.mkdtemp()
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            results = list(pool.map(lambda row: check_row(work, row), ROWS))
    finally:
        shutil.rmtree(work)
    failures = [p for r in results for p in r]
    for p in failures:
        print(p)
    if failures:
        sys.exit(1)
    print(f"world table: {len(ROWS)} worlds, the engine and kratool check agree on each")


main()
