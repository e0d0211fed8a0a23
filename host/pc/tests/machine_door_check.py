#!/usr/bin/env python3
"""The machine has one door. Outside host/pc, the C and C++ sources (the
front end, the recorders, the processor and executor, the tools, the
benchmarks, the engine's host-side tests) include host/pc/machine_api.h and
no other header of host/pc, and never reach into the device part of the
machine record (m->dev...): what they need from the PC is a function of
machine_api.h. Headers of host/cpu (the machine record and its memory
access, the text page) are the processor's and may be included anywhere.

Includes are judged by the file they name, found as the compiler finds it
(beside the including file, else from the source root), so a relative
"../pc/ems.h" counts as well. Prints one line per offence, "FILE:LINE: what",
and exits 1; exits 0 when there is none.

Usage: machine_door_check.py SOURCE_ROOT"""
import os
import re
import sys

PC = 'host/pc'
DOOR = 'host/pc/machine_api.h'
FOLDERS = ('host', 'tools', 'bench', 'engine')
SOURCE_SUFFIXES = ('.h', '.hh', '.hpp', '.ipp', '.c', '.cc', '.cpp', '.cxx')

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
DEVICE_REACH = re.compile(r'(->|\.)\s*dev\b')
STRING_OR_COMMENT = re.compile(r'"(\\.|[^"\\])*"|\'(\\.|[^\'\\])*\'|//.*$')


def inside_pc(rel):
    return rel == PC or rel.startswith(PC + '/')


def sources(root):
    for folder in FOLDERS:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, folder)):
            dirnames.sort()
            rel_dir = os.path.relpath(dirpath, root).replace(os.sep, '/')
            if inside_pc(rel_dir):
                dirnames[:] = []
                continue
            for name in sorted(filenames):
                if name.endswith(SOURCE_SUFFIXES):
                    yield rel_dir + '/' + name


def included_file(root, rel, quote, name):
    """The source-root-relative path an include names, as the compiler finds it."""
    if quote == '"':
        beside = os.path.normpath(os.path.join(os.path.dirname(rel), name)).replace(os.sep, '/')
        if not beside.startswith('../') and os.path.exists(os.path.join(root, beside)):
            return beside
    return os.path.normpath(name).replace(os.sep, '/')


def offences(root, rel):
    with open(os.path.join(root, rel), encoding='utf-8', errors='replace') as f:
        lines = f.read().split('\n')
    in_block_comment = False
    for number, line in enumerate(lines, 1):
        m = INCLUDE.match(line)
        if m:
            target = included_file(root, rel, m.group(1), m.group(2))
            if inside_pc(target) and target != DOOR:
                yield number, 'includes %s; outside %s only %s may be included' % (target, PC, DOOR)
            continue
        code = line
        if in_block_comment:
            end = code.find('*/')
            if end < 0:
                continue
            code, in_block_comment = code[end + 2:], False
        code = STRING_OR_COMMENT.sub('""', code)
        while '/*' in code:
            start = code.index('/*')
            end = code.find('*/', start + 2)
            if end < 0:
                code, in_block_comment = code[:start], True
                break
            code = code[:start] + ' ' + code[end + 2:]
        if DEVICE_REACH.search(code):
            yield number, 'reaches into the machine\'s devices (%s); use a function of %s' % (line.strip(), DOOR)


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__.split('\n\n')[-1] + '\n')
        return 2
    root = argv[1]
    found = 0
    for rel in sources(root):
        for number, what in offences(root, rel):
            print('%s:%d: %s' % (rel, number, what))
            found += 1
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
