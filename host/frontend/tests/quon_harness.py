"""Runs the real quon86 on the test's own X display (scripts/with-xvfb.sh)
with the FIXTURE.COM program in a fresh directory, finds its window, grabs
its pixels through the X server, types on it with xdotool, and works out the
picture a text page should give from the committed glyph tables."""
import os, re, shutil, signal, subprocess, sys, tempfile, time

HERE = os.path.dirname(os.path.abspath(__file__))
FONT_SOURCE = os.path.join(HERE, '..', '..', 'pc', 'builtin_fonts.cpp')

results = {'passed': 0, 'failed': 0}
# quon86 keeps the player's settings in XDG_CONFIG_HOME: tests never read or
# write the real ones (each Quon below even gets a folder of its own).
os.environ['XDG_CONFIG_HOME'] = tempfile.mkdtemp(prefix='quon-config-')
# How long a wait for something the program shows or writes may last: only
# a bound for a program that hangs, never the time things take (a loaded
# machine may take many seconds for what an idle one does at once).
WAIT_LIMIT = 60
# The version the build gives quon86 (its window title and overlay show it).
VERSION = os.environ.get('QUON_VERSION', '1.0.7')
TITLE = 'Quon ' + VERSION


def check(what, cond, detail=''):
    print(('ok   ' if cond else 'FAIL ') + what + ('' if cond or detail == '' else ': ' + str(detail)))
    results['passed' if cond else 'failed'] += 1
    return cond


def finish():
    print('%d passed, %d failed' % (results['passed'], results['failed']))
    sys.exit(1 if results['failed'] else 0)


def builtin_font(name):
    """'ega' (8x14) or 'cga' (8x8) glyph rows, from the generated source."""
    src = open(FONT_SOURCE).read()
    height = 14 if name == 'ega' else 8
    body = src.split('builtin_font_%s[' % name)[1].split('};')[0]
    rows = [int(v, 16) for v in re.findall(r'0x([0-9A-F]{2}),', body)]
    assert len(rows) == 256 * height
    return rows, height


def ega_colours():
    out = []
    for reg in (0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63):
        bit = lambda b: (reg >> b) & 1
        out.append((0xAA * bit(2) + 0x55 * bit(5), 0xAA * bit(1) + 0x55 * bit(4), 0xAA * bit(0) + 0x55 * bit(3)))
    return out


def every_cell_page(cells=2000):
    """What FIXTURE.COM s (2000 cells) and f (1000 cells) write."""
    page = bytearray(4000)
    for i in range(cells):
        page[2 * i] = i & 255
        page[2 * i + 1] = (37 * i + (i >> 8)) & 255
    return bytes(page)


def picture(page, font, height, phase, columns=80, colours=None):
    """RGB bytes of the unscaled 640 x 25*height picture."""
    colours = colours or ega_colours()
    cell_px = 8 if columns == 80 else 16
    out = bytearray()
    for y in range(25 * height):
        row, line = divmod(y, height)
        for x in range(640):
            col = x // cell_px
            ch, attr = page[(row * columns + col) * 2], page[(row * columns + col) * 2 + 1]
            fg, bg = attr & 15, attr >> 4
            if phase and attr & 0x80:
                bg &= 7
                if phase == 2:
                    fg = bg
            bit = (font[ch * height + line] >> (7 - (x % cell_px) * 8 // cell_px)) & 1
            out += bytes(colours[fg if bit else bg])
    return bytes(out)


class Quon:
    """One quon86 process in its own directory."""

    def __init__(self, exe, args, files=(), env=None, name='quon86', cwd=None):
        self.dir = cwd or tempfile.mkdtemp(prefix='quon-test-')
        shutil.copy(os.environ['FIXTURE_COM'], self.dir)
        for f in files:
            shutil.copy(f, self.dir)
        program = exe
        if name != 'quon86':
            program = os.path.join(self.dir, name)
            os.symlink(exe, program)
        full_env = dict(os.environ)
        full_env.setdefault('SDL_AUDIODRIVER', 'dummy')
        full_env['XDG_CONFIG_HOME'] = tempfile.mkdtemp(prefix='quon-config-')
        full_env.update(env or {})
        self.proc = subprocess.Popen([program] + list(args), cwd=self.dir, stderr=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True, env=full_env)
        self.window = None

    def find_window(self, title='^' + re.escape(TITLE) + '$', timeout=WAIT_LIMIT):
        deadline = time.time() + timeout
        while time.time() < deadline and self.proc.poll() is None:
            r = subprocess.run(['xdotool', 'search', '--name', title], capture_output=True, text=True)
            if r.returncode == 0 and r.stdout.strip():
                self.window = r.stdout.split()[0]
                # No window manager: give it the keyboard, so that keys typed
                # through the XTEST extension arrive as from a real keyboard.
                subprocess.run(['xdotool', 'windowfocus', '--sync', self.window], capture_output=True)
                time.sleep(0.3)  # the first frames
                return self.window
            time.sleep(0.1)
        return None

    def grab(self):
        """(width, height, RGB bytes) of the window."""
        size = subprocess.run(['xdotool', 'getwindowgeometry', self.window], capture_output=True, text=True).stdout
        found = re.search(r'Geometry: (\d+)x(\d+)', size)
        if not found:  # the window is gone (the program ended)
            return 0, 0, b''
        w, h = map(int, found.groups())
        rgb = subprocess.run(['import', '-window', self.window, '-depth', '8', 'rgb:-'], capture_output=True).stdout
        return w, h, rgb

    def save_shot(self, path):
        subprocess.run(['import', '-window', self.window, path], check=True)

    def keys(self, *names, delay_ms=60):
        subprocess.run(['xdotool', 'key', '--delay', str(delay_ms)] + list(names), check=True)

    def type(self, text):
        subprocess.run(['xdotool', 'type', '--delay', '80', text], check=True)

    def click(self):
        subprocess.run(['xdotool', 'mousemove', '--window', self.window, '100', '100', 'click', '1'], check=True)

    def close(self):
        """Ends the program the way a desktop session would; returns (status, stderr)."""
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
        return self.wait()

    def wait(self, timeout=30):
        try:
            out, err = self.proc.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            out, err = self.proc.communicate()
            err += '\n[killed after %d s]' % timeout
        return self.proc.returncode, err

    def file(self, name):
        path = os.path.join(self.dir, name)
        return open(path, 'rb').read() if os.path.exists(path) else None


def screen_text(w, h, rgb, font_name='ega'):
    """The 25 rows of an 80-column window picture (at any whole scale) read back as text:
    each cell's two colours and the pattern they draw, looked up among the
    glyphs of the built-in font (characters outside 32..126 read as '?',
    empty cells as spaces)."""
    font, height = builtin_font(font_name)
    glyphs = {}
    for c in range(256):
        glyphs.setdefault(tuple(font[c * height:(c + 1) * height]), c)
    k = w // 640
    if k < 1 or (w, h) != (640 * k, 25 * height * k):
        return None

    def at(x, y):
        i = (y * k * w + x * k) * 3
        return rgb[i:i + 3]

    rows = []
    for row in range(25):
        line = ''
        for col in range(80):
            pixels = [[at(col * 8 + x, row * height + y) for x in range(8)] for y in range(height)]
            colours = sorted(set(p for r in pixels for p in r))
            ch = 32
            if len(colours) == 2:
                for fg in colours:
                    key = tuple(sum(128 >> x for x in range(8) if r[x] == fg) for r in pixels)
                    if key in glyphs:
                        ch = glyphs[key]
                        break
                else:
                    ch = ord('?')
            line += chr(ch) if 32 <= ch <= 126 else ' ' if ch in (0, 255) else '?'
        rows.append(line)
    return rows


def shows_text(q, texts, timeout=WAIT_LIMIT):
    """Reads the window back until every one of `texts` is on the screen;
    prints the last screen when that does not happen in time."""
    if isinstance(texts, str):
        texts = [texts]
    deadline, rows = time.time() + timeout, None
    while time.time() < deadline and q.proc.poll() is None:
        rows = screen_text(*q.grab())
        if rows and all(any(t in r for r in rows) for t in texts):
            return True
        time.sleep(0.1)
    print('\n'.join(rows or ['(no screen)']))
    return False
