"""Checks the satellite tiles' explored alpha: Pillow decodes the DXT3
blocks gmmap_tests wrote, and every texel's alpha must be the coverage of
the explored cells at its place, interpolated across its cell from the
cell's corners and kept in 4 bits.

Usage: gmmapalpha.py DIR
"""

import math
import pathlib
import sys

import dxtpillow

STEPS = (0, 0.25, 0.5, 0.75)


def main():
    folder = pathlib.Path(sys.argv[1])
    lines = (folder / 'explored.txt').read_text().split()
    width, height, tile = int(lines[0]), int(lines[1]), int(lines[2])
    explored = set(int(bit) for bit in lines[3:])

    def cell(column, row):
        return 0 <= column < width and 0 <= row < height and row * width + column in explored

    def corner(column, row, dx, dy):
        # The explored share of the four cells meeting at that corner.
        cells = [(column + dx + i, row + dy + j) for i in (0, 1) for j in (0, 1)]
        return sum(cell(c, r) for c, r in cells) / 4

    tiles_x = width * 4 // tile
    tiles_y = (height * 4 + tile - 1) // tile
    faults = 0
    for t in range(tiles_x * tiles_y):
        tx, ty = t % tiles_x, t // tiles_x
        blocks = (folder / ('tile%d.dxt3' % t)).read_bytes()
        texels = dxtpillow.decode(3, blocks, tile, tile)
        for y in range(tile):
            for x in range(tile):
                column, row = tx * tile // 4 + x // 4, ty * tile // 4 + y // 4
                tl, tr = corner(column, row, -1, -1), corner(column, row, 0, -1)
                bl, br = corner(column, row, -1, 0), corner(column, row, 0, 0)
                fi, fj = STEPS[y % 4], STEPS[x % 4]
                left, right = tl + (bl - tl) * fi, tr + (br - tr) * fi
                want = math.floor((left + (right - left) * fj) * 15) * 17
                got = texels[y * tile + x] >> 24
                if got != want:
                    if faults < 10:
                        print('tile %d texel (%d, %d): alpha %d, the coverage gives %d' % (t, x, y, got, want))
                    faults += 1
    print('%d texels of %d tiles checked, %d faults' % (tiles_x * tiles_y * tile * tile, tiles_x * tiles_y, faults))
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
