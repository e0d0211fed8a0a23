#!/usr/bin/env python3
"""quon86's command line as a user meets it: -h and a bad option."""
import subprocess, sys

exe = sys.argv[1]
failures = 0

def check(what, cond):
    global failures
    print(('ok   ' if cond else 'FAIL ') + what)
    failures += not cond

r = subprocess.run([exe, '-h'], capture_output=True, text=True, timeout=20)
check('-h exits 0', r.returncode == 0)
check('-h writes 26 lines to stderr', r.stderr.count('\n') == 26)
check('-h writes nothing to stdout', r.stdout == '')
check('-h names the program', r.stderr.startswith('Usage: %s [arguments] [world file]\n' % exe))

r = subprocess.run([exe, '-x'], capture_output=True, text=True, timeout=20)
check('unknown option exits 0', r.returncode == 0)
check('unknown option explains', ('Could not parse options! Try %s -h for help.\n' % exe) in r.stderr)

r = subprocess.run([exe, '-m'], capture_output=True, text=True, timeout=20)
check('missing argument explains', 'Could not parse options!' in r.stderr and r.returncode == 0)
sys.exit(1 if failures else 0)
