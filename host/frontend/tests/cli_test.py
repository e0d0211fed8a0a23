#!/usr/bin/env python3
"""quon86's command line as a user meets it: the usage text, option errors,
exit statuses, world guessing, -e chains, -t, -m and -M as the program sees
them, -l limits and the missing-KRA.EXE box. Needs an X display.
Usage: cli_test.py QUON86 [SHOT_DIR]"""
import os, re, shutil, subprocess, sys, tempfile, time
from quon_harness import VERSION, Quon, check, finish

exe = sys.argv[1]
shots = sys.argv[2] if len(sys.argv) > 2 else None
USAGE = open(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'usage.txt')).read()


def run(args, cwd=None, timeout=20):
    return subprocess.run([exe] + args, capture_output=True, text=True, timeout=timeout, cwd=cwd)


r = run(['-h'])
check('-h exits 0', r.returncode == 0)
check('-h prints the usage text exactly', r.stderr == USAGE % exe, r.stderr)
check('-h writes nothing to stdout', r.stdout == '')
r = run(['--help'])
check('--help exits 0 with the usage text on stdout', r.returncode == 0 and r.stdout == USAGE % exe, r.stdout)
r = run(['--version'])
check('--version exits 0 and names the version', r.returncode == 0 and r.stdout == 'quon86 %s\n' % VERSION, r.stdout)

# Refused options and values: status 2, and the usage text after the reason.
for args, reason in ((['-x'], 'Could not parse options! Try %s -h for help.\n' % exe),
                     (['--nope'], 'Could not parse options! Try %s -h for help.\n' % exe),
                     (['-m'], 'Could not parse options! Try %s -h for help.\n' % exe),
                     (['-V', 'abc'], "Invalid value for -V: 'abc'\n"),
                     (['-m', '4294967360'], "Invalid value for -m: '4294967360'\n"),
                     (['-M', '-16'], "Invalid value for -M: '-16'\n")):
    r = run(args)
    check('%s: exit 2' % ' '.join(args), r.returncode == 2, r.returncode)
    check('%s: the reason, then the usage text' % ' '.join(args), r.stderr.endswith(reason + USAGE % exe), r.stderr)

# play.sh without a display says so and stops, before it builds anything.
play_sh = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'play.sh')
env = {k: v for k, v in os.environ.items() if k not in ('DISPLAY', 'WAYLAND_DISPLAY')}
r = subprocess.run([play_sh], capture_output=True, text=True, env=env, timeout=20)
check('play.sh without a display: exit 1 with the reason',
      r.returncode == 1 and 'no display found' in r.stderr and r.stdout == '', (r.returncode, r.stderr))

cwd = os.getcwd()
for args, message in ((['-m', '63'], 'Invalid memory amount specified!\n'),
                      (['-m', '1025'], 'Invalid memory amount specified!\n'),
                      (sum([['-e', 'X'] for _ in range(17)], []), 'Too many -e commands!\n'),
                      (sum([['-l', 'X'] for _ in range(17)], []), 'Too many -l commands!\n')):
    r = run(args)
    check('%s: exit 1' % message.strip(), r.returncode == 1, r.returncode)
    check('%s: message and start-up failure line' % message.strip(),
          r.stderr == message + "Could not load KRA from '%s'!\n" % cwd, r.stderr)


def fixture_run(args, name='quon86', files=(), prepare=None):
    """Runs until FIXTURE.COM ends by itself; returns (status, stderr, dir)."""
    d = tempfile.mkdtemp(prefix='quon-cli-')
    for f in files:
        open(os.path.join(d, f), 'w').close()
    q = Quon(exe, args, name=name, cwd=d)
    status, err = q.wait(timeout=40)
    return status, err, q


# -e chains: every command but the last runs to completion first without a
# tail; the last one gets the world as its tail. A normal end exits 0.
status, err, q = fixture_run(['-e', 'FIXTURE.COM', '-e', 'FIXTURE.COM', 'ZONE.KRA'], files=['ZONE.KRA'])
check('-e chain: exits 0 when the program ends', status == 0, err)
check('-e chain: first without a tail, last with the world', q.file('ARGS.TXT') == b'\r\n ZONE.KRA\r\n',
      q.file('ARGS.TXT'))
status, err, q = fixture_run(['-e', 'FIXTURE.COM hello two', 'ZONE.KRA'], files=['ZONE.KRA'])
check('-e with a tail: the tail is echoed', "'hello two'\n" in err, err)
check('-e with a tail: keeps it instead of the world', q.file('ARGS.TXT') == b' hello two\r\n', q.file('ARGS.TXT'))
status, err, q = fixture_run(['-e', 'FIXTURE.COM', 'NOSUCH.KRA'])
check('a world that does not exist is dropped', q.file('ARGS.TXT') == b'\r\n', q.file('ARGS.TXT'))
check('a world that does not exist is named in one line', err.count('World file not found: NOSUCH.KRA\n') == 1, err)

# The world from the program's own name.
status, err, q = fixture_run(['-e', 'FIXTURE.COM'], name='GAME', files=['GAME.KRA'])
check('started as GAME: the world is GAME.kra', q.file('ARGS.TXT') == b' GAME.kra\r\n', q.file('ARGS.TXT'))
status, err, q = fixture_run(['-e', 'FIXTURE.COM'], name='GAME', files=['GAME.SKA'])
check('started as GAME: else GAME.ska', q.file('ARGS.TXT') == b' GAME.ska\r\n', q.file('ARGS.TXT'))
status, err, q = fixture_run(['-e', 'FIXTURE.COM'], name='quon86', files=['QUON86.KRA'])
check('started as quon86: no world', q.file('ARGS.TXT') == b'\r\n', q.file('ARGS.TXT'))

# -m and -M as the program sees them: INT 12h and the EMS page count.
status, err, q = fixture_run(['-m', '640', '-M', '1000', '-e', 'FIXTURE.COM m'])
check('-m 640 -M 1000: 640 KiB and 62 pages', q.file('ARGS.TXT') == b'0280 003E\r\n', q.file('ARGS.TXT'))
status, err, q = fixture_run(['-e', 'FIXTURE.COM m'])
check('no -m, no -M: 736 KiB and 16384 pages', q.file('ARGS.TXT') == b'02E0 4000\r\n', q.file('ARGS.TXT'))
status, err, q = fixture_run(['-M', '300000', '-m', '1024', '-e', 'FIXTURE.COM m'])
check('-M 300000: 16384 pages', q.file('ARGS.TXT') == b'0400 4000\r\n', q.file('ARGS.TXT'))

# Sixteen -l are fine (each one that cannot be read says so and is skipped).
status, err, q = fixture_run(sum([['-l', 'NONE%d.CHR' % i] for i in range(16)], []) + ['-e', 'FIXTURE.COM'])
check('sixteen -l: accepted', status == 0 and err.count('Could not open NONE') == 16, err)

# -t types k, c, Enter before anything else.
q = Quon(exe, ['-t', '-e', 'FIXTURE.COM k'])
if check('-t: window appears', q.find_window() is not None):
    q.type('Q')
    status, err = q.wait()
    check('-t: the program reads k, c and Enter first', q.file('KEYS.TXT') == b'6B25 632E 0D1C 5110 ', q.file('KEYS.TXT'))



# A copy of quon86 with no engine beside it (and none installed for it).
lonely = os.path.join(tempfile.mkdtemp(prefix='quon-bin-'), 'quon86')
shutil.copy(exe, lonely)


def failing_start(args, title, shot, fixture=False):
    """Starts quon86 where it cannot find its program (or, with the fixture,
    where it leaves something to warn about): waits for the box, dismisses
    it, returns (status, stderr, box seen, directory)."""
    d = os.path.realpath(tempfile.mkdtemp(prefix='quon-cli-'))
    if fixture:
        shutil.copy(os.environ['FIXTURE_COM'], d)
    p = subprocess.Popen([lonely] + args, cwd=d, stderr=subprocess.PIPE, text=True,
                         env=dict(os.environ, SDL_AUDIODRIVER='dummy'))
    box = None
    deadline = time.time() + 20
    while box is None and time.time() < deadline and p.poll() is None:
        # SDL's box has no class, which xdotool's search skips: ask the tree.
        tree = subprocess.run(['xwininfo', '-root', '-tree'], capture_output=True, text=True).stdout
        found = re.search(r'(0x[0-9a-f]+) "%s"' % re.escape(title), tree)
        box = found.group(1) if found else None
        time.sleep(0.2)
    if box is not None:
        time.sleep(0.5)
        if shots:
            subprocess.run(['import', '-window', box, os.path.join(shots, shot)])
        subprocess.run(['xdotool', 'windowfocus', '--sync', box])
        subprocess.run(['xdotool', 'key', 'Return'])
    try:
        _, err = p.communicate(timeout=20)
    except subprocess.TimeoutExpired:
        p.kill()
        _, err = p.communicate()
    return p.returncode, err, box is not None, d


status, err, box, d = failing_start([], 'KRA.EXE not found', 'kra-not-found.png')
check('no KRA.EXE: a box titled "KRA.EXE not found"', box)
check('no KRA.EXE: exit 1', status == 1, status)
check('no KRA.EXE: says where it looked', err == "Could not load KRA from '%s'!\n" % d, err)
status, err, box, d = failing_start(['-e', 'NOSUCH.EXE'], 'Missing executable', 'missing-executable.png')
check('missing -e program: a box titled "Missing executable"', box)
check('missing -e program: exit 1', status == 1, status)
check('missing -e program: both lines',
      err == "Could not load NOSUCH.EXE!\nCould not load KRA from '%s'!\n" % d, err)

# Developer mode: files the program left open are named at the end.
status, err, box, d = failing_start(['-d', '-e', 'FIXTURE.COM d'], 'Developer Warning', 'developer-warning.png',
                                    fixture=True)
check('-d: a "Developer Warning" box for the file left open', box)
check('-d: a normal end still exits 0', status == 0, (status, err))
status, err, box, d = failing_start(['-e', 'FIXTURE.COM d'], 'Developer Warning', 'none.png', fixture=True)
check('without -d: no warning', not box and status == 0, (status, err))
finish()
