#!/usr/bin/env python3
"""Glyph ranges of the game's fonts, rendered from a TrueType font through
FreeType and written in the run-length range format (fntglyph.py).

The font table (client/const/data/consttext.txt) says which glyph file each
font uses for each character range, and the font's cell height. Every file
is rendered once, for the smallest cell that uses it, on one baseline for
the whole file. The cell is a line of text, the face's ascent and descent,
whose room above the capitals keeps the lines of a paragraph apart: the
pixel size is the smallest whose line fills the cell (the accents of
capitals may take less than a row beyond it), and the baseline divides the
cell as it divides the line; both give way as little as keeps every ASCII
glyph inside the cell. A taller glyph (a capital with an accent) is drawn
as large as fits, down to two thirds of that size; past that its ink is cut
at the cell's edge.
Every glyph is cut to its ink: the engine places letters by their ink
profiles, one spacing apart; any other glyph is a block that the next
glyph follows directly, so it keeps that spacing as blank columns.

Only the ranges the font table gives files for are written, and the
symbol range only up to the letterlike symbols, or as far as the strings
need: each character of the string source must fall in a written range.

Output is the same bytes for the same sources: the font file, the FreeType
version (of the Debian package), the light hinting and the sizes are fixed.

Windows that load a glyph file of their own by id, outside the font table,
name it in an optional list: one file a line, "base id, cell height, first
character, end character", '#' starting a comment.

Use:
  fntrender.py pack FONT.ttf CONSTTEXT.txt STRINGS.txt OUT [FILES.txt]
      OUT holds, per glyph file: base id (u32), byte count (u32), the range.
  fntrender.py check FONT.ttf CONSTTEXT.txt STRINGS.txt PACK [FILES.txt]
      exit 1 when rendering again does not give PACK's bytes.
"""

import os
import struct
import sys

import freetype

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', '..',
                                'client', 'const', 'tools'))
import constgen  # noqa: E402
from fntglyph import VALUES, encode_glyph  # noqa: E402

LOAD_FLAGS = freetype.FT_LOAD_RENDER | freetype.FT_LOAD_TARGET_LIGHT
SIZING_RANGES = ((0x21, 0x7F),)
SYMBOLS_FIRST, SYMBOLS_END = 0x2010, 0x2123  # punctuation through the letterlike symbols
MAX_WIDTH = 128


def spacing(height):
    """The columns the engine keeps between letters in a cell of height rows."""
    return (height + 23) // 24


def is_letter(ch):
    """The characters the engine fits by their profiles."""
    return 0x41 <= ch <= 0x5A or 0x61 <= ch <= 0x7A or 192 <= ch <= 383


# Each 8-bit coverage to the nearest value the format holds.
QUANTIZE = [min(VALUES, key=lambda v: (abs(v - c), v)) for c in range(256)]


class Renderer:
    def __init__(self, path):
        self.face = freetype.Face(path)

    def _load(self, ch, pixels):
        self.face.set_pixel_sizes(0, pixels)
        index = self.face.get_char_index(ch)
        if not index:
            return None
        self.face.load_glyph(index, LOAD_FLAGS)
        return self.face.glyph

    def _extent(self, pixels):
        """Rows above and below the baseline that the sizing ranges use."""
        above = below = 0
        for first, end in SIZING_RANGES:
            for ch in range(first, end):
                g = self._load(ch, pixels)
                if g and g.bitmap.rows:
                    above = max(above, g.bitmap_top)
                    below = max(below, g.bitmap.rows - g.bitmap_top)
        return above, below

    def fit(self, height):
        """(pixel size, baseline row) for a cell of height rows."""
        line = self.face.ascender - self.face.descender  # font units
        # low fits; high is past the line or puts ASCII ink outside the cell
        low, high = 1, -(-height * self.face.units_per_EM // line) + 1
        if sum(self._extent(low)) > height:
            raise ValueError('no pixel size fits a cell of %d rows' % height)
        while high - low > 1:
            middle = (low + high) // 2
            if sum(self._extent(middle)) <= height:
                low = middle
            else:
                high = middle
        above, below = self._extent(low)
        baseline = (2 * height * self.face.ascender + line) // (2 * line)
        return low, min(max(baseline, above), height - below)

    def _fitting(self, ch, pixels, baseline, height):
        """The glyph at the largest size down to two thirds of pixels whose
        ink stays inside the cell, else at pixels."""
        for size in range(pixels, max(1, pixels * 2 // 3) - 1, -1):
            g = self._load(ch, size)
            if not g or 0 <= baseline - g.bitmap_top and baseline - g.bitmap_top + g.bitmap.rows <= height:
                return g
        return self._load(ch, pixels)

    def glyph(self, ch, pixels, baseline, height):
        """(top, width, rows, pixels) of the character in a cell of height rows."""
        g = self._fitting(ch, pixels, baseline, height)
        ink = []  # (cell row, column, coverage)
        if g and g.bitmap.rows:
            buffer, pitch = g.bitmap.buffer, g.bitmap.pitch
            for r in range(g.bitmap.rows):
                row = baseline - g.bitmap_top + r
                if 0 <= row < height:
                    for c in range(g.bitmap.width):
                        v = QUANTIZE[buffer[r * pitch + c]]
                        if v:
                            ink.append((row, c, v))
        if not ink:
            advance = max(1, min((g.advance.x + 32) >> 6 if g else 1, MAX_WIDTH))
            return 0, advance, 1, [0] * advance
        top = min(r for r, _, _ in ink)
        bottom = max(r for r, _, _ in ink) + 1
        left = min(c for _, c, _ in ink)
        width = max(c for _, c, _ in ink) + 1 - left
        if not is_letter(ch):
            width += spacing(height)
        width = min(width, MAX_WIDTH)
        cells = [0] * (width * (bottom - top))
        for r, c, v in ink:
            if c - left < width:
                cells[(r - top) * width + c - left] = v
        return top, width, bottom - top, cells

    def range_bytes(self, first, end, height):
        pixels, baseline = self.fit(height)
        data = bytearray()
        for ch in range(first, end):
            data += encode_glyph(*self.glyph(ch, pixels, baseline, height))
        return bytes(data)


def glyph_files(const_text):
    """{base id: (cell height, first, end)} from the font table; a file that
    fonts of several heights share is rendered for the smallest."""
    tables = {t.name: t for t in constgen.parse(const_text)}
    ranges = tables['s_fontRanges'].rows
    files = tables['s_glyphFiles'].rows
    out = {}
    for font in tables['s_font'].rows.values():
        height = int(font['lineSize'], 0)
        refs = font['files'].strip('{}').split(',')
        for r, ref in enumerate(refs):
            ref = ref.strip()
            if ref == 'nullptr':
                continue
            base = int(files[int(ref.split('+')[1])]['fileId'], 0)
            first, end = int(ranges[r]['first'], 0), int(ranges[r]['end'], 0)
            known = out.setdefault(base, (height, first, end))
            if known[1:] != (first, end):
                raise ValueError('glyph file %d serves two ranges' % base)
            out[base] = (min(height, known[0]), first, end)
    return out


def clip_symbols(files, used):
    """The symbol range ends after the letterlike symbols or the last one used;
    every used character must lie in a range."""
    out = {}
    for base, (height, first, end) in files.items():
        if first == SYMBOLS_FIRST:
            end = min(end, max([SYMBOLS_END] + [ch + 1 for ch in used if first <= ch < end]))
        out[base] = (height, first, end)
    for ch in sorted(used):
        if not any(first <= ch < end for _, first, end in out.values()):
            raise ValueError('the strings use U+%04X, which no glyph file holds' % ch)
    return out


def extra_files(path):
    """{base id: (cell height, first, end)} of the list of files of their own."""
    out = {}
    with open(path, encoding='utf-8') as f:
        for line in f:
            fields = line.split('#', 1)[0].replace(',', ' ').split()
            if not fields:
                continue
            base, height, first, end = (int(v, 0) for v in fields)
            if base in out:
                raise ValueError('glyph file %d listed twice' % base)
            out[base] = (height, first, end)
    return out


def render_pack(font_path, const_path, strings_path, extra_path=None):
    with open(const_path, encoding='utf-8') as f:
        files = glyph_files(f.read())
    with open(strings_path, encoding='utf-8') as f:
        used = {ord(c) for c in f.read() if ord(c) > 0x20}
    files = clip_symbols(files, used)
    for base, row in (extra_files(extra_path) if extra_path else {}).items():
        if base in files:
            raise ValueError('glyph file %d is also in the font table' % base)
        files[base] = row
    renderer = Renderer(font_path)
    out = bytearray()
    for base in sorted(files):
        data = renderer.range_bytes(*files[base][1:], files[base][0])
        out += struct.pack('<II', base, len(data)) + data
    return bytes(out)


def main(argv):
    extra = argv[6] if len(argv) == 7 else None
    if len(argv) in (6, 7) and argv[1] == 'pack':
        data = render_pack(*argv[2:5], extra)
        with open(argv[5], 'wb') as f:
            f.write(data)
    elif len(argv) in (6, 7) and argv[1] == 'check':
        with open(argv[5], 'rb') as f:
            if f.read() != render_pack(*argv[2:5], extra):
                print('%s differs from a new rendering' % argv[5])
                return 1
    else:
        sys.exit(__doc__)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
