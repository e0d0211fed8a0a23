#!/usr/bin/env python3
"""Keys and the mouse from the X server to the program, and the F11 overlay,
on the real quon86: FIXTURE.COM k logs every keystroke it reads (character
and scan code) to KEYS.TXT. Needs an X display.
Usage: keys_test.py QUON86 [SHOT_DIR]"""
import os, subprocess, sys, time
from quon_harness import TITLE, VERSION, WAIT_LIMIT, Quon, builtin_font, check, every_cell_page, finish, picture

exe = sys.argv[1]
shots = sys.argv[2] if len(sys.argv) > 2 else None
ega, _ = builtin_font('ega')


def logged(q, expect, what, timeout=WAIT_LIMIT):
    deadline = time.time() + timeout
    while time.time() < deadline and (q.file('KEYS.TXT') or b'') != expect:
        time.sleep(0.1)
    return check(what, (q.file('KEYS.TXT') or b'') == expect, q.file('KEYS.TXT'))


def matches_page(q, page):
    """Grabs until the window shows the page (in either blink phase)."""
    pics = [picture(page, ega, 14, p) for p in (1, 2)]
    deadline = time.time() + WAIT_LIMIT
    while time.time() < deadline:
        if q.grab()[2] in pics:
            return True
        time.sleep(0.05)
    return False


def overlay_page(base, selected=0, volume_pct=20, step_sound=True, blink_mark=True):
    """The page with the settings box drawn over it, worked out by hand."""
    page = bytearray(base)

    def put(row, col, ch, attr):
        page[(row * 80 + col) * 2] = ch
        page[(row * 80 + col) * 2 + 1] = attr

    def text(row, col, s, attr):
        for i, c in enumerate(s):
            put(row, col + i, ord(c), attr)

    def dim(row, col):
        fg = page[(row * 80 + col) * 2 + 1] & 15
        page[(row * 80 + col) * 2 + 1] = fg - 8 if fg >= 9 else 8 if fg == 7 else 0

    X, M = 22, 24
    for row in range(5, 19):
        for col in range(X, X + 36):
            put(row, col, 0, 0x10)
    for row in range(6, 19):
        dim(row, X + 36), dim(row, X + 37)
    for col in range(X + 2, X + 38):
        dim(19, col)
    for col in range(X + 1, X + 35):
        put(5, col, 0xCD, 0x1F), put(18, col, 0xCD, 0x1F)
    for row in range(6, 18):
        put(row, X, 0xBA, 0x1F), put(row, X + 35, 0xBA, 0x1F)
    put(5, X, 0xC9, 0x1F), put(5, X + 35, 0xBB, 0x1F), put(18, X, 0xC8, 0x1F), put(18, X + 35, 0xBC, 0x1F)
    title = 'quon ' + VERSION
    text(6, (80 - len(title)) // 2, title, 0x1E)
    for i, line in enumerate(["CTRL-F5/F6 .GIF/.WAV record mode", "F9         turbo (hold)         ",
                              "F12        take screenshot      ", "CTRL-+/-   window resize up/down",
                              "ALT-ENTER  fullscreen toggle    "]):
        text(8 + i, 24, line, 0x1F)
    for i, line in enumerate(["  Volume:      ", "  Player step sound: [ ]", "  Blinking allowed: [ ]", "  Exit"]):
        text(14 + i, M, line, 0x1E)
    text(14, M + 10, '%d%%' % volume_pct, 0x1F)
    if step_sound:
        put(15, M + 22, ord('x'), 0x1F)
    if blink_mark:
        put(16, M + 21, ord('x'), 0x1F)
    put(14 + selected, M, ord('>'), 0x1F)
    return bytes(page)


page = every_cell_page()
q = Quon(exe, ['-e', 'FIXTURE.COM k'])
if not check('window appears', q.find_window() is not None):
    print(q.close()[1])
    finish()
check('the page is shown', matches_page(q, page))

expect = b''
for keys, codes, what in (
        (['Right'], b'004D ', 'Right arrow: character 0, scan code 77'),
        (['shift+a'], b'411E ', 'Shift+A: "A" with scan code 30'),
        (['ctrl+c'], b'0300 ', 'Ctrl+C: character 3, scan code 0'),
        (['ctrl+1', 'KP_Home', 'KP_Down', 'Shift_L', 'Control_R'], b'',
         'Ctrl+1, keypad keys (Num Lock off) and modifiers alone: nothing'),
        (['F1', 'Delete', 'BackSpace', 'Return'], b'003B 0053 080E 0D1C ', 'F1, Delete, Backspace, Enter'),
        (['Escape'], b'1B01 ', 'Escape reaches the program')):
    q.keys(*keys)
    expect += codes
    logged(q, expect, what)

# Quick presses within one frame: each press is a keystroke of its own
# (arrows, and typed letters alike).
q.keys(*['Right'] * 6, delay_ms=4)  # at least 2 ms apart, or the X server's events look like auto-repeat
expect += b'004D ' * 6
logged(q, expect, 'six quick presses of Right: six keystrokes')
q.keys('b', 'b', 'b', delay_ms=4)
expect += b'6230 ' * 3
logged(q, expect, 'three quick presses of b: three keystrokes')

# Ctrl+minus and Ctrl+plus with Ctrl let go within the same frame: only the
# window's hot keys (smaller, larger, smaller again), never a "-" or "+".
q.keys('ctrl+minus', 'ctrl+plus', 'ctrl+minus', 'ctrl+KP_Subtract', delay_ms=4)
time.sleep(0.5)
logged(q, expect, 'Ctrl+minus and Ctrl+plus type nothing')
check('Ctrl+minus and Ctrl+plus: back at one picture', q.grab()[:2] == (640, 350), q.grab()[:2])

# Holding a key: the key queue repeats it (after 500 ms, then every 100 ms,
# on timer ticks); the release stops the repeats at once.
subprocess.run(['xdotool', 'keydown', 'Left'], check=True)
time.sleep(1.5)
subprocess.run(['xdotool', 'keyup', 'Left'], check=True)
time.sleep(0.3)
log = q.file('KEYS.TXT') or b''
held = log[log.find(b'004B'):] if b'004B' in log else b''
time.sleep(0.7)
check('holding Left: one press and its repeats, nothing else', set(held.split()) == {b'004B'}, held)
check('holding Left for 1.5 s: repeats', 6 <= held.count(b'004B') <= 25, held.count(b'004B'))
check('after the release no more repeats', (q.file('KEYS.TXT') or b'') == log)
expect = log

# The mouse: the first click only captures it; Escape and q then release it
# without reaching the program; the next ones do.
for key, code in (('Escape', b'1B01 '), ('q', b'7110 ')):
    q.click()
    time.sleep(0.3)
    q.keys(key)
    time.sleep(0.5)
    logged(q, expect, 'with the mouse captured, %s only releases it' % key)
    q.keys(key)
    expect += code
    logged(q, expect, 'released: %s reaches the program' % key)

# Full screen captures the mouse, but Escape is then an ordinary key.
q.keys('alt+Return')
time.sleep(1.0)
w, h, _ = q.grab()
check('Alt+Enter: full screen, the size of the display', (w, h) == (1024, 768), (w, h))
q.keys('Escape')
expect += b'1B01 '
logged(q, expect, 'full screen: Escape reaches the program')
q.keys('alt+Return')
time.sleep(1.0)
w, h, _ = q.grab()
check('Alt+Enter again: back to the window', (w, h) == (640, 350), (w, h))
q.keys('Escape')
expect += b'1B01 '
logged(q, expect, 'leaving full screen released the mouse: Escape reaches the program')

# A German layout: the key labelled Z types "z", with the US scan code of Z.
subprocess.run(['setxkbmap', 'de'], check=True)
q.keys('z', 'numbersign')
expect += b'7A2C 2304 '
logged(q, expect, 'German layout: "z" and "#" with the scan codes of their US keys')
subprocess.run(['setxkbmap', 'us'], check=True)

# F11: the overlay over the page; its keys do not reach the program.
q.keys('F11')
check('F11 draws the overlay into the page', matches_page(q, overlay_page(page)))
if shots:
    q.save_shot(os.path.join(shots, 'overlay.png'))
q.keys('Return')  # Volume: 20 % -> 30 %
check('Enter on Volume: 30 %', matches_page(q, overlay_page(page, volume_pct=30)))
q.keys('Up')
check('Up from Volume selects Exit', matches_page(q, overlay_page(page, selected=3, volume_pct=30)))
q.keys('Down', 'Down', 'shift+m')  # "M" toggles like Enter: step sound off
check('M on Player step sound clears its mark',
      matches_page(q, overlay_page(page, selected=1, volume_pct=30, step_sound=False)))
q.keys('Escape')
check('Escape restores the page exactly', matches_page(q, page))
time.sleep(0.3)
logged(q, expect, 'no overlay key reached the program')
q.keys('F11', 'Down', 'Down', 'Down', 'Return')
check('Enter on Exit closes the overlay', matches_page(q, page))
# The recorders' hot keys write their files into the current directory.
def appears(name):
    deadline = time.time() + WAIT_LIMIT
    while time.time() < deadline and not q.file(name):
        time.sleep(0.1)
    return q.file(name) is not None


def title_becomes(text, timeout=3, prefix=False):
    """The window title, once it reads `text` (or starts so), or when the time is up."""
    deadline = time.time() + timeout
    while True:
        name = subprocess.run(['xdotool', 'getwindowname', q.window], capture_output=True, text=True).stdout.strip()
        if name == text or (prefix and name.startswith(text)) or time.time() > deadline:
            return name
        time.sleep(0.05)


# Each file written is named in the window title, never on the screen.
q.keys('F12')
t = title_becomes(TITLE + ' - screen0.png written')
check('F12: the title names the screenshot', t == TITLE + ' - screen0.png written', t)
t = title_becomes(TITLE, timeout=6)
check('F12: a few seconds later the title is the plain one again', t == TITLE, t)
if check('F12 writes screen0.png', appears('screen0.png')):
    size = subprocess.run(['identify', '-format', '%w %h', os.path.join(q.dir, 'screen0.png')],
                          capture_output=True, text=True).stdout
    check('screen0.png is 640 x 350', size == '640 350', size)
q.keys('ctrl+F5')
t = title_becomes(TITLE + ' - recording screen0.gif')
check('Ctrl+F5: the title names the recording while it lasts', t == TITLE + ' - recording screen0.gif', t)
time.sleep(1.0)
check('Ctrl+F5: still recording a second later', title_becomes('') == TITLE + ' - recording screen0.gif')
q.keys('ctrl+F5')
t = title_becomes(TITLE + ' - screen0.gif written')
check('Ctrl+F5 again: the title says the recording was written', t == TITLE + ' - screen0.gif written', t)
if check('Ctrl+F5 twice writes screen0.gif', appears('screen0.gif')):
    info = subprocess.run(['gifsicle', '--info', os.path.join(q.dir, 'screen0.gif')], capture_output=True, text=True)
    check('screen0.gif is a GIF of 640 x 350', info.returncode == 0 and '640x350' in info.stdout, info.stdout[:200])
q.keys('ctrl+F6')
t = title_becomes(TITLE + ' - recording audio0.wav', prefix=True)  # the GIF's note may still follow
check('Ctrl+F6: the title names the sound recording', t.startswith(TITLE + ' - recording audio0.wav'), t)
time.sleep(1.0)
q.keys('ctrl+F6')
time.sleep(0.5)
if check('Ctrl+F6 twice writes audio0.wav', appears('audio0.wav')):
    secs = subprocess.run(['soxi', '-D', os.path.join(q.dir, 'audio0.wav')], capture_output=True, text=True).stdout
    check('audio0.wav lasts about a second', secs and 0.7 < float(secs) < 2.0, secs)
q.keys('F5', 'F6')
expect += b'003F 0040 '
logged(q, expect, 'F5 and F6 without Ctrl reach the program')

q.keys('shift+q')
status, err = q.wait()
check('the program ends on Q with status 0', status == 0, err)
logged(q, expect + b'5110 ', 'the program got Q after the overlay closed')

# The mouse as the program sees it through INT 33h (FIXTURE.COM o logs each
# change of buttons, column and row; the picture's pixels are 8 units a
# column and 8 a row): motion counts only while captured, the capturing click
# is not passed on, and the position stays inside the picture.
q = Quon(exe, ['-e', 'FIXTURE.COM o'])
if check('mouse: window appears', q.find_window() is not None):
    def mouse(*args):
        subprocess.run(['xdotool'] + list(args), check=True)
        time.sleep(0.4)

    def mouse_log():
        return (q.file('MOUSE.TXT') or b'').split(b'\r\n')[:-1]

    mouse('mousemove', '--window', q.window, '100', '100')
    mouse('mousemove_relative', '--', '30', '30')
    log = [b'0000 0140 0064']  # 320, 175 pixels: the middle of the picture
    check('mouse: not captured, moving changes nothing', mouse_log() == log,
          q.file('MOUSE.TXT'))
    mouse('click', '1')
    check('mouse: the first click only captures', mouse_log() == log)
    mouse('mousedown', '1')
    mouse('mouseup', '1')
    mouse('mousedown', '3')
    mouse('mouseup', '3')
    mouse('mousemove_relative', '--', '40', '28')  # 360, 203 pixels
    mouse('mousemove_relative', '--', '-2000', '2000')  # clamped: 0, 349
    log += [b'0001 0140 0064', b'0000 0140 0064', b'0002 0140 0064', b'0000 0140 0064', b'0000 0168 0074',
            b'0000 0000 00C7']
    check('mouse: buttons, relative motion and the picture\'s edges',
          mouse_log() == log, q.file('MOUSE.TXT'))
    q.keys('Escape')  # releases the mouse
    mouse('mousemove_relative', '--', '50', '-50')
    check('mouse: released, moving changes nothing', mouse_log() == log)
    q.type('Q')
    status, err = q.wait()
    check('mouse: the program ends on Q', status == 0, err)
finish()
