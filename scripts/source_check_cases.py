"""What the tests of the source checks (the machine's door, the engine's
drivers) share: each case is a file of a small source tree, its text and
the lines the check must name (none for a file the check must let pass).
check_case_tests() gives the two tests every such check gets: the whole
tree names exactly the listed lines and fails; the tree without its
offenders passes."""
import os
import subprocess
import sys
import tempfile
import unittest


def build_tree(root, cases, extra_files=()):
    for path in extra_files:
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(root, path), 'w') as f:
            f.write('#pragma once\n')
    for path, text, _ in cases:
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(root, path), 'w') as f:
            f.write(text)


def run_check(check, root):
    return subprocess.run([sys.executable, check, root], capture_output=True, text=True)


def check_case_tests(check, cases, expected_lines=(), extra_files=()):
    """A TestCase class for `check` on `cases`; each of `expected_lines`
    must stand in its report, to pin the wording."""

    class CheckCases(unittest.TestCase):
        def test_names_every_offending_line_and_fails(self):
            with tempfile.TemporaryDirectory() as root:
                build_tree(root, cases, extra_files)
                r = run_check(check, root)
                self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
                named = sorted(line.split(': ', 1)[0] for line in r.stdout.splitlines())
                expected = sorted('%s:%d' % (path, n) for path, _, lines in cases for n in lines)
                self.assertEqual(named, expected, r.stdout)
                for line in expected_lines:
                    self.assertIn(line, r.stdout)

        def test_a_tree_that_keeps_to_the_rule_passes(self):
            with tempfile.TemporaryDirectory() as root:
                build_tree(root, [c for c in cases if not c[2]], extra_files)
                r = run_check(check, root)
                self.assertEqual((r.returncode, r.stdout), (0, ''), r.stderr)

    return CheckCases
