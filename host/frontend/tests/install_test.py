#!/usr/bin/env python3
"""An installed copy as a player gets it: cmake --install into a fresh
prefix puts every file in its usual place, the desktop file passes
desktop-file-validate, the manual page is the real --help, and the installed
quon86, started from an unrelated folder, plays a world from a third folder
(its title screen read back from the window). Needs an X display.
Usage: install_test.py CMAKE BUILD_DIR ROAM.KRA [SHOT_DIR]"""
import os, shutil, subprocess, sys, tempfile
from quon_harness import VERSION, Quon, check, finish, shows_text

cmake, build, world = sys.argv[1:4]
shots = sys.argv[4] if len(sys.argv) > 4 else None
root = tempfile.mkdtemp(prefix='quon-install-')
prefix = os.path.join(root, 'prefix')
r = subprocess.run([cmake, '--install', build, '--prefix', prefix], capture_output=True, text=True)
check('cmake --install succeeds', r.returncode == 0, r.stderr)

for path in ('bin/quon86', 'share/quon86/KRA.EXE', 'share/quon86/DEMO.KRA', 'share/quon86/DEMO.CFG',
             'share/doc/quon86/README.md', 'share/doc/quon86/LICENSE', 'share/man/man1/quon86.1',
             'share/applications/quon86.desktop', 'share/icons/hicolor/scalable/apps/quon86.svg'):
    check('installed: ' + path, os.path.isfile(os.path.join(prefix, path)))
check('installed: quon86 is executable', os.access(os.path.join(prefix, 'bin/quon86'), os.X_OK))
r = subprocess.run(['desktop-file-validate', os.path.join(prefix, 'share/applications/quon86.desktop')],
                   capture_output=True, text=True)
check('the desktop file is valid', r.returncode == 0 and r.stdout == '', r.stdout + r.stderr)
man = open(os.path.join(prefix, 'share/man/man1/quon86.1')).read()
check('the manual page carries the options and the version',
      '\\-\\-version' in man and 'set memory limit' in man and VERSION in man and 'EXIT STATUS' in man, man[:300])

exe = os.path.join(prefix, 'bin/quon86')
r = subprocess.run([exe, '--version'], capture_output=True, text=True)
check('the installed quon86 names its version', r.stdout == 'quon86 %s\n' % VERSION, r.stdout)

# Started from an unrelated folder with a world in a third one: the engine
# comes from the installed data folder, the world plays in its own folder.
elsewhere, worlds = os.path.join(root, 'elsewhere'), os.path.join(root, 'worlds')
os.makedirs(elsewhere)
os.makedirs(worlds)
shutil.copy(world, os.path.join(worlds, 'ROAM.KRA'))
with open(os.path.join(worlds, 'torvakra.cfg'), 'wb') as f:
    f.write(b'\r\nACCESSIBLE\r\nSKIPTOTITLE\r\n')
q = Quon(exe, [os.path.join(worlds, 'ROAM.KRA')], cwd=elsewhere)
if check('installed: the window appears', q.find_window() is not None):
    check('installed: the world from the third folder is played', shows_text(q, 'Roaming far'))
    if shots:
        q.save_shot(os.path.join(shots, 'installed.png'))
    status, err = q.close()
    check('installed: no engine was copied anywhere',
          not os.path.exists(os.path.join(elsewhere, 'KRA.EXE')) and not os.path.exists(os.path.join(worlds, 'KRA.EXE')))
else:
    print(q.close()[1])
finish()
