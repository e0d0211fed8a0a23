#!/usr/bin/env python3
"""A world in another folder, as players start one: by absolute and by
relative path and by a long host name, from a folder that holds neither the
world nor the engine (KRA.EXE is found beside quon86). The world must come
up in the window (its screen read back from the pixels) and the game saved
in it must land beside the world. Needs an X display.
Usage: world_place_test.py QUON86 ROAM.KRA [SHOT_DIR]"""
import os, shutil, sys, tempfile, time
from quon_harness import WAIT_LIMIT, Quon, check, finish, shows_text

exe, world = sys.argv[1], sys.argv[2]
shots = sys.argv[3] if len(sys.argv) > 3 else None


def wait_for_file(path, timeout=WAIT_LIMIT):
    deadline = time.time() + timeout
    while time.time() < deadline and not os.path.exists(path):
        time.sleep(0.1)
    return os.path.exists(path)


def play(label, world_dir, file_name, argument):
    """Starts quon86 in an empty folder with `argument`, saves a game."""
    os.makedirs(world_dir, exist_ok=True)
    shutil.copy(world, os.path.join(world_dir, file_name))
    with open(os.path.join(world_dir, 'torvakra.cfg'), 'wb') as f:
        f.write(b'\r\nACCESSIBLE\r\nSKIPTOTITLE\r\n')  # no start-up questions
    q = Quon(exe, [argument], cwd=elsewhere)
    if not check(label + ': window appears', q.find_window() is not None):
        print(q.close()[1])
        return
    check(label + ': the world\'s title screen is shown', shows_text(q, 'Roaming far'))
    q.keys('p')
    check(label + ': play starts on its field', shows_text(q, 'Out in the field'))
    q.keys('Right')  # play starts paused: a move lets it go on
    time.sleep(0.5)
    q.keys('s')
    check(label + ': the engine asks for a name', shows_text(q, 'Save game:'))
    q.keys('BackSpace', 'BackSpace', 'BackSpace', 'BackSpace', 'BackSpace')
    q.type('GAME1')
    q.keys('Return')
    check(label + ': the saved game lands beside the world', wait_for_file(os.path.join(world_dir, 'GAME1.SAV')),
          sorted(os.listdir(world_dir)))
    if shots:
        q.save_shot(os.path.join(shots, label.replace(' ', '_') + '.png'))
    status, err = q.close()
    check(label + ': nothing is written where quon86 was started', sorted(os.listdir(elsewhere)) == ['FIXTURE.COM'],
          sorted(os.listdir(elsewhere)))
    check(label + ': no world goes missing', 'World file not found' not in err, err)


root = tempfile.mkdtemp(prefix='quon-worlds-')
elsewhere = os.path.join(root, 'elsewhere')
os.makedirs(elsewhere)
check('no engine where quon86 starts or beside the worlds', not os.path.exists(os.path.join(elsewhere, 'KRA.EXE')))
play('absolute path', os.path.join(root, 'abs'), 'ROAM.KRA', os.path.join(root, 'abs', 'ROAM.KRA'))
play('relative path', os.path.join(root, 'rel', 'deeper'), 'roam.kra', '../rel/deeper/roam.kra')
play('long name', os.path.join(root, 'my worlds'), 'My Roam World.kra', os.path.join(root, 'my worlds', 'My Roam World.kra'))
finish()
