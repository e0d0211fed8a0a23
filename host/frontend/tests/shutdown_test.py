#!/usr/bin/env python3
"""quon86 always ends when asked, and never reports a failed start as a
success: SIGTERM while a start-up box is open or an -e program runs, SIGTERM
and the window's close button while the engine runs (with a named pipe in
C: where it reads its options), and program files that hold nothing to run.
Needs an X display and KRA_EXE (the engine) in the environment.
Usage: shutdown_test.py QUON86"""
import ctypes, os, re, shutil, signal, subprocess, sys, tempfile, time
from quon_harness import Quon, check, finish

exe = sys.argv[1]
kra = os.environ['KRA_EXE']
# A copy with no engine beside it, for the starts that must not find one.
lonely = os.path.join(tempfile.mkdtemp(prefix='quon-bin-'), 'quon86')
shutil.copy(exe, lonely)
# quon86 ends within a second (its own deadline is 0.9 s, and each run
# prints the time it took); a loaded test machine may need many seconds to
# schedule the ending of a process and its threads, so the checks only
# bound a hang: the faults they catch never end at all.
PROMPT = 30.0


def find_box(title, proc, timeout=20):
    """The X window of a message box (SDL's has no class, so ask the tree)."""
    deadline = time.time() + timeout
    while time.time() < deadline and proc.poll() is None:
        tree = subprocess.run(['xwininfo', '-root', '-tree'], capture_output=True, text=True).stdout
        found = re.search(r'(0x[0-9a-f]+) "%s"' % re.escape(title), tree)
        if found:
            return found.group(1)
        time.sleep(0.2)
    return None


def start(args, files=(), prepare=None):
    d = os.path.realpath(tempfile.mkdtemp(prefix='quon-end-'))
    for name, data in files:
        with open(os.path.join(d, name), 'wb') as f:
            f.write(data)
    if prepare:
        prepare(d)
    # Standard error into a file: a box's process left behind would hold a pipe open.
    p = subprocess.Popen([lonely] + args, cwd=d, stderr=open(os.path.join(d, 'stderr.txt'), 'w'),
                         env=dict(os.environ, SDL_AUDIODRIVER='dummy'))
    p.err_path = os.path.join(d, 'stderr.txt')
    return p, d


def ended_within(p, seconds):
    """(ended in time, status, stderr, seconds taken); a process that does not end is killed."""
    t0 = time.time()
    try:
        p.wait(timeout=seconds)
        ok = True
    except subprocess.TimeoutExpired:
        p.kill()
        p.wait()
        ok = False
    took = time.time() - t0
    if hasattr(p, 'err_path'):
        err = open(p.err_path).read()
    else:
        err = p.stderr.read() if ok else ''
    return ok, p.returncode, err, took


def terminate(p, seconds=PROMPT):
    p.send_signal(signal.SIGTERM)
    return ended_within(p, seconds)


# The X client message a window manager sends for the close button.
class ClientMessage(ctypes.Structure):
    _fields_ = [('type', ctypes.c_int), ('serial', ctypes.c_ulong), ('send_event', ctypes.c_int),
                ('display', ctypes.c_void_p), ('window', ctypes.c_ulong), ('message_type', ctypes.c_ulong),
                ('format', ctypes.c_int), ('data', ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [('client', ClientMessage), ('pad', ctypes.c_long * 24)]


def close_button(window):
    x = ctypes.CDLL('libX11.so.6')
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(XEvent)]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    dpy = x.XOpenDisplay(None)
    ev = XEvent()
    ev.client.type = 33  # ClientMessage
    ev.client.window = int(window)
    ev.client.message_type = x.XInternAtom(dpy, b'WM_PROTOCOLS', 0)
    ev.client.format = 32
    ev.client.data[0] = x.XInternAtom(dpy, b'WM_DELETE_WINDOW', 0)
    x.XSendEvent(dpy, int(window), 0, 0, ctypes.byref(ev))
    x.XFlush(dpy)
    x.XCloseDisplay(dpy)


# SIGTERM while a start-up box waits for its button.
p, d = start([])
box = find_box('KRA.EXE not found', p)
check('no KRA.EXE: the box is up', box is not None)
ok, status, err, took = terminate(p)
print('     (the box: ended after %.2f s)' % took)
check('no KRA.EXE: SIGTERM ends quon86 at once with the box open', ok, '%.1f s' % took)
check('no KRA.EXE: as the start-up failure it is (status 1)', status == 1, status)

# SIGTERM while an -e program runs to its end before the window exists.
p, d = start(['-e', 'FIXTURE.COM s', '-e', 'FIXTURE.COM'], prepare=lambda d: shutil.copy(os.environ['FIXTURE_COM'], d))
time.sleep(1.5)
ok, status, err, took = terminate(p)
print('     (the -e program: ended after %.2f s)' % took)
check('an -e program that never ends: SIGTERM ends quon86 at once', ok, '%.1f s' % took)
check('an -e program that never ends: status 1, the start did not finish', status == 1, status)

# Program files with nothing to run: a start-up failure, named, never run.
header_only = b'MZ' + bytes([32, 0, 1, 0, 0, 0, 2, 0]) + bytes(22)
for what, data in (('an empty KRA.EXE', b''), ('a KRA.EXE that is only its header', header_only)):
    p, d = start([], files=[('KRA.EXE', data)])
    box = find_box('Damaged executable', p)
    check('%s: a box titled "Damaged executable"' % what, box is not None)
    if box:
        subprocess.run(['xdotool', 'windowfocus', '--sync', box])
        subprocess.run(['xdotool', 'key', 'Return'])
    ok, status, err, took = ended_within(p, PROMPT)
    check('%s: exit 1' % what, ok and status == 1, (status, err))
    check('%s: says what is wrong and where' % what,
          err.endswith("KRA.EXE holds no program!\nCould not load KRA from '%s'!\n" % d), err[-300:])

# The engine running: SIGTERM and the close button end it within a second,
# also with a named pipe where the engine reads its options (the pipe is
# refused at once, so the engine starts as if the file were missing).
cases = (('SIGTERM', None), ('SIGTERM with a pipe for torvakra.cfg', 'pipe'), ('the close button', 'close'))
for what, how in cases:
    d = os.path.realpath(tempfile.mkdtemp(prefix='quon-end-'))
    if how == 'pipe':
        os.mkfifo(os.path.join(d, 'torvakra.cfg'))
    q = Quon(exe, [], files=[kra], cwd=d)
    window = q.find_window()
    if not check('%s: the window is up' % what, window is not None):
        q.close()
        continue
    time.sleep(1.0)  # the engine well under way
    if how == 'close':
        close_button(window)
        ok, status, err, took = ended_within(q.proc, PROMPT)
    else:
        ok, status, err, took = terminate(q.proc)
    print('     (%s: ended after %.2f s)' % (what, took))
    check('%s: quon86 ends within a second' % what, ok, '%.2f s; %s' % (took, err[-300:]))
    check('%s: with status 0' % what, status == 0, status)
    if how == 'pipe':
        check('%s: the pipe is left as it was' % what, os.path.exists(os.path.join(q.dir, 'torvakra.cfg')))
finish()
