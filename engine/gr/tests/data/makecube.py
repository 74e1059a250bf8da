#!/usr/bin/env python3
"""Writes cube.dds: a 64 x 64 DXT1 cube map with its full mip chain, each face
one solid colour, faces in the file's order +X, -X, +Y, -Y, +Z, -Z."""

import os
import struct

SIDE = 64
LEVELS = 7
# RGB 565: red, green, blue, yellow, magenta, cyan.
FACE_COLORS = [0xF800, 0x07E0, 0x001F, 0xFFE0, 0xF81F, 0x07FF]


def header():
    flags = 0x1 | 0x2 | 0x4 | 0x1000 | 0x20000 | 0x80000
    caps = 0x1000 | 0x8 | 0x400000
    caps2 = 0x200 | 0x400 | 0x800 | 0x1000 | 0x2000 | 0x4000 | 0x8000
    data = b"DDS " + struct.pack("<7I", 124, flags, SIDE, SIDE, (SIDE // 4) ** 2 * 8, 0, LEVELS)
    data += b"\0" * 44
    data += struct.pack("<2I4s5I", 32, 0x4, b"DXT1", 0, 0, 0, 0, 0)
    data += struct.pack("<5I", caps, caps2, 0, 0, 0)
    assert len(data) == 128
    return data


def face(color):
    # Both endpoints the colour and every index 0: one solid colour.
    block = struct.pack("<HHI", color, color, 0)
    out = b""
    for level in range(LEVELS):
        side = max(1, SIDE >> level)
        blocks = max(1, side // 4) ** 2
        out += block * blocks
    return out


def main():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "cube.dds")
    with open(path, "wb") as f:
        f.write(header() + b"".join(face(c) for c in FACE_COLORS))


if __name__ == "__main__":
    main()
