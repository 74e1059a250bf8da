#!/usr/bin/env python3
"""Writes ../frtextfonts.inc: the range files of the frame text tests, encoded
by the glyph encoder from the .txt descriptions beside this script.

Use: makefonts.py"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', '..', 'gr', 'fnt', 'tools'))
import fntglyph  # noqa: E402

SOURCES = (('s_frtextLatin', 'frtextlatin.txt'), ('s_frtextCjk', 'frtextcjk.txt'), ('s_frtextIdeo', 'frtextideo.txt'))


def main():
    out = ['// Written by tests/data/makefonts.py from its .txt descriptions; do not edit.', '']
    for name, source in SOURCES:
        with open(os.path.join(HERE, source), encoding='utf-8') as f:
            font = fntglyph.parse_font(f.read())
        data = fntglyph.encode_range(font)
        out.append('const uint8_t %s[%d] = {' % (name, len(data)))
        for i in range(0, len(data), 16):
            out.append('    ' + ' '.join('0x%02X,' % b for b in data[i:i + 16]))
        out += ['};', '']
    with open(os.path.join(HERE, '..', 'frtextfonts.inc'), 'w', encoding='utf-8', newline='\n') as f:
        f.write('\n'.join(out))
    return 0


if __name__ == '__main__':
    sys.exit(main())
