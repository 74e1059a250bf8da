#!/usr/bin/env python3
"""Pillow's decoding of DXT1 blocks, the reference of the download dialogs'
block decoder: 2000 random blocks (a quarter of them with equal colours) and
the embedded pictures as the build compiles them in.

Writes OUT, records one after another: width and height (u32), the blocks
(width x height / 2 bytes), then Pillow's ARGB texels (u32, row by row);
all little-endian. The random blocks come first, as one row of blocks.

Use: dnimageref.py dnimage_data.inc OUT
"""

import os
import random
import re
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), '..', '..', '..', '..', 'testing'))
import dxtpillow  # noqa: E402

PICTURES = {  # the arrays of the pictures that the dialogs show, and their sizes
    's_headerBlocks': (460, 136),
    's_shadeBlocks': (512, 84),
    's_folderBlocks': (16, 16),
    's_cornerBlocks': (80, 64),
}
RANDOM_BLOCKS = 2000


def arrays(text):
    return {name: bytes(int(b, 16) for b in re.findall(r'0x([0-9a-f]{2})', body))
            for name, body in re.findall(r'static const uint8_t (\w+)\[\d+\] = \{(.*?)\};', text, re.S)}


def random_blocks():
    rng = random.Random(5)
    out = bytearray()
    for n in range(RANDOM_BLOCKS):
        colors = rng.getrandbits(32)
        if n % 4 == 0:
            colors = (colors & 0xFFFF) * 0x10001  # equal colours
        out += struct.pack('<2I', colors, rng.getrandbits(32))
    return bytes(out)


def record(blocks, width, height):
    texels = dxtpillow.decode(1, blocks, width, height)
    return struct.pack('<2I', width, height) + blocks + struct.pack('<%dI' % len(texels), *texels)


def main(source, out):
    with open(source) as f:
        found = arrays(f.read())
    data = record(random_blocks(), 4 * RANDOM_BLOCKS, 4)
    for name, (width, height) in PICTURES.items():
        data += record(found[name], width, height)
    with open(out, 'wb') as f:
        f.write(data)


if __name__ == '__main__':
    main(*sys.argv[1:])
