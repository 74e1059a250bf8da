"""DXT blocks decoded by Pillow: the reference our own DXT code is checked
against. The blocks are wrapped in a DDS file and read back as RGBA.

As a module: decode(kind, blocks, width, height), and check_lines(path,
faults) for the scripts that read back blocks a test wrote.
"""

import io
import struct

from PIL import Image

_FOURCC = {1: b'DXT1', 3: b'DXT3', 5: b'DXT5'}
_BLOCK_BYTES = {1: 8, 3: 16, 5: 16}
_DDS_FLAGS = 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000  # caps, height, width, pixel format, linear size
_DDPF_FOURCC = 0x4
_DDSCAPS_TEXTURE = 0x1000


def decode(kind, blocks, width, height):
    """The ARGB values (alpha << 24 | red << 16 | green << 8 | blue), row by
    row, of a width x height picture stored as DXT<kind> blocks, the rows of
    blocks from the top."""
    if width % 4 or height % 4 or len(blocks) != width * height // 16 * _BLOCK_BYTES[kind]:
        raise ValueError('%d bytes for a DXT%d picture of %d x %d' % (len(blocks), kind, width, height))
    header = struct.pack('<4s7I44x2I4s5I5I', b'DDS ', 124, _DDS_FLAGS, height, width, len(blocks), 0, 1,
                         32, _DDPF_FOURCC, _FOURCC[kind], 0, 0, 0, 0, 0,
                         _DDSCAPS_TEXTURE, 0, 0, 0, 0)
    with Image.open(io.BytesIO(header + bytes(blocks))) as image:
        if image.size != (width, height):
            raise ValueError('Pillow read %s' % (image.size,))
        rgba = image.convert('RGBA').tobytes()
    return [a << 24 | r << 16 | g << 8 | b for r, g, b, a in zip(*[iter(rgba)] * 4)]


def check_lines(path, faults):
    """Runs faults(fields) on the fields of every line of a test's block
    file and prints the first faults of each line; 1 when any line has
    faults or there are no lines, else 0."""
    failed = checked = 0
    with open(path) as lines:
        for line in lines:
            fields = line.split()
            checked += 1
            found = faults(fields)
            for fault in found[:4]:
                print('%s: %s' % (' '.join(fields[:2]), fault))
            failed += bool(found)
    print('%d blocks, %d wrong' % (checked, failed))
    return 1 if failed or not checked else 0
