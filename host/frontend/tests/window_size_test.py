#!/usr/bin/env python3
"""The window's size rules on a 144-dpi display (Xvfb -dpi 144): quon86 opens
at twice the picture, centred, and Ctrl+minus / Ctrl+plus step it through
whole multiples, never below one picture. Needs an X display of 1600 x 900.
Usage: window_size_test.py QUON86"""
import re, subprocess, sys, time
from quon_harness import WAIT_LIMIT, Quon, check, finish

exe = sys.argv[1]


def geometry(q):
    out = subprocess.run(['xdotool', 'getwindowgeometry', q.window], capture_output=True, text=True).stdout
    x, y = map(int, re.search(r'Position: (-?\d+),(-?\d+)', out).groups())
    w, h = map(int, re.search(r'Geometry: (\d+)x(\d+)', out).groups())
    return x, y, w, h


def settle(q, size):
    deadline = time.time() + WAIT_LIMIT
    while time.time() < deadline and geometry(q)[2:] != size:
        time.sleep(0.1)
    return geometry(q)


# SDL reads the density from the core protocol's screen size, not from RandR.
q = Quon(exe, ['-e', 'FIXTURE.COM s'], env={'SDL_VIDEO_X11_XRANDR': '0'})
if check('window appears', q.find_window() is not None):
    x, y, w, h = settle(q, (1280, 700))
    check('144 dpi: opens at 1280 x 700', (w, h) == (1280, 700), (w, h))
    check('144 dpi: centred on the display', (x, y) == (160, 100), (x, y))
    for keys, size, what in ((['ctrl+minus'], (640, 350), 'Ctrl+minus: one step down'),
                             (['ctrl+minus'], (640, 350), 'Ctrl+minus at scale 1 stays at 640 x 350'),
                             (['ctrl+equal'], (1280, 700), 'Ctrl+= : one step up'),
                             (['ctrl+KP_Subtract'], (640, 350), 'Ctrl+keypad minus'),
                             (['ctrl+KP_Add'], (1280, 700), 'Ctrl+keypad plus')):
        q.keys(*keys)
        check(what, settle(q, size)[2:] == size, geometry(q))
    status, err = q.close()
    check('ends with status 0', status == 0, err)
finish()
