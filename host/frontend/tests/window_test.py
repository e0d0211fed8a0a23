#!/usr/bin/env python3
"""quon86's window as a player sees it: FIXTURE.COM fills the text page with
every character and attribute, and the window's pixels must be exactly the
picture of that page, with both renderers, in both blink phases, with -b,
in 40-column mode and with a 16-line font. Needs an X display.
Usage: window_test.py QUON86 [SHOT_DIR]"""
import os, sys, tempfile, time
from quon_harness import WAIT_LIMIT, Quon, builtin_font, check, every_cell_page, finish, picture

exe = sys.argv[1]
shots = sys.argv[2] if len(sys.argv) > 2 else None
ega, _ = builtin_font('ega')
cga, _ = builtin_font('cga')
cga16 = [cga[(i // 16) * 8 + (i % 16) // 2] for i in range(256 * 16)]
# A 16-line font of our own for -l: the 8x14 glyphs with a bar above and below.
font16 = [0x81 if i % 16 in (0, 15) else ega[(i // 16) * 14 + i % 16 - 1] for i in range(256 * 16)]


def run(label, args, expected, env=None, files=(), phases=(1, 2), seconds=2.5):
    """Grabs the window for a while: every grab must be one of the phases'
    pictures, and each phase must show up. Grabbing goes on for `seconds`
    and then until every phase has been seen (a loaded machine grabs
    slowly), WAIT_LIMIT seconds at most."""
    q = Quon(exe, args, env=env, files=files)
    if not check(label + ': window appears', q.find_window() is not None):
        print(q.close()[1])
        return
    seen, bad, w, h = set(), 0, 0, 0
    start = time.time()
    while time.time() < start + seconds or (seen != set(phases) and time.time() < start + WAIT_LIMIT):
        w, h, rgb = q.grab()
        match = [p for p in phases if rgb == expected[p]]
        if match:
            seen.add(match[0])
        elif seen:  # the program may still be filling the page at first
            bad += 1
    check(label + ': window is 640 x %d' % (len(expected[phases[0]]) // 3 // 640), (w, h) == (640, len(expected[phases[0]]) // 3 // 640), (w, h))
    check(label + ': every grab is the expected picture', seen and bad == 0, '%d did not match' % bad)
    check(label + ': shows phases %s' % (phases,), seen == set(phases), sorted(seen))
    if shots:
        q.save_shot(os.path.join(shots, label.replace(' ', '_') + '.png'))
    status, err = q.close()
    check(label + ': ends with status 0 when the window closes', status == 0, err)
    return err


page80, page40 = every_cell_page(2000), every_cell_page(1000)
pics = {p: picture(page80, ega, 14, p) for p in (0, 1, 2)}
run('OpenGL', ['-e', 'FIXTURE.COM s'], pics)
err = run('software', ['-e', 'FIXTURE.COM s'], pics, env={'SDL_OPENGL_LIBRARY': '/nonexistent/libGL.so.1'})
check('software: says why', err is not None and 'Could not initialize OpenGL (' in err and
      'using software renderer...' in err, err)
run('-b', ['-b', '-e', 'FIXTURE.COM s'], pics, phases=(0,), seconds=1)
run('40 columns', ['-e', 'FIXTURE.COM f'], {p: picture(page40, cga16, 16, p, columns=40) for p in (1, 2)})

font_dir = tempfile.mkdtemp(prefix='quon-font-')
font_file = os.path.join(font_dir, 'FONT16.CHR')
with open(font_file, 'wb') as f:
    f.write(bytes(font16))
run('16-line font', ['-l', 'FONT16.CHR', '-e', 'FIXTURE.COM s'], {p: picture(page80, font16, 16, p) for p in (1, 2)},
    files=[font_file])
finish()
