#!/usr/bin/env python3
"""Settings that last, in the real quon86: the overlay's volume, step sound
and blinking and the window scale come from settings.ini in the XDG config
folder, are written back when the player changes them, lose to -V for its
run, and a damaged file is passed over with one line. The overlay is read
back from the window's pixels. Needs an X display.
Usage: settings_test.py QUON86"""
import os, subprocess, sys, tempfile, time
from quon_harness import WAIT_LIMIT, Quon, check, finish, shows_text

exe = sys.argv[1]


def file_says(path, text, timeout=WAIT_LIMIT):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if os.path.exists(path) and text in open(path).read():
            return True
        time.sleep(0.1)
    return False


def start(config, args=()):
    q = Quon(exe, list(args) + ['-e', 'FIXTURE.COM k'], env={'XDG_CONFIG_HOME': config})
    return q if q.find_window() is not None else None


config = tempfile.mkdtemp(prefix='quon-settings-')
ini = os.path.join(config, 'quon86', 'settings.ini')
os.makedirs(os.path.dirname(ini))
with open(ini, 'w') as f:
    f.write('[sound]\nvolume_level = 30\nstep_sound = off\n[display]\nblinking = on\nwindow_scale = 2\n')

q = start(config)
if check('kept settings: window appears', q is not None):
    check('kept settings: the window at scale 2', q.grab()[:2] == (1280, 700), q.grab()[:2])
    q.keys('F11')
    check('kept settings: the overlay shows them',
          shows_text(q, ['Volume: 50%', 'Player step sound: [ ]', 'Blinking allowed: [x]']))
    q.keys('Down', 'Return')
    check('a change in the overlay is written at once', file_says(ini, 'step_sound = on'), open(ini).read())
    q.keys('Escape', 'ctrl+minus')
    check('a smaller window is written', file_says(ini, 'window_scale = 1'), open(ini).read())
    check('the rest stays as it was', 'volume_level = 30' in open(ini).read() and 'blinking = on' in open(ini).read())
    status, err = q.close()
    check('kept settings: nothing to complain about', 'Settings' not in err, err)

# -V wins for its run and is not written as long as the volume is not touched.
q = start(config, ['-V', '100'])
if check('-V: window appears at the kept scale', q is not None and q.grab()[:2] == (640, 350)):
    q.keys('F11')
    check('-V: the overlay shows its volume and the kept step sound',
          shows_text(q, ['Volume: 100%', 'Player step sound: [x]']))
    q.keys('Up', 'Up', 'Return', 'Escape')  # Exit... and back out; nothing changed
    time.sleep(0.5)
    q.close()
    check('-V: the kept volume is not replaced', 'volume_level = 30' in open(ini).read(), open(ini).read())

# A damaged file: one line, and the defaults.
for content, what in (('[sound]\nvolume_level = loud\n', 'a value'), ('[sound\nvolume_level = 30\n', 'a section'),
                      ('[sound]\ncolour = red\n', 'an unknown key')):
    with open(ini, 'w') as f:
        f.write(content)
    q = start(config)
    if check('damaged (%s): quon86 starts all the same' % what, q is not None):
        q.keys('F11')
        check('damaged (%s): the defaults' % what, shows_text(q, ['Volume: 20%', 'Player step sound: [x]']))
        q.keys('Escape')
        status, err = q.close()
        lines = [l for l in err.splitlines() if 'Settings' in l]
        check('damaged (%s): said in one line' % what,
              len(lines) == 1 and lines[0].startswith('Settings ignored: %s' % ini), err)
os.remove(ini)
os.makedirs(ini)  # not a file at all
q = start(config)
if check('unreadable: quon86 starts all the same', q is not None):
    status, err = q.close()
    check('unreadable: said in one line', err.count('Settings ignored: %s cannot be read' % ini) == 1, err)
finish()
