#!/usr/bin/env python3
"""Draws the download dialogs' four embedded pictures (plain synthetic art:
gradients, stripes, rings and a folder shape) and writes them as DXT1 blocks
in the stored form of the compressed stream format (stream size = data size),
as C arrays for dnimage.cpp.

Usage: dnimagegen.py OUTPUT.inc
"""
import math
import sys


def to565(rgb):
    r, g, b = rgb
    return (round(r * 31 / 255) << 11) | (round(g * 63 / 255) << 5) | round(b * 31 / 255)


def from565(c):
    r, g, b = (c >> 11) & 31, (c >> 5) & 63, c & 31
    return ((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2))


def nearest(palette, rgb):
    best, best_i = None, 0
    for i, p in enumerate(palette):
        if p is None:
            continue
        d = sum((a - b) ** 2 for a, b in zip(p, rgb))
        if best is None or d < best:
            best, best_i = d, i
    return best_i


def encode_block(texels):
    """texels: 16 (r, g, b) tuples or None (transparent), rows top down."""
    opaque = [t for t in texels if t is not None]
    if not opaque:
        return bytes([0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF])
    lum = lambda t: 299 * t[0] + 587 * t[1] + 114 * t[2]
    hi = to565(max(opaque, key=lum))
    lo = to565(min(opaque, key=lum))
    transparent = len(opaque) < 16
    if transparent:
        c0, c1 = min(hi, lo), max(hi, lo)  # c0 <= c1: three colours and transparency
        p0, p1 = from565(c0), from565(c1)
        palette = [p0, p1, tuple((a + b + 1) // 2 for a, b in zip(p0, p1)), None]
    else:
        c0, c1 = max(hi, lo), min(hi, lo)
        p0, p1 = from565(c0), from565(c1)
        if c0 == c1:
            palette = [p0, p1, p0, None]
        else:
            palette = [p0, p1, tuple((2 * a + b + 1) // 3 for a, b in zip(p0, p1)),
                       tuple((a + 2 * b + 1) // 3 for a, b in zip(p0, p1))]
    bits = 0
    for i, t in enumerate(texels):
        index = 3 if t is None else nearest(palette, t)
        bits |= index << (2 * i)
    return bytes([c0 & 0xFF, c0 >> 8, c1 & 0xFF, c1 >> 8]) + bits.to_bytes(4, 'little')


def encode(width, height, pixel):
    out = bytearray()
    for by in range(0, height, 4):
        for bx in range(0, width, 4):
            out += encode_block([pixel(bx + x, by + y) for y in range(4) for x in range(4)])
    assert len(out) == width * height // 2
    return bytes(out)


def lerp(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def header(width, height):
    # The game's look: a slate sky over dark hills, a bronze rim, its corners
    # cut round, and a gilt star in the middle.
    radius = min(width, height) // 6
    star = min(width, height) * 0.22

    def inside(x, y, r):
        cx = min(x, width - 1 - x) - (radius - r)
        cy = min(y, height - 1 - y) - (radius - r)
        return not (cx < r and cy < r and (r - cx) ** 2 + (r - cy) ** 2 > r ** 2)

    points = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = star if i % 2 == 0 else star * 0.42
        points.append((width / 2 + r * math.cos(a), height * 0.42 + r * math.sin(a)))

    def in_star(x, y):
        # Even-odd rule over the star's ten edges.
        hit = False
        for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                hit = not hit
        return hit

    def pixel(x, y):
        if not inside(x, y, radius):
            return None
        edge = min(x, y, width - 1 - x, height - 1 - y)
        if edge < 1 or not inside(x, y, radius - 1):
            return (12, 14, 20)
        if edge < 4:
            return lerp((246, 220, 150), (96, 70, 34), (edge - 1) / 2)
        hill = height * (0.78 + 0.06 * math.sin(x / width * 9.0) + 0.03 * math.sin(x / width * 23.0 + 1))
        if y > hill:
            return lerp((38, 64, 44), (24, 40, 28), (y - hill) / max(1, height - hill))
        if in_star(x, y):
            return (246, 220, 150)
        return lerp((46, 54, 72), (120, 118, 120), y / (height - 1))
    return pixel


def shade(width, height):
    # Bright at the top, fading to mid grey: the band multiplies what is under it.
    return lambda x, y: lerp((255, 255, 255), (128, 128, 128), y / (height - 1))


def folder(x, y):
    if y < 3 or y > 13 or x < 1 or x > 14:
        return None
    if y < 5 and x > 7:
        return None
    return (235, 190, 60) if y > 5 else (200, 150, 40)


def corner(width, height):
    def pixel(x, y):
        d = math.hypot(x - width / 2 + 0.5, y - height / 2 + 0.5)
        if d > height / 2:
            return None
        return (150, 112, 56) if int(d) // 6 % 2 else (246, 220, 150)
    return pixel


def c_array(name, data):
    lines = ['static const uint8_t %s[%d] = {' % (name, len(data))]
    for i in range(0, len(data), 24):
        lines.append('    ' + ','.join('0x%02x' % b for b in data[i:i + 24]) + ',')
    lines.append('};')
    return '\n'.join(lines)


def main():
    images = [
        ('s_headerBlocks', encode(460, 136, header(460, 136))),
        ('s_headerLargeBlocks', encode(512, 360, header(512, 360))),
        ('s_shadeBlocks', encode(512, 84, shade(512, 84))),
        ('s_folderBlocks', encode(16, 16, folder)),
        ('s_cornerBlocks', encode(80, 64, corner(80, 64))),
    ]
    text = '// Generated by dnimagegen.py: DXT1 blocks, stored.\n\n'
    text += '\n\n'.join(c_array(name, data) for name, data in images) + '\n'
    with open(sys.argv[1], 'w') as f:
        f.write(text)


if __name__ == '__main__':
    main()
