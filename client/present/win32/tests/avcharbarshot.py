#!/usr/bin/env python3
"""Reads the overhead bar pictures that present_dx9_tests saves (a character
at half health, then the same one selected, one over the other), writes them
as a PNG beside the file for a person to look at, and measures each bar on
the centre row: its filled part must be half of it, and the selected bar
2.25 times as long.

    avcharbarshot.py PICTURE.ppm
"""

import sys

from PIL import Image

CLEAR = (0, 0, 255)


def filled(p):
    return p[1] > 120 and p[0] + p[2] < 80


def measure(img, top, height):
    """(length, filled fraction) of the drawn run on the centre row."""
    y = top + height // 2
    row = [img.getpixel((x, y)) for x in range(img.width)]
    drawn = [x for x, p in enumerate(row) if p != CLEAR]
    if not drawn:
        sys.exit(f'no bar on row {y}')
    run = drawn[-1] - drawn[0] + 1
    return run, sum(1 for p in row if filled(p)) / run


def main(path):
    img = Image.open(path).convert('RGB')
    img.save(path.rsplit('.', 1)[0] + '.png')
    height = img.height // 2
    plain, fill = measure(img, 0, height)
    marked, marked_fill = measure(img, height, height)
    print(f'bar {plain} px, {fill:.2f} filled; selected {marked} px, {marked_fill:.2f} filled')
    failures = []
    for name, value in (('filled part', fill), ('selected filled part', marked_fill)):
        if not 0.4 <= value <= 0.6:
            failures.append(f'{name} is {value:.2f} of the bar, not half')
    if not 2.0 <= marked / plain <= 2.5:
        failures.append(f'the selected bar is {marked / plain:.2f} times as long, not 2.25')
    if failures:
        sys.exit('\n'.join(failures))


if __name__ == '__main__':
    main(sys.argv[1])
