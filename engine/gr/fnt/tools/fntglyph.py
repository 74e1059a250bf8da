#!/usr/bin/env python3
"""Run-length glyphs: the encoder of the font range format, and the
generator of our synthetic block fonts from text descriptions.

A range is the glyphs of consecutive characters, each glyph's data directly
after the previous one. A glyph is a stream of nibbles, the low nibble of a
byte first, ending with the byte that holds its last nibble:
- numbers top, width - 1, height - 1: n < 8 is one nibble, larger n (up to
  127) is 8 | (n & 7) and then n >> 3;
- a type nibble: 0 or 15 for two-level glyphs, whose spans alternate between
  0x00 and 0xFF starting with 0x00 (type 0) or 0xFF (type 15); 1 for glyphs
  with intermediate values, whose spans start with a value nibble (an index
  into VALUES) and carry a length only for the values 0x00 and 0xFF;
- the pixels row by row as spans. A span length L is the nibble L - 1 when
  below 15, else 15 followed by nibbles adding to L - 16, each of them 15
  except the last.

Font descriptions (see ../fntdefault.txt) draw each glyph as rows of design
blocks; the generator trims the empty edges, scales the blocks to texels and
softens the inner corners of diagonal steps with an intermediate value.

Use:
  fntglyph.py cpp SOURCE.txt [OUT.cpp]     C++ source of a built-in range
  fntglyph.py range SOURCE.txt OUT         a range file
  fntglyph.py check SOURCE.txt FILE.cpp    exit 1 when FILE.cpp is not what cpp writes
As a module: encode_glyph, encode_range, parse_font, render_glyph.
"""

import sys

VALUES = (0x00, 0x66, 0x79, 0x8D, 0x97, 0xA5, 0xAF, 0xBD,
          0xC6, 0xCE, 0xD6, 0xDE, 0xE7, 0xEF, 0xF7, 0xFF)
SOFT = 0x8D  # inner corners of diagonal steps

TYPE_DARK_FIRST, TYPE_LEVELS, TYPE_BRIGHT_FIRST = 0, 1, 15
MAX_NUMBER = 127


def _number(n):
    if not 0 <= n <= MAX_NUMBER:
        raise ValueError('number %d outside 0..%d' % (n, MAX_NUMBER))
    return [n] if n < 8 else [8 | (n & 7), n >> 3]


def _span(length):
    if length < 1:
        raise ValueError('empty span')
    if length <= 15:
        return [length - 1]
    nibbles, rest = [15], length - 16
    while rest >= 15:
        nibbles.append(15)
        rest -= 15
    return nibbles + [rest]


def _runs(pixels):
    runs = []
    for p in pixels:
        if runs and runs[-1][0] == p:
            runs[-1][1] += 1
        else:
            runs.append([p, 1])
    return runs


def _pack(nibbles):
    if len(nibbles) % 2:
        nibbles = nibbles + [0]
    return bytes(nibbles[i] | nibbles[i + 1] << 4 for i in range(0, len(nibbles), 2))


def encode_glyph(top, width, height, pixels, rle_type=None):
    """The bytes of one glyph. pixels: width x height coverage values, row by
    row, each one of VALUES. Without rle_type a two-level glyph gets type 0
    or 15 and any other type 1."""
    if not (1 <= width <= MAX_NUMBER + 1 and 1 <= height <= MAX_NUMBER + 1):
        raise ValueError('glyph of %d x %d' % (width, height))
    if len(pixels) != width * height:
        raise ValueError('%d pixels for %d x %d' % (len(pixels), width, height))
    for p in pixels:
        if p not in VALUES:
            raise ValueError('coverage 0x%02X is not a table value' % p)
    two_level = all(p in (0x00, 0xFF) for p in pixels)
    if rle_type is None:
        rle_type = TYPE_LEVELS if not two_level else (TYPE_DARK_FIRST if pixels[0] == 0 else TYPE_BRIGHT_FIRST)
    nibbles = _number(top) + _number(width - 1) + _number(height - 1) + [rle_type]
    runs = _runs(pixels)
    if rle_type == TYPE_LEVELS:
        for value, count in runs:
            index = VALUES.index(value)
            if value in (0x00, 0xFF):
                nibbles += [index] + _span(count)
            else:
                nibbles += [index] * count
    elif rle_type in (TYPE_DARK_FIRST, TYPE_BRIGHT_FIRST):
        if not two_level or runs[0][0] != VALUES[rle_type]:
            raise ValueError('type %d cannot hold these pixels' % rle_type)
        for _, count in runs:
            nibbles += _span(count)
    else:
        raise ValueError('invalid type %d' % rle_type)
    return _pack(nibbles)


class Font:
    def __init__(self, first, cell, block, margin):
        self.first = first
        self.cell = cell      # (width, height) in texels
        self.block = block    # texels of one design block
        self.margin = margin  # texel rows above design row 0
        self.glyphs = []      # (character, rows, forced type or None)


def parse_font(text):
    font = None
    for number, line in enumerate(text.splitlines(), 1):
        if not line.strip() or line.startswith('//'):
            continue
        words = line.split()
        if words[0] == 'font' and font is None and len(words) == 7:
            v = [int(w) for w in words[1:]]
            font = Font(v[0], (v[1], v[2]), (v[3], v[4]), v[5])
            continue
        if font is None or len(line) < 3 or line[1] != ' ':
            raise ValueError('line %d: expected a glyph' % number)
        rest = line[2:].split()
        rows = rest[0].split('/')
        forced = None
        for option in rest[1:]:
            if not option.startswith('type='):
                raise ValueError('line %d: unknown option %s' % (number, option))
            forced = int(option[5:])
        if len({len(r) for r in rows}) != 1 or any(set(r) - set('#.') for r in rows):
            raise ValueError('line %d: rows must be equally long, of # and .' % number)
        expected = font.first + len(font.glyphs)
        if ord(line[0]) != expected:
            raise ValueError('line %d: glyph %r where %r belongs' % (number, line[0], chr(expected)))
        font.glyphs.append((line[0], rows, forced))
    if font is None or not font.glyphs:
        raise ValueError('no font line or no glyphs')
    return font


def render_glyph(font, rows):
    """(top, width, height, pixels) of the design rows."""
    set_rows = [i for i, r in enumerate(rows) if '#' in r]
    set_cols = [j for j in range(len(rows[0])) if any(r[j] == '#' for r in rows)]
    if not set_rows:
        raise ValueError('empty glyph')
    bw, bh = font.block
    r0, c0 = set_rows[0], set_cols[0]
    design = [r[c0:set_cols[-1] + 1] for r in rows[r0:set_rows[-1] + 1]]
    width, height = len(design[0]) * bw, len(design) * bh
    full = [[design[y // bh][x // bw] == '#' for x in range(width)] for y in range(height)]

    def at(x, y):
        return 0 <= x < width and 0 <= y < height and full[y][x]

    pixels = []
    for y in range(height):
        for x in range(width):
            if full[y][x]:
                pixels.append(0xFF)
            elif (at(x - 1, y) or at(x + 1, y)) and (at(x, y - 1) or at(x, y + 1)):
                pixels.append(SOFT)
            else:
                pixels.append(0x00)
    top = font.margin + r0 * bh
    if width > font.cell[0] or top + height > font.cell[1]:
        raise ValueError('glyph of %d x %d at row %d leaves its cell' % (width, height, top))
    return top, width, height, pixels


def encode_range(font):
    data = bytearray()
    for _, rows, forced in font.glyphs:
        top, width, height, pixels = render_glyph(font, rows)
        data += encode_glyph(top, width, height, pixels, forced)
    return bytes(data)


def to_cpp(font, source_name):
    data = encode_range(font)
    last = font.first + len(font.glyphs) - 1
    lines = [
        '// Written by engine/gr/fnt/tools/fntglyph.py from %s; do not edit.' % source_name,
        '// The built-in fallback font: characters %d to %d in %d x %d cells.'
        % (font.first, last, font.cell[0], font.cell[1]),
        '',
        '#include "engine/gr/fnt/fnt.h"',
        '',
        'namespace {',
        '',
        'const uint8_t s_defaultRange[%d] = {' % len(data),
    ]
    for i in range(0, len(data), 16):
        lines.append('    ' + ' '.join('0x%02X,' % b for b in data[i:i + 16]))
    lines += [
        '};',
        '',
        '} // namespace',
        '',
        'void FntGetDefaultRange (unsigned * firstChar, const uint8_t ** data, unsigned * bytes, Coord2u * cellDims) {',
        '    *firstChar = %d;' % font.first,
        '    *data      = s_defaultRange;',
        '    *bytes     = sizeof(s_defaultRange);',
        '    *cellDims  = { %d, %d };' % font.cell,
        '}',
        '',
    ]
    return '\n'.join(lines)


def main(argv):
    if len(argv) < 3 or argv[1] not in ('cpp', 'range', 'check'):
        sys.exit(__doc__)
    with open(argv[2], encoding='utf-8') as f:
        font = parse_font(f.read())
    source_name = argv[2].replace('\\', '/').rsplit('/', 1)[-1]
    if argv[1] == 'range':
        with open(argv[3], 'wb') as f:
            f.write(encode_range(font))
        return 0
    text = to_cpp(font, source_name)
    if argv[1] == 'check':
        with open(argv[3], encoding='utf-8', newline='') as f:
            if f.read() != text:
                print('%s is stale: run fntglyph.py cpp %s %s' % (argv[3], argv[2], argv[3]))
                return 1
        return 0
    if len(argv) > 3:
        with open(argv[3], 'w', encoding='utf-8', newline='\n') as f:
            f.write(text)
    else:
        sys.stdout.write(text)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
