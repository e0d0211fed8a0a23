#!/usr/bin/env python3
"""How much CPU quon86 takes while the program waits for a key: the whole
process's user + system time over a stretch of wall time, as a share of
one core. Two ways of waiting: polling INT 16h AH=01h (a Pascal KeyPressed
loop, like the engine's input poll) and blocking in INT 16h AH=00h; and,
when KRA.EXE and the demo world sit beside quon86, the engine itself at its
start-up question.
Run on an X display (scripts/with-xvfb.sh):
  bench/idle_cpu.py build/quon86 build/host/frontend/tests/FIXTURE.COM [SECONDS]
Prints one line per case; a figure, never a pass or fail."""
import os, shutil, signal, subprocess, sys, tempfile, time

exe, fixture = sys.argv[1], sys.argv[2]
seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 10.0
ticks_per_second = os.sysconf('SC_CLK_TCK')


def cpu_seconds(pid):
    fields = open('/proc/%d/stat' % pid).read().rsplit(')', 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / ticks_per_second  # utime, stime


def measure(what, args, files):
    d = tempfile.mkdtemp(prefix='quon-idle-')
    for f in files:
        shutil.copy(f, d)
    env = dict(os.environ, SDL_AUDIODRIVER=os.environ.get('SDL_AUDIODRIVER', 'dummy'))
    p = subprocess.Popen([exe] + args, cwd=d, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(min(3.0, seconds))  # start-up is not idling
    c0, t0 = cpu_seconds(p.pid), time.time()
    time.sleep(seconds)
    c1, t1 = cpu_seconds(p.pid), time.time()
    p.send_signal(signal.SIGTERM)
    p.wait(timeout=30)
    shutil.rmtree(d)
    print('idle_cpu %-36s %5.1f %% of one core over %.1f s' % (what, 100 * (c1 - c0) / (t1 - t0), t1 - t0))


measure('polling INT 16h AH=01h', ['-e', 'FIXTURE.COM i'], [fixture])
measure('blocking in INT 16h AH=00h', ['-e', 'FIXTURE.COM k'], [fixture])
here = os.path.dirname(os.path.abspath(exe))
engine = [os.path.join(here, f) for f in ('KRA.EXE', 'DEMO.KRA', 'DEMO.CFG', 'DEMO.INI', 'DEMO.HLP')]
if all(os.path.exists(f) for f in engine[:2]):
    measure('KRA.EXE DEMO.KRA, first question', ['DEMO.KRA'], [f for f in engine if os.path.exists(f)])
