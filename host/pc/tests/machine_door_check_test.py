#!/usr/bin/env python3
"""The door check on a small source tree of its own: each case is a file
and the lines of it the check must name (none for a file that keeps to the
door). Then the tree without its offenders passes.
Usage: machine_door_check_test.py"""
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', '..', 'scripts'))
from source_check_cases import check_case_tests  # noqa: E402

CHECK = os.path.join(HERE, 'machine_door_check.py')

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
    ('host/cpu/machine.h', '#pragma once\n#include "host/pc/devices.h"\n', [2]),  # the processor too
    ('engine/core/Unit.pas', "{$I host/pc/speaker.h}\nm->dev.x\n", []),  # not C or C++
    ('scripts/elsewhere.cpp', '#include "host/pc/speaker.h"\n', []),  # outside the checked folders
]
PC_HEADERS = ['host/pc/speaker.h', 'host/pc/ems.h', 'host/pc/devices.h', 'host/pc/machine_api.h',
              'host/pc/tests/pc_test_machine.h']


DoorCheck = check_case_tests(CHECK, CASES, extra_files=PC_HEADERS, expected_lines=[
    'host/frontend/inner_header.cpp:2: includes host/pc/speaker.h',
    'host/frontend/relative.cpp:1: includes host/pc/ems.h'])


if __name__ == '__main__':
    unittest.main()
