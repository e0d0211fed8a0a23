#!/usr/bin/env python3
"""kratool map against the engine: the picture of a board, decoded by
ImageMagick, must match cell for cell the screen krarun reads from KRA.EXE
on the same board, with the built-in look and with the world's own .PAL and
.CHR; the overview shows every board and the lines between them."""
import os
import shutil
import subprocess
import sys
import tempfile

KRATOOL, KRARUN, KRT, KEYS, DEMO = sys.argv[1:6]
CELL_W, CELL_H = 8, 14


def run(*args):
    r = subprocess.run(list(args), capture_output=True, text=True)
    assert r.returncode == 0, (args, r.stdout, r.stderr)
    return r


def pixels(png):
    """(width, height, rows of (r, g, b)) as ImageMagick reads the file."""
    size = run("identify", "-format", "%w %h", png).stdout.split()
    w, h = int(size[0]), int(size[1])
    raw = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    assert len(raw) == w * h * 3, png
    return w, h, [[tuple(raw[(y * w + x) * 3:(y * w + x) * 3 + 3]) for x in range(w)] for y in range(h)]


def screen_chars(txt):
    """The character rows of a krarun screen text."""
    lines = open(txt, encoding="utf-8").read().split("\n")
    start = lines.index("text") + 1
    return [l[1:-1] for l in lines[start:start + 25]]


def compare(map_png, engine_png, engine_txt):
    mw, mh, m = pixels(map_png)
    ew, eh, e = pixels(engine_png)
    assert (mw, mh) == (60 * CELL_W, 25 * CELL_H), (mw, mh)
    assert eh == mh and ew == 80 * CELL_W
    chars = screen_chars(engine_txt)
    colours = set()
    for cy in range(25):
        for cx in range(60):
            for py in range(cy * CELL_H, (cy + 1) * CELL_H):
                row_m, row_e = m[py][cx * CELL_W:(cx + 1) * CELL_W], e[py][cx * CELL_W:(cx + 1) * CELL_W]
                assert row_m == row_e, (
                    f"{map_png}: cell {cx + 1},{cy + 1} ('{chars[cy][cx]}' on the engine's screen) differs "
                    f"in pixel row {py - cy * CELL_H}: map {row_m} engine {row_e}")
                colours.update(row_m)
    # A board of many looks: a picture that is all one colour proves nothing.
    assert len(colours) >= 10, colours


def engine_and_map(work, world, extra=()):
    out = os.path.join(work, "run")
    shutil.rmtree(out, ignore_errors=True)
    args = [KRARUN, "-q", "-o", out]
    for f in extra:
        args += ["-a", f]
    run(*args, world, KEYS)
    run(KRATOOL, "map", world, "-o", work)
    stem = os.path.splitext(os.path.basename(world))[0]
    return os.path.join(work, stem + "-board0.png"), os.path.join(out, "drawn.png"), os.path.join(out, "drawn.txt")


def own_look(work):
    """A palette with every colour moved, a font of our own (each glyph a
    pattern of its code) and element looks changed, as the world's
    MAPDRAW.PAL, MAPDRAW.CHR and MAPDRAW.CFG."""
    pal = os.path.join(work, "MAPDRAW.PAL")
    with open(pal, "wb") as f:
        f.write(bytes((c * 7 + k * 13) % 64 for c in range(16) for k in range(3)))
    chr_ = os.path.join(work, "MAPDRAW.CHR")
    with open(chr_, "wb") as f:
        f.write(bytes(((code * 37) ^ (row * 0x11) ^ (code >> 3)) & 0xFF for code in range(256) for row in range(14)))
    cfg = os.path.join(work, "MAPDRAW.CFG")
    with open(cfg, "w") as f:
        f.write("PAL.YELLOW = 63,40,0\nGEM.CHAR = 3\nOBJECT.CHAR = 1\nKEY.FG = 4\nforest.bg = dkred\n")
    return [pal, chr_, cfg]


def main():
    work = tempfile.mkdtemp()
    try:
        world = os.path.join(work, "MAPDRAW.KRA")
        run(KRATOOL, "build", KRT, "-o", world)
        compare(*engine_and_map(work, world))
        # The world's own palette, character set and element looks, beside
        # the world; then the .CFG file alone, whose palette line shows now.
        files = own_look(work)
        compare(*engine_and_map(work, world, files))
        for f in files[:2]:
            os.remove(f)
        compare(*engine_and_map(work, world, files[2:]))

        # The demo world: a picture per board and an overview with the
        # lines of its edges (grey) and passages (yellow).
        demo = os.path.join(work, "demo")
        run(KRATOOL, "map", DEMO, "-o", demo)
        names = sorted(os.listdir(demo), key=lambda n: (len(n), n))
        boards = [n for n in names if "-board" in n]
        assert len(boards) >= 6 and boards == ["DEMO-board%d.png" % i for i in range(len(boards))], names
        assert "DEMO-overview.png" in names, names
        w, h, p = pixels(os.path.join(demo, "DEMO-overview.png"))
        seen = {c for row in p for c in row}
        assert (0xAA, 0xAA, 0xAA) in seen and (0xFF, 0xFF, 0x55) in seen, seen

        r = subprocess.run([KRATOOL, "map", os.path.join(work, "missing.KRA")], capture_output=True, text=True)
        assert r.returncode == 1 and "missing.KRA" in r.stderr, r
        assert subprocess.run([KRATOOL, "map"], capture_output=True).returncode == 2
    finally:
        shutil.rmtree(work)


main()
print("kratool map: ok")
