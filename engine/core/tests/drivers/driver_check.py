#!/usr/bin/env python3
"""The engine reaches the PC's hardware only through its driver units.
Outside engine/core/dos, no Pascal source of the engine (its logic, its
tests, the host test doubles) fills interrupt registers (the run-time's
Registers, or a record of its own called TRegs), calls an interrupt (Intr,
MsDos), touches a port (Port, PortW, PortL) or absolute memory (Mem, MemW,
MemL), changes an interrupt vector, writes inline assembler or an interrupt
handler, or uses the run-time's Crt unit (keys and the console come through
Platform).

Comments and quoted texts are skipped. Prints one line per offence,
"FILE:LINE: what", and exits 1; exits 0 when there is none.

Usage: driver_check.py SOURCE_ROOT"""
import os
import re
import sys

DRIVERS = 'engine/core/dos'
SUFFIXES = ('.pas', '.pp', '.inc')

RULES = [
    (re.compile(r'\b(Intr|MsDos)\s*\(', re.I), 'calls an interrupt'),
    (re.compile(r'\b(Registers|TRegs)\b', re.I), 'fills interrupt registers'),
    (re.compile(r'\bPort[WL]?\s*\[', re.I), 'touches a port'),
    (re.compile(r'\bMem[WL]?\s*\[', re.I), 'touches absolute memory'),
    (re.compile(r'\b(GetIntVec|SetIntVec)\b', re.I), 'changes an interrupt vector'),
    (re.compile(r'\basm\b', re.I), 'has inline assembler'),
    (re.compile(r'\binterrupt\s*;', re.I), 'has an interrupt handler'),
    (re.compile(r'\bCrt\b', re.I), 'uses the Crt unit'),
]
# comments of the three kinds, and quoted texts ('it''s' is one text)
SKIPPED = re.compile(r"\{[^}]*\}|\(\*.*?\*\)|//[^\n]*|'[^'\n]*'", re.S)


def sources(root):
    for dirpath, dirnames, filenames in os.walk(os.path.join(root, 'engine')):
        dirnames.sort()
        rel_dir = os.path.relpath(dirpath, root).replace(os.sep, '/')
        if rel_dir == DRIVERS or rel_dir.startswith(DRIVERS + '/'):
            dirnames[:] = []
            continue
        for name in sorted(filenames):
            if name.lower().endswith(SUFFIXES):
                yield rel_dir + '/' + name


def offences(text):
    """(line, what) for each offence; skipped spans keep their line breaks."""
    code = SKIPPED.sub(lambda m: '\n' * m.group(0).count('\n') + ' ', text)
    for number, line in enumerate(code.split('\n'), 1):
        for pattern, what in RULES:
            if pattern.search(line):
                yield number, what


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__.split('\n\n')[-1] + '\n')
        return 2
    root = argv[1]
    found = 0
    for rel in sources(root):
        with open(os.path.join(root, rel), encoding='latin-1') as f:
            text = f.read()
        for number, what in offences(text):
            print('%s:%d: %s; that belongs in a driver unit of %s' % (rel, number, what, DRIVERS))
            found += 1
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
