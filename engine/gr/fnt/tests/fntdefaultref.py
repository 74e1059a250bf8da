#!/usr/bin/env python3
"""The built-in font as its text source designs it, for the glyph reader's
tests: each glyph's top, size, run-length type and coverage, and the byte
length the run-length format gives it, counted here from the format's rules
(a number below 8 is one nibble, else two; a span of L pixels is one nibble
up to 15, else 1 + (L - 16) // 15 + 1; type 1 spends one value nibble on
each span of 0x00 or 0xFF and one on each other pixel; a glyph ends on a
whole byte), not by the generator's encoder.

Use: fntdefaultref.py fntdefault.txt OUT.inc
"""

import os
import sys
from itertools import groupby

sys.path.insert(0, os.path.join(os.path.dirname(__file__), '..', 'tools'))
from fntglyph import parse_font, render_glyph  # noqa: E402


def number_nibbles(n):
    return 1 if n < 8 else 2


def span_nibbles(length):
    return 1 if length <= 15 else 1 + (length - 16) // 15 + 1


def glyph_type(pixels, forced):
    if forced is not None:
        return forced
    if any(p not in (0x00, 0xFF) for p in pixels):
        return 1
    return 0 if pixels[0] == 0x00 else 15


def glyph_bytes(top, width, height, pixels, rle_type):
    nibbles = number_nibbles(top) + number_nibbles(width - 1) + number_nibbles(height - 1) + 1
    for value, count in ((v, len(list(run))) for v, run in groupby(pixels)):
        if rle_type != 1:
            nibbles += span_nibbles(count)
        elif value in (0x00, 0xFF):
            nibbles += 1 + span_nibbles(count)
        else:
            nibbles += count
    return (nibbles + 1) // 2


def main(source, out):
    with open(source, encoding='utf-8') as f:
        font = parse_font(f.read())
    lines = ['// Written by fntdefaultref.py from the built-in font\'s source.',
             'const FntDefaultGlyph FNT_DEFAULT_GLYPHS[] = {']
    for char, rows, forced in font.glyphs:
        top, width, height, pixels = render_glyph(font, rows)
        rle_type = glyph_type(pixels, forced)
        lines.append('    { %d, %d, %d, %d, %d, "%s" },' % (
            top, width, height, rle_type, glyph_bytes(top, width, height, pixels, rle_type),
            ''.join('%02X' % p for p in pixels)))
    lines.append('};')
    with open(out, 'w', encoding='utf-8', newline='\n') as f:
        f.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main(*sys.argv[1:])
