#!/usr/bin/env python3
"""The key-shapes option holds through world loads: with it on, a world
without a character set of its own shows the key in its key shape, a world
with its own set shows its set (the key shapes go with it), and the next
world without a set shows the key shape again.

The key script loads the worlds (the first from the command line, the
others from the World menu) and takes a picture of each; the key's cell in
each picture is compared with the glyph it must show, pixel for pixel.

usage: keyshapes_test.py KRARUN KSHAPES.KRA KFONT.KRA KEYS_DIR"""
import os
import subprocess
import sys
import tempfile

KRARUN, PLAIN, OWN_SET, KEYS = sys.argv[1:5]

OPTIONS = b"\r\nACCESSIBLE\r\nKEYSHAPES\r\nSKIPTOTITLE\r\n"  # torvakra.cfg: the option on


def stripes_row(row):
    return 0xAA if row % 2 else 0x55


def charset_file():
    # 256 characters of 14 rows: stripes, unlike any glyph of a real font
    return bytes(stripes_row(row) for _ in range(256) for row in range(14))


# The blue key's shape (code 140), top row first, bit 7 the leftmost pixel.
KEY_SHAPE = [0x00, 0x00, 0x3C, 0x6E, 0x4A, 0x52, 0x76, 0x3C, 0x18, 0x7E, 0x18, 0x18, 0x00, 0x00]
STRIPES = [stripes_row(row) for row in range(14)]

# Where both worlds have their key: column 31, row 3 (worlds/KSHAPES.krt); 8 × 14 cells.
KEY_CELL = "8x14+248+42"

PICTURES = [
    ("first", KEY_SHAPE, "the world from the command line, without a set: the key shape"),
    ("own-set", STRIPES, "a world with its own set from the World menu: its set"),
    ("again", KEY_SHAPE, "the first world again from the World menu: the key shape"),
]


def cell_rows(png):
    """The cell's rows as bytes, a bit set for every pixel that is not black."""
    r = subprocess.run(["convert", png, "-crop", KEY_CELL, "+repage", "-colorspace", "gray",
                        "-threshold", "0", "-depth", "8", "gray:-"], capture_output=True)
    assert r.returncode == 0 and len(r.stdout) == 8 * 14, r.stderr
    return [sum(0x80 >> x for x in range(8) if r.stdout[y * 8 + x]) for y in range(14)]


def main():
    failures = []
    with tempfile.TemporaryDirectory(prefix="keyshapes-") as work:
        for name, data in (("KFONT.CHR", charset_file()), ("torvakra.cfg", OPTIONS)):
            with open(os.path.join(work, name), "wb") as f:
                f.write(data)
        out = os.path.join(work, "out")
        r = subprocess.run([KRARUN, "-o", out, "-a", OWN_SET, "-a", os.path.join(work, "KFONT.CHR"),
                            "-a", os.path.join(work, "torvakra.cfg"), PLAIN,
                            os.path.join(KEYS, "keyshapes.keys")], capture_output=True, text=True)
        if r.returncode != 0:
            lines = [l.strip() for l in r.stderr.splitlines() if "keyshapes.keys" in l or "expected" in l]
            failures.append("krarun says: " + " / ".join(lines))
        for picture, glyph, what in PICTURES:
            png = os.path.join(out, picture + ".png")
            if not os.path.exists(png):
                failures.append(f"{what}: no picture")
                continue
            shown = cell_rows(png)
            if shown != glyph:
                failures.append(f"{what}: the key's cell shows rows {' '.join('%02x' % b for b in shown)}")
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
