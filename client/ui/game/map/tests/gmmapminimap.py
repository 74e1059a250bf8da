"""Checks the whole-map tiles: Pillow decodes the 600 x 300 DXT1 source
and the 3 x 2 tiles of 256 x 256 that gmmap_tests cut from it; each tile
must show its crop of the source, and black (a zero block) past the
source's right and bottom edges.

Usage: gmmapminimap.py DIR
"""

import pathlib
import sys

import dxtpillow

WIDTH, HEIGHT, TILE, COLUMNS, ROWS = 600, 300, 256, 3, 2
BLACK = 0xFF000000


def main():
    folder = pathlib.Path(sys.argv[1])
    source = dxtpillow.decode(1, (folder / 'source.dxt1').read_bytes(), WIDTH, HEIGHT)
    faults = 0
    for row in range(ROWS):
        for column in range(COLUMNS):
            index = row * COLUMNS + column
            tile = dxtpillow.decode(1, (folder / ('tile%d.dxt1' % index)).read_bytes(), TILE, TILE)
            for y in range(TILE):
                for x in range(TILE):
                    sx, sy = column * TILE + x, row * TILE + y
                    expected = source[sy * WIDTH + sx] if sx < WIDTH and sy < HEIGHT else BLACK
                    if tile[y * TILE + x] != expected:
                        faults += 1
                        if faults <= 5:
                            print('tile %d texel %d, %d: %08x, expected %08x'
                                  % (index, x, y, tile[y * TILE + x], expected))
    print('%d faults' % faults)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
