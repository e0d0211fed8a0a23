#!/usr/bin/env python3
"""The door check on a small source tree of its own: each case is a file
and the lines of it the check must name (none for a file that keeps to the
door). Then the tree without its offenders passes.
Usage: machine_door_check_test.py"""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'machine_door_check.py')

# (file, its text, the lines the check names)
CASES = [
    ('host/frontend/inner_header.cpp', '#include <cstdio>\n#include "host/pc/speaker.h"\n', [2]),
    ('host/frontend/through_the_door.cpp',
     '#include "host/pc/machine_api.h"\n#include "host/cpu/machine.h"\n#include "host/cpu/text_page.h"\n', []),
    ('host/pc/inside.cpp', '#include "host/pc/speaker.h"\nint f(machine_state *m) { return m->dev.step_sound; }\n', []),
    ('host/pc/tests/inside_test.cpp', '#include "host/pc/tests/pc_test_machine.h"\nint x = t->dev.video_mode;\n', []),
    ('host/frontend/tests/outside_test.cpp', '#include "host/pc/tests/pc_test_machine.h"\n', [1]),
    ('host/record/angle.h', '#pragma once\n#  include <host/pc/ems.h>\n', [2]),
    ('host/frontend/relative.cpp', '#include "../pc/ems.h"\n', [1]),
    ('host/frontend/same_name_beside.cpp', '#include "ems.h"\n', []),  # host/frontend/ems.h, not the PC's
    ('host/frontend/ems.h', '#pragma once\n', []),
    ('tools/runner/reach.cpp', 'int a;\nint b;\nint x = m->dev.mouse_x;\n', [3]),
    ('bench/spaced_reach.cpp', 'long t = m . dev . vclock.ticks;\nauto *d = &x.m->dev;\n', [1, 2]),
    ('engine/core/tests/quoted.cpp',
     '// m->dev.video_mode in a comment\nconst char *s = "m->dev.video_mode";\nint y = 1; /* m->dev.x */\n'
     '/* a comment\n   m->dev.x over lines\n*/\nint z = m->dev.step_sound;\n', [7]),
    ('host/frontend/own_names.cpp', 'pc_devices *dev = 0;\nint a = dev->mouse_x + device.x + m->devices.x;\n', []),
    ('host/cpu/machine.h', '#pragma once\n#include "host/pc/devices.h"\n', []),
    ('host/cpu/other.h', '#pragma once\n#include "host/pc/devices.h"\n', [2]),
    ('engine/core/Unit.pas', "{$I host/pc/speaker.h}\nm->dev.x\n", []),  # not C or C++
    ('scripts/elsewhere.cpp', '#include "host/pc/speaker.h"\n', []),  # outside the checked folders
]
PC_HEADERS = ['host/pc/speaker.h', 'host/pc/ems.h', 'host/pc/devices.h', 'host/pc/machine_api.h',
              'host/pc/tests/pc_test_machine.h']


def build_tree(root, cases):
    for path in PC_HEADERS:
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(root, path), 'w') as f:
            f.write('#pragma once\n')
    for path, text, _ in cases:
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(root, path), 'w') as f:
            f.write(text)


def run_check(root):
    return subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)


class DoorCheck(unittest.TestCase):
    def test_names_every_offending_line_and_fails(self):
        with tempfile.TemporaryDirectory() as root:
            build_tree(root, CASES)
            r = run_check(root)
            self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
            named = sorted(line.split(': ', 1)[0] for line in r.stdout.splitlines())
            expected = sorted('%s:%d' % (path, n) for path, _, lines in CASES for n in lines)
            self.assertEqual(named, expected, r.stdout)
            self.assertIn('host/frontend/inner_header.cpp:2: includes host/pc/speaker.h', r.stdout)
            self.assertIn('host/frontend/relative.cpp:1: includes host/pc/ems.h', r.stdout)

    def test_a_tree_that_keeps_to_the_door_passes(self):
        with tempfile.TemporaryDirectory() as root:
            build_tree(root, [c for c in CASES if not c[2]])
            r = run_check(root)
            self.assertEqual((r.returncode, r.stdout), (0, ''), r.stderr)


if __name__ == '__main__':
    unittest.main()
