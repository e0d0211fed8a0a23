#!/usr/bin/env python3
"""Kills during a save: the engine plays the SAVE world, takes two gems and
saves over a saved game that holds one gem; krarun is killed at a random
instruction of that save (nothing closed, nothing flushed, as a kill does);
then a fresh run opens the Restore list, which must list the game, and
restores it, which must give one of the two complete games (one gem or two).
Where the save's file work begins and ends is measured first, so that the
kills fall over all of it and a little on either side.

Usage: kill_save_test.py KRARUN KRA.EXE SAVE.KRA [KILLS [SEED]]"""
import collections, concurrent.futures, os, random, re, shutil, subprocess, sys, tempfile

krarun, engine, world = sys.argv[1:4]
kills = int(sys.argv[4]) if len(sys.argv) > 4 else 50
seed = int(sys.argv[5]) if len(sys.argv) > 5 else 21
work = tempfile.mkdtemp(prefix='kill-save-')

FIRST_GEM = '''wait 40
0 p
wait 30
3 RIGHT
3 RIGHT
3 RIGHT
wait 3
contains "Gems:1"
'''
SECOND_GEM = '''3 RIGHT
3 RIGHT
wait 3
contains "Gems:2"
'''
SAVE = '''3 s
wait 3
contains "Save game:"
0 "GAME1"
1 ENTER
'''
RESTORE = '''wait 40
0 r
wait 20
screen list
0 ENTER
wait 40
screen restored
'''


def script(name, text):
    path = os.path.join(work, name)
    with open(path, 'w') as f:
        f.write(text)
    return path


def fresh_folder(name, old_save):
    d = os.path.join(work, name)
    os.makedirs(d)
    shutil.copy(engine, os.path.join(d, 'KRA.EXE'))
    shutil.copy(world, os.path.join(d, 'SAVE.KRA'))
    with open(os.path.join(d, 'torvakra.cfg'), 'wb') as f:
        f.write(b'\r\nACCESSIBLE\r\nSKIPTOTITLE\r\n')
    if old_save is not None:
        with open(os.path.join(d, 'GAME1.SAV'), 'wb') as f:
            f.write(old_save)
    return d


def run(folder, keys, out):
    return subprocess.run([krarun, '-c', folder, '-o', out, 'SAVE.KRA', keys], capture_output=True, text=True)


def files_of(folder):
    """The saved game's files after a run: name -> bytes."""
    return {n.upper(): open(os.path.join(folder, n), 'rb').read() for n in os.listdir(folder)
            if n.upper().startswith('GAME1.')}


def shown(out, name):
    """The characters of a screen the run wrote, without its colours."""
    text = open(os.path.join(out, name + '.txt'), encoding='utf-8').read()
    return text.split('\nforeground')[0]


failures = []


def fail(what):
    failures.append(what)
    print('FAIL ' + what)


# The two complete games: one gem (the old one on disk), two gems (what the
# killed save writes).
d = fresh_folder('old', None)
r = run(d, script('old.keys', FIRST_GEM + SAVE + 'wait 40\n'), d)
if r.returncode != 0:
    sys.exit('the first save does not work: ' + r.stderr)
old = open(os.path.join(d, 'GAME1.SAV'), 'rb').read()
d = fresh_folder('new', old)
r = run(d, script('new.keys', FIRST_GEM + SECOND_GEM + SAVE + 'wait 40\n'), d)
if r.returncode != 0:
    sys.exit('the second save does not work: ' + r.stderr)
new = open(os.path.join(d, 'GAME1.SAV'), 'rb').read()
if files_of(d) != {'GAME1.SAV': new} or new == old:
    sys.exit('a save that runs to its end leaves %s' % sorted(files_of(d)))

runs = 0


def killed(n, tag):
    """The files a kill n instructions after the second save's Enter leaves."""
    global runs
    runs += 1
    d = fresh_folder('k%s-%d' % (tag, runs), old)
    keys = script('k%s-%d.keys' % (tag, runs), FIRST_GEM + SECOND_GEM + SAVE + 'kill %d\n' % n)
    r = run(d, keys, d)
    if r.returncode != 4:
        fail('kill %d: krarun did not end by the kill (%d): %s' % (n, r.returncode, r.stderr))
    return d


def leaves(n):
    d = killed(n, 'm')
    left = files_of(d)
    shutil.rmtree(d)
    return left


def first_kill(test):
    """The first instruction count after the Enter whose kill leaves files that pass test."""
    low, high = 0, 1
    while not test(leaves(high)):
        low, high = high, high * 2
        if high > 1 << 28:
            sys.exit('the save never finishes')
    while high - low > 1:
        mid = (low + high) // 2
        if test(leaves(mid)):
            high = mid
        else:
            low = mid
    return high


begin = first_kill(lambda f: f != {'GAME1.SAV': old})
end = first_kill(lambda f: f == {'GAME1.SAV': new})
print('the save changes files from %d to %d instructions after its Enter (%d runs to measure)' % (begin, end, runs))

restore_keys = script('restore.keys', RESTORE)


def kill_and_restore(i, n):
    d = killed(n, str(i))
    left = files_of(d)
    state = ' '.join('%s=%s' % (name, 'new' if b == new else 'old' if b == old else '%d bytes' % len(b))
                     for name, b in sorted(left.items()))
    out = d + '-out'  # outside C:, or the Restore list would show it as a folder
    r = run(d, restore_keys, out)
    problems = []
    if r.returncode != 0:
        problems.append('the restore run fails: ' + r.stderr)
    else:
        listed, restored = shown(out, 'list'), shown(out, 'restored')
        gems = re.search(r'Gems:(\d+)', restored)
        if '» GAME1' not in listed:
            problems.append('the Restore list does not offer GAME1:\n' + listed)
        elif not gems or gems.group(1) not in ('1', '2') or 'not a' in restored or 'wrong' in restored:
            problems.append('restoring GAME1 gives no complete game:\n' + restored)
    shutil.rmtree(d)
    shutil.rmtree(out, ignore_errors=True)
    return n, state, problems


rng = random.Random(seed)
margin = (end - begin) // 10 + 1
moments = [rng.randrange(max(0, begin - margin), end + margin) for _ in range(kills)]
states = collections.Counter()
workers = max(1, min(8, os.cpu_count() or 1))
with concurrent.futures.ThreadPoolExecutor(workers) as pool:
    for n, state, problems in pool.map(lambda a: kill_and_restore(*a), enumerate(moments)):
        states[state] += 1
        for p in problems:
            fail('kill at instruction %d (%s): %s' % (n, state, p))

print('%d kills at random instructions of the save (seed %d); what they left:' % (kills, seed))
for state, count in sorted(states.items(), key=lambda kv: -kv[1]):
    print('  %5d  %s' % (count, state))
print('%d kills, %d without a restorable game' % (kills, len(failures)))
shutil.rmtree(work, ignore_errors=True)
sys.exit(1 if failures else 0)
