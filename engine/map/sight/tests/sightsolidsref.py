#!/usr/bin/env python3
"""Checks the sight build's solids against SciPy and NumPy.

Reads IN, as the map tests write it: a case count (u32), then per case the
plane count n (u32), n planes {nx, ny, nz, d} (f32; inside when
n . p + d <= 0), the vertex count (u32) and vertices (3 x f32), the
model-to-world rows (12 x f32), the bounds {x0, y0, x1, y1} (f32) and the
world-to-model rows a build wrote (12 x f32); all little-endian.

Each vertex set must equal that of SciPy's halfspace intersection (as sets,
within 1e-3 of the solid's size), the bounds those of SciPy's vertices
carried to the world, and the written rows NumPy's inverse of the
transform.

Use: sightsolidsref.py IN
"""

import struct
import sys

import numpy as np
from scipy.optimize import linprog
from scipy.spatial import HalfspaceIntersection


def read(data, at, fmt):
    values = struct.unpack_from('<' + fmt, data, at)
    return values, at + struct.calcsize('<' + fmt)


def interior(halfspaces):
    """The centre of the largest ball inside the solid."""
    normals, offsets = halfspaces[:, :3], halfspaces[:, 3]
    norms = np.linalg.norm(normals, axis=1).reshape(-1, 1)
    result = linprog([0, 0, 0, -1], A_ub=np.hstack([normals, norms]), b_ub=-offsets,
                     bounds=[(None, None)] * 3 + [(0, None)])
    assert result.success and result.x[3] > 1e-6, 'no interior'
    return result.x[:3]


def same_set(a, b, tolerance):
    return all(np.min(np.linalg.norm(b - p, axis=1)) <= tolerance for p in a) and \
        all(np.min(np.linalg.norm(a - p, axis=1)) <= tolerance for p in b)


def main():
    data = open(sys.argv[1], 'rb').read()
    (count,), at = read(data, 0, 'I')
    failures = 0
    for case in range(count):
        (n,), at = read(data, at, 'I')
        planes, at = read(data, at, '%df' % (4 * n))
        (vcount,), at = read(data, at, 'I')
        ours, at = read(data, at, '%df' % (3 * vcount))
        rows, at = read(data, at, '12f')
        bounds, at = read(data, at, '4f')
        written, at = read(data, at, '12f')
        halfspaces = np.array(planes, dtype=float).reshape(n, 4)
        theirs = HalfspaceIntersection(halfspaces, interior(halfspaces)).intersections
        ours = np.array(ours, dtype=float).reshape(vcount, 3)
        size = max(np.ptp(theirs, axis=0).max(), 1.0)
        problems = []
        if not same_set(ours, theirs, 1e-3 * size):
            problems.append('vertices %s against %s' % (ours.tolist(), theirs.tolist()))
        transform = np.vstack([np.array(rows, dtype=float).reshape(3, 4), [0, 0, 0, 1]])
        world = (transform @ np.hstack([theirs, np.ones((len(theirs), 1))]).T).T
        expected = [world[:, 0].min(), world[:, 1].min(), world[:, 0].max(), world[:, 1].max()]
        if not np.allclose(bounds, expected, atol=1e-3 * size * np.abs(transform[:3, :3]).max(), rtol=1e-5):
            problems.append('bounds %s against %s' % (list(bounds), expected))
        inverse = np.linalg.inv(transform)[:3]
        if not np.allclose(np.array(written).reshape(3, 4), inverse, atol=1e-4, rtol=1e-4):
            problems.append('rows %s against %s' % (list(written), inverse.tolist()))
        for problem in problems:
            print('case %d: %s' % (case, problem))
        failures += bool(problems)
    assert at == len(data), 'trailing bytes'
    assert count > 0, 'no cases'
    print('%d cases, %d failed' % (count, failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
