#!/usr/bin/python3
# Prints the reference table of imgdxt_tests.cpp: fixed pseudo-random DXT1,
# DXT3 and DXT5 blocks and their pixels as an independent decoder (Pillow's
# DDS reader) shows them. Run by hand when the table's blocks change:
#   apt-get install python3-pil && /usr/bin/python3 dxtref.py
# DXT3 and DXT5 blocks keep endpoint 0 above endpoint 1, the only order the
# encoder writes for them: decoders disagree on the other order.
import io
import random
import struct

from PIL import Image

def dds(fourcc, width, height, data):
    flags = 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000
    pf = struct.pack('<II4sIIIII', 32, 0x4, fourcc, 0, 0, 0, 0, 0)
    head = struct.pack('<4sIIIIIII', b'DDS ', 124, flags, height, width, len(data), 0, 0)
    return head + b'\0' * 44 + pf + struct.pack('<IIIII', 0x1000, 0, 0, 0, 0)  + data

def order_colour(words, index, four):
    c0, c1 = words[index] & 0xFFFF, words[index] >> 16
    if c0 == c1:
        c1 ^= 1
    if (c0 > c1) != four:
        c0, c1 = c1, c0
    words[index] = c0 | c1 << 16

def order_alpha(words, eight):
    a0, a1 = words[0] & 0xFF, (words[0] >> 8) & 0xFF
    if a0 == a1:
        a1 ^= 1
    if (a0 > a1) != eight:
        a0, a1 = a1, a0
    words[0] = (words[0] & 0xFFFF0000) | a0 | a1 << 8

def blocks_for(name, rng, count):
    out = []
    for b in range(count):
        if name == 'DXT1':
            words = [rng.getrandbits(32) for _ in range(2)]
            order_colour(words, 0, b % 2 == 0)
        else:
            words = [rng.getrandbits(32) for _ in range(4)]
            order_colour(words, 2, True)
            if name == 'DXT5':
                order_alpha(words, b % 2 == 0)
        out.append(words)
    return out

def decode(fourcc, blocks):
    data = b''.join(struct.pack('<%dI' % len(w), *w) for w in blocks)
    img = Image.open(io.BytesIO(dds(fourcc, 4 * len(blocks), 4, data))).convert('RGBA')
    result = []
    for b in range(len(blocks)):
        pixels = []
        for i in range(16):
            r, g, bl, a = img.getpixel((4 * b + i % 4, i // 4))
            pixels.append(a << 24 | r << 16 | g << 8 | bl)
        result.append(pixels)
    return result

rng = random.Random(14)
for name in ('DXT1', 'DXT3', 'DXT5'):
    blocks = blocks_for(name, rng, 6)
    print('const RefBlock s_ref%s[] = {' % name)
    for words, pixels in zip(blocks, decode(name.encode(), blocks)):
        while len(words) < 4:
            words.append(0)
        print('    { { %s },' % ', '.join('0x%08X' % w for w in words))
        for row in range(4):
            print('      %s %s' % ('{' if row == 0 else ' ', ', '.join('0x%08X' % p for p in pixels[4 * row:4 * row + 4])) + (' } },' if row == 3 else ','))
    print('};')
