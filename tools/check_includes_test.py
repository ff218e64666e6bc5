#!/usr/bin/env python3
"""The include-circle check on small folders made for each case."""
import contextlib
import io
import os
import tempfile
import unittest

import check_includes


def run(files):
    """Exit code and output of the check over a folder "src" of these files."""
    with tempfile.TemporaryDirectory() as root:
        os.mkdir(os.path.join(root, "src"))
        for name, text in files.items():
            with open(os.path.join(root, "src", name), "w", encoding="utf-8") as f:
                f.write(text)
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            code = check_includes.main(["check_includes.py", root, "src"])
        return code, out.getvalue()


def inc(*units):
    return "".join(f'#include "src/{u}.h"\n' for u in units)


class IncludeCircles(unittest.TestCase):
    def test_includes_that_point_down_or_sideways_pass(self):
        code, out = run({"a.h": "", "a.cpp": inc("a", "b", "c"), "b.h": inc("c"), "b.cpp": inc("b"),
                         "c.h": "#include <string>\n", "c.cpp": inc("c")})
        self.assertEqual((code, out), (0, ""))

    def test_two_sources_including_each_others_header_are_a_circle(self):
        code, out = run({"a.h": "", "a.cpp": inc("a", "b"), "b.h": "", "b.cpp": inc("b", "a")})
        self.assertEqual(code, 1)
        self.assertIn("a -> b -> a", out)

    def test_a_circle_through_three_units_shows_its_way_round(self):
        code, out = run({"a.h": inc("b"), "b.h": "", "b.cpp": '  #  include "c.h"\n', "c.h": "",
                         "c.cpp": inc("a"), "d.h": inc("a")})
        self.assertEqual(code, 1)
        self.assertIn("a -> b -> c -> a", out)
        self.assertIn("among the units a, b, c\n", out)  # d only leans on the circle

    def test_tests_and_other_folders_are_left_out(self):
        code, out = run({"a.h": "", "a.cpp": inc("a"), "a_test.cpp": inc("b"), "b.h": "",
                         "b.cpp": inc("a") + '#include "other/a.h"\n', "b_test.cpp": inc("a", "b")})
        self.assertEqual((code, out), (0, ""))

    def test_commented_out_includes_do_not_count(self):
        code, _ = run({"a.h": inc("b"), "b.h": '// #include "src/a.h"\n'})
        self.assertEqual(code, 0)


if __name__ == "__main__":
    unittest.main()
