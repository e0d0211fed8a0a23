#!/usr/bin/env python3
"""How much of a core quon86 takes while it only shows a screen: the whole
process's user + system time over a stretch of wall time, with Mesa's
software OpenGL (so the GL driver's threads count as ours), split into the
driver's threads and quon86's own. Two screens: the demo world's animated
title screen and a title screen where nothing moves. Several builds run
one after the other in the same run, each quon86 with its own KRA.EXE.
Run on an X display (scripts/with-xvfb.sh):
  bench/frontend/screen_cpu.py [--seconds S] QUON86,KRA.EXE[,LABEL] [...] -- DEMO.KRA STEPS.KRA
The demo's companion files are taken from beside DEMO.KRA. A figure, never
a pass or fail."""
import glob, os, shutil, signal, subprocess, sys, tempfile, time

args = sys.argv[1:]
seconds = 30.0
if args[:1] == ['--seconds']:
    seconds, args = float(args[1]), args[2:]
split = args.index('--')
builds, (demo, still) = args[:split], args[split + 1:split + 3]
ticks_per_second = os.sysconf('SC_CLK_TCK')


def thread_times(pid):
    """{thread name: CPU seconds} of every thread of the process."""
    out = {}
    for stat in glob.glob('/proc/%d/task/*/stat' % pid):
        try:
            text = open(stat).read()
        except OSError:
            continue
        name = text[text.index('(') + 1:text.rindex(')')]
        fields = text.rsplit(')', 1)[1].split()
        out[stat] = (name, (int(fields[11]) + int(fields[12])) / ticks_per_second)
    return out


def measure(quon, kra, world, files):
    d = tempfile.mkdtemp(prefix='quon-screen-')
    shutil.copy(kra, os.path.join(d, 'KRA.EXE'))
    for f in [world] + files:
        shutil.copy(f, d)
    with open(os.path.join(d, 'torvakra.cfg'), 'wb') as cfg:
        cfg.write(b'\r\nACCESSIBLE\r\nSKIPTOTITLE\r\n')
    env = dict(os.environ, SDL_AUDIODRIVER='dummy', LIBGL_ALWAYS_SOFTWARE='1')
    p = subprocess.Popen([quon, os.path.basename(world)], cwd=d, env=env, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    time.sleep(5)  # start-up and the title's opening are not the screen
    t0, c0 = time.time(), thread_times(p.pid)
    time.sleep(seconds)
    t1, c1 = time.time(), thread_times(p.pid)
    p.send_signal(signal.SIGTERM)
    p.wait(timeout=30)
    shutil.rmtree(d)
    gl = ours = 0.0
    for key, (name, cpu) in c1.items():
        used = cpu - c0.get(key, (name, 0.0))[1]
        if name.startswith('llvmpipe') or name.startswith('softpipe'):
            gl += used
        else:
            ours += used
    wall = t1 - t0
    return 100 * (gl + ours) / wall, 100 * gl / wall, 100 * ours / wall, wall


demo_files = [f for f in glob.glob(os.path.join(os.path.dirname(os.path.abspath(demo)), '*'))
              if os.path.basename(f).split('.')[-1].upper() in ('CFG', 'INI', 'HLP', 'OBJ')
              and os.path.basename(f).upper().startswith(('DEMO.', 'BARD.', 'RELIC.'))]
print('%-10s %-24s %8s %10s %8s' % ('quon86', 'screen', 'total', 'GL driver', 'ours'))
for build in builds:
    parts = build.split(',')
    quon, kra = os.path.abspath(parts[0]), os.path.abspath(parts[1])
    label = parts[2] if len(parts) > 2 else os.path.basename(os.path.dirname(os.path.abspath(quon)))
    for what, world, files in (('animated title (demo)', demo, demo_files), ('still title', still, [])):
        total, gl, ours, wall = measure(quon, kra, world, files)
        print('%-10s %-24s %6.1f %% %8.1f %% %6.1f %%   over %.0f s' % (label, what, total, gl, ours, wall))
        sys.stdout.flush()
