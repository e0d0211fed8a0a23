#!/usr/bin/env python3
"""What quon86 plays, through SDL's file-writing audio driver (signed 16-bit
mono at 48000 Hz), measured with sox: a known tone's frequency and level,
exact silence without speaker activity, silence at volume 0, and the
per-note minimum duration. Needs an X display.

The device plays in real time beside the emulated machine, so a loaded host
can move a sound's edges: the device's first buffer may start late, a tick
may come late, and a note whose start the device has already played past is
cut by as much. A fault shows in every play, a busy moment only in one: a
play whose length is off is played again, up to PLAYS times in all (the
lengths that were off are printed), and the checks are made on the last.
Usage: audio_test.py QUON86"""
import os, re, struct, subprocess, sys
from quon_harness import Quon, check, finish

exe = sys.argv[1]
PLAYS = 4


def play(job, *args):
    """Runs FIXTURE.COM's job until it ends; returns the samples."""
    out = '/tmp/quon-audio-%d-%s.raw' % (os.getpid(), job)
    q = Quon(exe, list(args) + ['-e', 'FIXTURE.COM ' + job],
             env={'SDL_AUDIODRIVER': 'disk', 'SDL_DISKAUDIOFILE': out})
    status, err = q.wait(timeout=60)
    check('%s %s: program ends with status 0' % (job, ' '.join(args)), status == 0, err)
    data = open(out, 'rb').read() if os.path.exists(out) else b''
    if os.path.exists(out):
        os.unlink(out)
    return out, data, struct.unpack('<%dh' % (len(data) // 2), data)


def play_until(right, job, *args):
    """Plays until right(first, last) holds, PLAYS times at most;
    returns the last play's data, samples, first and last sounding sample."""
    for n in range(PLAYS):
        _, data, samples = play(job, *args)
        first, last = sounding(samples)
        if right(first, last):
            break
        print('(play %d of %s %s: sounding for %.1f ms, off; played again)' % (n + 1, job, ' '.join(args),
                                                                          note_ms(first, last)))
    return data, samples, first, last


def sox_stat(data):
    r = subprocess.run(['sox', '-t', 'raw', '-r', '48000', '-e', 'signed', '-b', '16', '-c', '1', '-', '-n', 'stat'],
                       input=data, capture_output=True)
    text = r.stderr.decode()
    return {k.strip(): float(v) for k, v in re.findall(r'^([A-Za-z ()]+):\s+(-?[0-9.e+-]+)$', text, re.M)}


def sox_peak_frequency(data):
    """The strongest line of sox's spectrum (stat -freq) of 16384 samples."""
    r = subprocess.run(['sox', '-t', 'raw', '-r', '48000', '-e', 'signed', '-b', '16', '-c', '1', '-', '-n',
                        'stat', '-freq'], input=data[:2 * 16384], capture_output=True)
    lines = [l.split() for l in r.stderr.decode().splitlines()]
    pairs = [(float(l[0]), float(l[1])) for l in lines if len(l) == 2 and l[0].replace('.', '').isdigit()]
    return max(pairs, key=lambda p: p[1])[0] if pairs else 0


def sounding(samples):
    """Indexes of the first and last non-zero sample."""
    nz = [i for i, v in enumerate(samples) if v != 0]
    return (nz[0], nz[-1]) if nz else (None, None)


def tone_length_right(first, last):
    return first is not None and abs((last - first) / 48000 - 36 * 0.0549) < 0.15


def note_ms(first, last):
    return (last - first + 1) / 48 if first is not None else 0


# A 1000 Hz tone (divisor 1193) for 36 ticks, about 2 s, at -V 100.
data, samples, first, last = play_until(tone_length_right, 't', '-V', '100')
check('tone: something plays', first is not None)
if first is not None:
    tone = data[2 * first:2 * (last + 1)]
    st = sox_stat(tone)
    peak = sox_peak_frequency(tone[2 * 4800:])
    check('tone: 1000 Hz (sox spectrum)', abs(peak - 1193182 / 1193) < 10, peak)
    # The plateaus of volume level 60 sit at 60 * 128 = 7680 either side.
    check('tone: RMS level of a square wave at 7680', abs(st.get('RMS     amplitude', 0) * 32768 - 7680) < 500,
          st.get('RMS     amplitude', 0) * 32768)
    check('tone: lasts about 36 ticks', tone_length_right(first, last), (last - first) / 48000)
    check('tone: exact silence after it', all(v == 0 for v in samples[last + 1:]))

# Default volume: level 12, a fifth of the above: 12 * 128.
_, data, samples = play('t')
first, last = sounding(samples)
if check('tone at default volume: plays', first is not None):
    st = sox_stat(data[2 * first:2 * (last + 1)])
    check('tone at default volume: RMS at 12 * 128', abs(st['RMS     amplitude'] * 32768 - 1536) < 120,
          st['RMS     amplitude'] * 32768)

_, data, samples = play('w')
check('no speaker activity: output produced', len(samples) > 48000 // 2, len(samples))
check('no speaker activity: exact silence', all(v == 0 for v in samples))

_, data, samples = play('t', '-V', '0')
check('volume 0: output produced', len(samples) > 48000, len(samples))
check('volume 0: exact silence while the tone is on', all(v == 0 for v in samples))

# One note switched off 200 instructions after it started: it still sounds
# for the per-note delay. Events are stamped with the time of the last timer
# tick; when the audio device has already played past that moment (a busy
# machine), the note's start is cut by as much, never its length made longer.
lengths = {}
for delay in (30, 80):
    _, _, first, last = play_until(lambda f, l, d=delay: d - 20 <= note_ms(f, l) <= d + 2,
                                   'n', '-V', '100', '-D', str(delay))
    lengths[delay] = note_ms(first, last)
    check('short note with -D %d: sounds for %d ms' % (delay, delay), delay - 20 <= lengths[delay] <= delay + 2,
          lengths[delay])
check('short notes: -D 80 sounds 50 ms longer than -D 30', abs(lengths[80] - lengths[30] - 50) <= 20, lengths)
finish()
