"""Checks the frontier's traced crossings against scikit-image's contour
tracer on the same sampled field: the same crossings and as many open and
closed contours. Reads the files gmmap_tests writes.

Usage: gmmapcontours.py DIR
"""

import pathlib
import sys

import numpy
from skimage import measure

CASES = ('ring', 'saddle', 'three')


def read(path):
    lines = path.read_text().split('\n')
    columns, rows = map(int, lines[0].split())
    grid = numpy.array([[float(v) for v in line.split()] for line in lines[1:1 + rows]], dtype=numpy.float64)
    if grid.shape != (rows, columns):
        raise ValueError('%s: a grid of %s, not %d x %d' % (path, grid.shape, rows, columns))
    open_count, closed_count = map(int, lines[1 + rows].split())
    crossings = [tuple(map(float, line.split())) for line in lines[2 + rows:] if line.strip()]
    return grid, open_count, closed_count, crossings


def check(path):
    grid, open_count, closed_count, crossings = read(path)
    # The frontier joins a saddle cell's crossings so that its low corners
    # stay connected where its low corner is bottom-left, as in these cases.
    contours = measure.find_contours(grid, 0.0, fully_connected='low')
    closed = [c for c in contours if len(c) > 2 and numpy.allclose(c[0], c[-1])]
    faults = []
    if (len(contours) - len(closed), len(closed)) != (open_count, closed_count):
        faults.append('%d open and %d closed contours, the tracer finds %d and %d' %
                      (open_count, closed_count, len(contours) - len(closed), len(closed)))
    points = numpy.concatenate([c[:-1] if any(c is k for k in closed) else c for c in contours]) \
        if contours else numpy.zeros((0, 2))
    ours = numpy.array(crossings) if crossings else numpy.zeros((0, 2))
    if len(points) != len(ours):
        faults.append('%d crossings, the tracer finds %d' % (len(ours), len(points)))
    for name, a, b in (('ours', ours, points), ('the tracer\'s', points, ours)):
        for p in a:
            if not len(b) or numpy.min(numpy.max(numpy.abs(b - p), axis=1)) > 1e-3:
                faults.append('%s crossing %s has no partner' % (name, p))
                break
    return faults


def main():
    folder = pathlib.Path(sys.argv[1])
    failed = False
    for case in CASES:
        faults = check(folder / (case + '.txt'))
        print('%s: %s' % (case, '; '.join(faults) if faults else 'same crossings and contours'))
        failed |= bool(faults)
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
