#!/usr/bin/env python3
"""A refused world or saved game leaves the empty world, and the empty world
looks as it does when nothing was loaded before it, whatever palette, blink
mode and character set the world before it brought.

Every refusal is played after a world given each look in turn (its own
configuration, palette file and character set, written here beside it) and
after the same world without them.  The pictures taken while the world
shows must differ (the look is in effect); the pictures taken after the
refusal must be the same pixel for pixel.  The key scripts also expect the screen after the refusal,
whose header says the empty world blinks.

usage: refused_look_test.py KRARUN WORLD.KRA KEYS_DIR BROKEN.KRA BADVER.SAV"""
import os
import shutil
import subprocess
import sys
import tempfile

KRARUN, WORLD, KEYS, BROKEN, BADVER = sys.argv[1:6]
NAME = os.path.splitext(os.path.basename(WORLD))[0]  # also the name inside it

# The world's look: the files it brings beside it.
def palette_file():
    return bytes(63 - i for i in range(48))  # every colour changed


def charset_file():
    # 256 characters of 14 rows: stripes, unlike any glyph of a real font
    return bytes(0xAA if row % 2 else 0x55 for _ in range(256) for row in range(14))


LOOKS = [
    ("configuration palette and bright backgrounds",
     {".CFG": b"THEME.BLINKING=0\r\nPAL.LOAD=63 0 0 0 63 0 0 0 63 63 63 0\r\nPAL.WHITE=0,0,0\r\n"}),
    ("palette file and character set",
     {".CFG": b"THEME.BLINKING=0\r\n", ".PAL": palette_file(), ".CHR": charset_file()}),
]

REFUSALS = [
    ("a world that is not one, from the World menu", "refused-look.keys", BROKEN),
    ("a saved game of another version, from Restore", "refused-save-look.keys", BADVER),
]


def play(folder, files, keys, refused, out, failures, case):
    """Plays the key script; a failed expectation is noted, and the pictures
    the script took are still compared."""
    os.makedirs(folder)
    world = os.path.join(folder, NAME + ".KRA")
    shutil.copy(WORLD, world)
    for extension, data in files.items():
        with open(os.path.join(folder, NAME + extension), "wb") as f:
            f.write(data)
    r = subprocess.run([KRARUN, "-q", "-o", out, "-a", refused, world,
                        os.path.join(KEYS, keys)], capture_output=True, text=True)
    if r.returncode != 0:
        lines = [l for l in r.stderr.splitlines() if "expected" in l or "actual" in l or keys in l]
        failures.append(f"{case}: krarun says: " + " / ".join(l.strip() for l in lines))


def differing_pixels(a, b):
    r = subprocess.run(["compare", "-metric", "AE", a, b, "null:"], capture_output=True, text=True)
    assert r.returncode in (0, 1), r.stderr
    return float(r.stderr.split()[0])


def main():
    work = tempfile.mkdtemp(prefix="refused-look-")
    failures = []
    try:
        for what, keys, refused in REFUSALS:
            plain = os.path.join(work, keys, "plain")
            play(os.path.join(plain, "world"), {}, keys, refused, os.path.join(plain, "out"), failures,
                 f"the plain world, then {what}")
            for look, files in LOOKS:
                case = f"{look}, then {what}"
                own = os.path.join(work, keys, look.replace(" ", "-"))
                play(os.path.join(own, "world"), files, keys, refused, os.path.join(own, "out"), failures, case)
                shown = differing_pixels(os.path.join(own, "out", "looking.png"),
                                         os.path.join(plain, "out", "looking.png"))
                if shown == 0:
                    failures.append(f"{case}: the world's look is not shown")
                left = differing_pixels(os.path.join(own, "out", "refused.png"),
                                        os.path.join(plain, "out", "refused.png"))
                if left != 0:
                    failures.append(f"{case}: the empty world keeps {left:.0f} pixels of the world's look")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
