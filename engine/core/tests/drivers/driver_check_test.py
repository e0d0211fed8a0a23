#!/usr/bin/env python3
"""The driver check on a small source tree of its own: each case is a file
and the lines of it the check must name (none for a file that keeps to the
drivers). Then the tree without its offenders passes.
Usage: driver_check_test.py"""
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', '..', '..', 'scripts'))
from source_check_cases import check_case_tests  # noqa: E402

CHECK = os.path.join(HERE, 'driver_check.py')

# (file, its text, the lines the check names)
CASES = [
    ('engine/core/video.pas', "uses Dos;\nvar\n  r: Registers;\nbegin\n  r.AX := $1003;\n  Intr($10, r);\nend.\n",
     [3, 6]),
    ('engine/core/store.pas', "var\n  r: TRegs;\nbegin\n  PlatformIntr($67, r);\nend;\n", [2]),
    ('engine/sound/beep.pas', "begin\n  Port[$61] := 3;\n  x := portw [$40];\nend.\n", [2, 3]),
    ('engine/core/mode.pas', "begin\n  m := Mem[$40:$49];\n  MemW[$B800:0] := 0;\nend.\n", [2, 3]),
    ('engine/core/hook.pas', "procedure Tick; interrupt;\nbegin\n  SetIntVec($1C, @Tick);\nend;\n", [1, 3]),
    ('engine/core/fast.pas', "procedure Cli; assembler;\nASM\n  cli\nend;\n", [2]),
    ('engine/core/keys.pas', "uses Records,\n  Crt;\n", [2]),
    ('engine/core/tests/double/fake.inc', "MsDos(r);\n", [1]),
    ('engine/core/said.pas',
     "{ Intr($10, r) and Port[$61] in a comment }\ns := 'Port[$61] asm Crt';\n"
     "(* Mem[$40:0]\n   over lines *)\n// SetIntVec\nx := 1; Intr(5, r);\n", [6]),
    ('engine/core/own_names.pas',
     "var\n  Interrupts: Byte;\n  ImportPort: Word;\n  Memo: array[0..1] of Byte;\n"
     "begin\n  PlatformDisableInterrupts;\n  Memo[0] := 1;\n  SpeakerTone(110);\nend.\n", []),
    ('engine/core/dos/dosvideo.pas', "uses Dos;\nbegin\n  Intr($10, r);\n  Port[$3D8] := 0;\nend.\n", []),
    ('engine/core/dos/platform.pas', "uses Crt, Dos;\nprocedure H; interrupt;\nasm\n  sti\nend;\n", []),
    ('engine/core/notes.txt', "Intr($10, r);\n", []),  # not Pascal
]


DriverCheck = check_case_tests(CHECK, CASES, expected_lines=[
    'engine/core/video.pas:6: calls an interrupt',
    'engine/core/hook.pas:1: has an interrupt handler'])


if __name__ == '__main__':
    unittest.main()
