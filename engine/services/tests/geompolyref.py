#!/usr/bin/env python3
"""Shapely's inside test on random polygons, the reference of the 2D polygon
helpers' winding test.

Polygons are star-shaped around a centre within 20000 units of the origin,
with 3 to 14 points at 100 to 600 units from it, half of them clockwise.
Every edge is level or rises at least 2 units, so that a point 1 unit from
the edge has a cross product of at least 2 with it. Points are spread over
the polygon's bounds and kept when they lie at least 1 unit from every edge.
Coordinates are rounded to 32-bit floats before Shapely sees them.

Writes OUT: polygon count (u32), then per polygon its point count (u32), the
points (x, y f32), the test point count (u32) and per test point x, y (f32)
and inside (u32); all little-endian.

Use: geompolyref.py OUT
"""

import math
import random
import struct
import sys

from shapely.geometry import Point, Polygon

POLYGONS = 200
POINTS_PER_POLYGON = 60
MIN_EDGE_RISE = 2.0
MIN_EDGE_DISTANCE = 1.0


def f32(value):
    return struct.unpack('<f', struct.pack('<f', value))[0]


def random_polygon(rng):
    while True:
        cx, cy = rng.uniform(-20000, 20000), rng.uniform(-20000, 20000)
        count = rng.randint(3, 14)
        angles = sorted(rng.uniform(0, 2 * math.pi) for _ in range(count))
        points = [(f32(cx + r * math.cos(a)), f32(cy + r * math.sin(a)))
                  for a, r in ((a, rng.uniform(100, 600)) for a in angles)]
        if rng.random() < 0.5:
            points.reverse()
        rises = [abs(points[i][1] - points[i - 1][1]) for i in range(count)]
        polygon = Polygon(points)
        if polygon.is_valid and polygon.area > 0 and all(d == 0 or d >= MIN_EDGE_RISE for d in rises):
            return points, polygon


def test_points(rng, polygon):
    x0, y0, x1, y1 = polygon.bounds
    found = []
    while len(found) < POINTS_PER_POLYGON:
        point = Point(f32(rng.uniform(x0 - 50, x1 + 50)), f32(rng.uniform(y0 - 50, y1 + 50)))
        if polygon.exterior.distance(point) >= MIN_EDGE_DISTANCE:
            found.append((point.x, point.y, 1 if polygon.contains(point) else 0))
    return found


def main(out):
    rng = random.Random(113)
    data = struct.pack('<I', POLYGONS)
    for _ in range(POLYGONS):
        points, polygon = random_polygon(rng)
        data += struct.pack('<I', len(points))
        data += b''.join(struct.pack('<2f', x, y) for x, y in points)
        tests = test_points(rng, polygon)
        data += struct.pack('<I', len(tests))
        data += b''.join(struct.pack('<2fI', x, y, inside) for x, y, inside in tests)
    with open(out, 'wb') as f:
        f.write(data)


if __name__ == '__main__':
    main(sys.argv[1])
