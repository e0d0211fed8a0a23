#!/usr/bin/env python3
"""A game saved by a script in the middle of a function (counters, flags and
the reference stack in use) and loaded back restores the same state: the
toolkit's dump of the game saved in the middle and of the game saved again
right after loading it agree, but for the tick counter and the position of
the saver's program, which ran on after the load.

    save_restore_test.py KRA.EXE KRARUN KRATOOL WORLD.KRA WORLD.INI KEYS OUTDIR
"""
import difflib
import shutil
import subprocess
import sys
from pathlib import Path


def main() -> int:
    engine, krarun, kratool, world, ini, keys, out = sys.argv[1:8]
    run = Path(out)
    shutil.rmtree(run, ignore_errors=True)
    run.mkdir(parents=True)
    for f in (engine, world, ini):
        shutil.copy(f, run)
    (run / "torvakra.cfg").write_bytes(b"\r\nACCESSIBLE\r\nSKIPTOTITLE\r\n")
    played = subprocess.run([krarun, "-c", str(run), "-o", str(run / "screens"),
                             str(run / Path(world).name), keys])
    if played.returncode != 0:
        print("the key script failed")
        return 1
    dumps = {}
    for name in ("MID", "AFTER"):
        sav = run / f"{name}.SAV"
        if not sav.exists():
            print(f"{sav.name} was not written")
            return 1
        text = subprocess.run([kratool, "dump", str(sav)], capture_output=True, text=True, check=True).stdout
        dumps[name] = text.splitlines()
    mid = [line.strip() for line in dumps["MID"]]
    for wanted in ('counter3 = 6', 'flag1 = "ALPHA"', 'flag-bits = 0x00000040 0x00000000 0x00000000',
                   'local2 = 9'):
        if wanted not in mid:
            print(f"MID.SAV lacks '{wanted}'")
            return 1
    changed = [line for line in difflib.unified_diff(dumps["MID"], dumps["AFTER"], lineterm="", n=0)
               if line[:1] in "+-" and not line.startswith(("+++", "---"))]
    keys_changed = sorted({line[1:].split("=")[0].strip() for line in changed})
    if keys_changed != ["data-pos", "tick-counter"] or len(changed) != 4:
        print("the saved games differ beyond the clock and the saver's position:")
        print("\n".join(changed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
