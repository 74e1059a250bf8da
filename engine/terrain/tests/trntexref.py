#!/usr/bin/env python3
"""Pillow's reading of chunk 1 of a bloated terrain texture that
terrain_tests wrote: a DDS of a 128 x 128 DXT3 image with 4 levels, whose
first level Pillow decodes to that size.

Use: trntexref.py CHUNK.dds
"""

import struct
import sys

from PIL import Image


def main():
    data = open(sys.argv[1], 'rb').read()
    if len(data) < 128 or data[:4] != b'DDS ':
        print('not a DDS file')
        return 1
    height, width, _, _, levels = struct.unpack_from('<5I', data, 12)
    fourcc = data[84:88]
    faults = []
    if (width, height) != (128, 128):
        faults.append('%d x %d in the header' % (width, height))
    if levels != 4:
        faults.append('%d levels' % levels)
    if fourcc != b'DXT3':
        faults.append('format %r' % fourcc)
    with Image.open(sys.argv[1]) as image:
        if image.size != (128, 128):
            faults.append('Pillow reads %s' % (image.size,))
        image.convert('RGBA').tobytes()
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
