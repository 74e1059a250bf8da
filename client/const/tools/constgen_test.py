#!/usr/bin/env python3
"""Checks of the rule-table generator: what it writes and what it refuses."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import constgen  # noqa: E402


def cpp(text):
    return '\n\n'.join(item.cpp() for item in constgen.parse(text))


class ConstGenTest(unittest.TestCase):
    def test_ranges_count_up_and_defaults_fill_fields(self):
        out = cpp('table Pair s_pair 4\nfields a b\ndefault b=7\ncolumns a\n0-2 10+\n3 0x20\n')
        self.assertIn('    { 10, 7 },\n    { 11, 7 },\n    { 12, 7 },\n    { 0x20, 7 },\n};', out)

    def test_sparse_tables_and_scalar_rows(self):
        out = cpp('table int s_map 4 sparse\ndefault value=-1\n1-2 5+\n')
        self.assertIn('static const int s_map[4] = {\n    -1,\n    5,\n    6,\n    -1,\n};', out)

    def test_lists_expand_runs_and_check_their_count(self):
        out = cpp('list short s_l 5\n    9 1..3\n    4\n')
        self.assertIn('static const short s_l[5] = {\n    9, 1, 2, 3, 4,\n};', out)
        with self.assertRaisesRegex(constgen.SourceError, '4 values, 5 expected'):
            cpp('list short s_l 5\n1..4\n')

    def test_strings_keep_their_spaces_and_hashes(self):
        out = cpp('table S s_t 1\nfields a b\n0 {"Log in #1","a \\" b"} 7 # comment\n')
        self.assertIn('    { {"Log in #1","a \\" b"}, 7 },', out)

    def test_faults_of_a_source(self):
        faults = {
            'table int s_t 2\n0 1\n': r's_t\[1\] has no row',
            'table int s_t 2\n0-1 1+\n1 3\n': r'line 3: s_t\[1\] given twice',
            'table int s_t 2\n0-2 1+\n': 'outside',
            'table P s_t 1\nfields a b\n0 1\n': '1 values for 2 columns',
            'table P s_t 1\nfields a b\ncolumns a\n0 1\n': 'no value for b',
            'table P s_t 1\nfields a\ndefault c=1\n': 'has no field c',
            'table int s_t 2\n0-1 x+\n': 'does not count',
            '0 1\n': 'values before a table',
            'list int s_l\n3..1\n': 'counts down',
            'list int s_a\n1\nlist int s_a\n2\n': 'used twice',
        }
        for source, message in faults.items():
            with self.subTest(source=source), self.assertRaisesRegex(constgen.SourceError, message):
                cpp(source)


if __name__ == '__main__':
    unittest.main()
