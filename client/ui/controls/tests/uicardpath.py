#!/usr/bin/python3
"""The carousel path's golden samples against an independent spline.

usage: uicardpath.py write|check FILE

Each line of FILE is one sample: visibleCards cardWidth viewWidth depthEnds
depthMiddle t, then the position x y z and the tangent x y z the carousel
must give there (uicardselect_tests.cpp reads the same file). The spline
here is scipy's cubic Hermite spline through the half-ellipse control
points, knots at 0, 1, ..., with central-difference tangents (one-sided at
the ends): a Catmull-Rom spline built without the carousel's formulas.
"""
import math
import sys

import numpy as np
from scipy.interpolate import CubicHermiteSpline

# visibleCards, cardWidth, viewWidth, depthEnds, depthMiddle: the users' values
# on a 4:3 frame, and one frame too short for the full view.
CONFIGS = (
    (4, 0.6, 2.0, -0.2, 0.0),
    (5, 0.5, 2.0, 0.0, 0.5),
    (8, 0.4, 2.0, 0.0, 1.0),
    (10, 0.33296216, 2.0, 0.0, 0.988989),
    (3, 0.4, 4.8, 0.0, 1.0),
)
TS = (0.0, 0.05, 0.1, 0.25, 1.0 / 3.0, 0.4, 0.5, 0.62, 0.75, 0.9, 0.97, 1.0)
TOLERANCE = 2e-5


def spline(visible, card_width, view_width, ends, middle):
    n = visible - 1
    radius = (view_width + card_width) / 2
    angles = [math.pi * k / (n - 1) for k in range(n)]
    points = np.array([(-radius * math.cos(a), 0.0, radius * math.sin(a) * (middle - ends) + ends)
                       for a in angles])
    slopes = np.array([(points[min(k + 1, n - 1)] - points[max(k - 1, 0)]) / 2 for k in range(n)])
    return n, CubicHermiteSpline(np.arange(n, dtype=float), points, slopes)


def samples():
    for config in CONFIGS:
        n, curve = spline(*config)
        # Every control point too: there the tangent must be the spline's own.
        knots = [k / (n - 1) for k in range(n)]
        for t in sorted(set(TS) | set(knots)):
            s = t * (n - 1)
            yield config, t, curve(s), curve(s, 1)


def line(config, t, position, tangent):
    values = list(config) + [t] + list(position) + list(tangent)
    return ' '.join('%.9g' % v for v in values)


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ('write', 'check'):
        sys.exit(__doc__)
    if sys.argv[1] == 'write':
        with open(sys.argv[2], 'w') as out:
            for sample in samples():
                out.write(line(*sample) + '\n')
        return
    with open(sys.argv[2]) as stored:
        rows = [[float(v) for v in row.split()] for row in stored if row.strip()]
    expected = list(samples())
    failed = 0
    if len(rows) != len(expected):
        print('%d samples, want %d' % (len(rows), len(expected)))
        failed += 1
    for row, (config, t, position, tangent) in zip(rows, expected):
        want = list(config) + [t] + list(position) + list(tangent)
        if any(abs(a - b) > TOLERANCE for a, b in zip(row, want)):
            print('sample differs from the spline:\n  file  %s\n  spline %s' % (' '.join('%.6g' % v for v in row),
                                                                           line(config, t, position, tangent)))
            failed += 1
    if failed:
        sys.exit('%d of %d samples differ' % (failed, len(expected)))
    print('%d samples agree with the spline' % len(rows))


if __name__ == '__main__':
    main()
