#!/usr/bin/env python3
"""Colour conversions and dye mixing worked out with Python's colorsys,
independently of the C++ code: writes cases as a C++ table for the tests.

Usage: colorref.py constitem.txt OUT.inc
"""

import colorsys
import math
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tools'))
import constgen  # noqa: E402  (reads the data source only)


def round_half_up(x):
    return math.floor(x + 0.5)


def to_bgr(rec):
    h = rec[2] / 255
    s = min(rec[3] / 64, 1)
    l = rec[4] / 510 + 0.25
    r, g, b = colorsys.hls_to_rgb(h, l, s)
    return [max(0, min(255, round_half_up(c * 255))) for c in (b, g, r)]


def to_tint(rec):
    return [(rec[0] - 128) / 255, 4 * rec[1] / 256, 2 * rec[2] * math.pi / 256, 4 * rec[3] / 256, 2 * rec[4] / 256]


def mix(packed, material, colors):
    if material > 49:
        material = 1
    if packed <= 13:
        return to_tint(colors[material][packed])
    recs = []
    while packed:
        nibble = packed & 15
        if 1 <= nibble <= 13:
            recs.append(colors[material][nibble])
        packed >>= 4
    n = len(recs)
    bgrs = [to_bgr(rec) for rec in recs]
    avg = [-(-sum(c[i] for c in bgrs) // n) for i in range(3)]  # rounded up
    h, l, s = colorsys.rgb_to_hls(avg[2] / 255, avg[1] / 255, avg[0] / 255)
    rec = [sum(r[0] for r in recs) // n, 10 + sum(r[1] for r in recs) // n,
           round_half_up(h * 255), round_half_up((s + 0.1) * 255 * 0.25), round_half_up(l * 255)]
    return to_tint(rec)


def main(argv):
    with open(argv[1], encoding='utf-8') as source:
        tables = {item.name: item for item in constgen.parse(source.read())}
    colors = []
    for material in range(50):
        value = tables['s_itemColor'].rows[material]['value']
        numbers = [int(v) for v in re.findall(r'\d+', value)]
        colors.append([numbers[i * 5:i * 5 + 5] for i in range(14)])
    out = ['// Written by colorref.py.', 'const RgbCase s_rgbCases[] = {']
    records = [rec for row in colors for rec in row]
    records += [[0, 0, 0, 0, 0], [255, 255, 255, 255, 255], [128, 64, 200, 40, 90], [10, 20, 85, 64, 255]]
    for rec in records:
        out.append('    { { %d, %d, %d, %d, %d }, { %d, %d, %d } },' % (*rec, *to_bgr(rec)))
    out.append('};')
    out.append('const MixCase s_mixCases[] = {')
    cases = [(1, 0), (13, 7), (0x11, 3), (0x21, 3), (0x321, 10), (0xd9a5, 49), (0x4207, 60), (0x3e1, 5),
             (0x1f2, 2), (0x10005, 20)]
    for packed, material in cases:
        tint = mix(packed, material, colors)
        out.append('    { 0x%x, %d, { %s } },' % (packed, material, ', '.join('%.7ff' % v for v in tint)))
    out.append('};')
    with open(argv[2], 'w', encoding='utf-8', newline='\n') as f:
        f.write('\n'.join(out) + '\n')


if __name__ == '__main__':
    main(sys.argv)
