"""The verification report's tables written into a page and read back: the
check finds a changed cell, a missing row, a missing table and a changed
header, and accepts a subset of the rows only where asked."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
from verification_report.document import Table, compare, fmt, tables_in  # noqa: E402


def page(*tables):
    return "# Title\n\nText.\n\n" + "\n\nMore text.\n\n".join(t.markdown() for t in tables) + "\n\nEnd.\n"


class Tables(unittest.TestCase):
    a = Table("a", ["run", "value"], [["one", "1.00"], ["two", "2.00"], ["three", "3.00"]])
    b = Table("b", ["x", "y"], [["0", "-1"]])

    def test_a_page_matches_its_own_tables(self):
        text = page(self.a, self.b)
        self.assertEqual(tables_in(text)["a"], self.a.lines())
        self.assertEqual(compare([self.a, self.b], text), [])

    def test_differences_are_found(self):
        text = page(self.a, self.b)
        cases = [  # (tables computed now, subset, the words of the one problem expected)
            ([Table("a", ["run", "value"], [["one", "1.00"], ["two", "2.01"], ["three", "3.00"]])], False, "line 4"),
            ([Table("a", ["run", "value"], [["one", "1.00"], ["two", "2.00"]])], False, "4 computed now"),
            ([Table("a", ["run", "values"], [["one", "1.00"]])], True, "line 1"),
            ([Table("a", ["run", "value"], [["two", "2.50"]])], True, "not in the document"),
            ([Table("c", ["x"], [["1"]])], False, "table c: not in the document"),
        ]
        for tables, subset, words in cases:
            problems = compare(tables, text, subset=subset)
            self.assertEqual(len(problems), 1, problems)
            self.assertIn(words, problems[0])

    def test_a_subset_of_the_rows_matches(self):
        text = page(self.a, self.b)
        self.assertEqual(compare([Table("a", ["run", "value"], [["three", "3.00"]])], text, subset=True), [])

    def test_minus_zero_is_written_as_zero(self):
        self.assertEqual([fmt(-0.0004, 3), fmt(-0.0006, 3), fmt(0.0, 1)], ["0.000", "-0.001", "0.0"])


if __name__ == "__main__":
    unittest.main()
