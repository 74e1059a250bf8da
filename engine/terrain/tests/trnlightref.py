#!/usr/bin/env python3
"""Pillow's reading of the light-map blocks that terrain_tests wrote: every
texel's alpha is 255 minus its light value, to within half a step of the
block's eight alpha steps (exact where all values are equal), and its colour
is the light-map colour as its 5, 6 and 5 bits give it.

Use: trnlightref.py BLOCKS.txt (lines: RGB565 values-hex block-hex)
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), '..', '..', '..', 'testing'))
import dxtpillow  # noqa: E402


def widen(value, bits):
    return value << (8 - bits) | value >> (2 * bits - 8)


def faults(colour, values, block):
    low, high = min(values), max(values)
    slack = (high - low + 13) // 14
    want_rgb = (widen(colour >> 11, 5), widen(colour >> 5 & 0x3F, 6), widen(colour & 0x1F, 5))
    found = []
    for i, texel in enumerate(dxtpillow.decode(5, block, 4, 4)):
        alpha = texel >> 24
        if abs(alpha - (255 - values[i])) > slack:
            found.append('texel %d: alpha %d for light %d' % (i, alpha, values[i]))
        rgb = (texel >> 16 & 0xFF, texel >> 8 & 0xFF, texel & 0xFF)
        if any(abs(a - b) > 4 for a, b in zip(rgb, want_rgb)):
            found.append('texel %d: colour %02X%02X%02X' % ((i,) + rgb))
    return found


def line_faults(fields):
    colour, values, block = fields
    return faults(int(colour, 16), bytes.fromhex(values), bytes.fromhex(block))


if __name__ == '__main__':
    sys.exit(dxtpillow.check_lines(sys.argv[1], line_faults))
