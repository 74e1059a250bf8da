#!/usr/bin/env python3
"""Pillow's reading of the solid-colour blocks that gr_tests wrote: every
texel is the block's colour, as near as the block format's 5, 6 and 5 colour
bits come (exact where they hold it), its alpha exact (DXT5) or opaque, and
a colour of alpha 0 is transparent.

Use: grsolidref.py BLOCKS.txt (lines: AARRGGBB DXT1|DXT5 block-hex)
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), '..', '..', '..', 'testing'))
import dxtpillow  # noqa: E402


def tolerance(value, bits):
    """0 where the channel's bits hold the value, else one step of them."""
    stored = value >> (8 - bits)
    widened = (stored << (8 - bits) | stored >> (2 * bits - 8)) & 0xFF
    return 0 if widened == value else 256 >> bits


def faults(color, kind, block):
    alpha = color >> 24
    found = []
    for i, texel in enumerate(dxtpillow.decode(kind, block, 4, 4)):
        if alpha == 0:
            if texel >> 24:
                found.append('texel %d is %08X, not transparent' % (i, texel))
            continue
        want_alpha = 255 if kind == 1 else alpha
        if texel >> 24 != want_alpha:
            found.append('texel %d has alpha %02X' % (i, texel >> 24))
        for shift, bits in ((16, 5), (8, 6), (0, 5)):
            want, got = color >> shift & 0xFF, texel >> shift & 0xFF
            if abs(want - got) > tolerance(want, bits):
                found.append('texel %d is %08X' % (i, texel))
    return found


def line_faults(fields):
    color, kind, block = fields
    return faults(int(color, 16), int(kind[3:]), bytes.fromhex(block))


if __name__ == '__main__':
    sys.exit(dxtpillow.check_lines(sys.argv[1], line_faults))
