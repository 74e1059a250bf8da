#!/usr/bin/env python3
"""Shapely's answers for the zone BSP's point and disc tests on random
clockwise polygons (x east, y north).

Polygons are star-shaped around a centre within 20000 units of the origin,
with 3 to 30 points at 100 to 900 units from it; every third one is convex.
Test points lie at least 1 unit from every edge. Test discs have radii of 5
to 150 units; a disc counts as inside when the polygon holds it with a
margin of 1 unit and as outside when it lies 1 unit clear of the polygon;
discs in between are not written. Coordinates are rounded to 32-bit floats
before Shapely sees them.

Writes OUT: polygon count (u32), then per polygon its convex flag (u32), its
point count (u32), the points (x, y f32), the test point count (u32) with per
point x, y (f32) and inside (u32), and the disc count (u32) with per disc
x, y, radius (f32) and inside (u32); all little-endian.

Use: zonebspref.py OUT
"""

import math
import random
import struct
import sys

from shapely.geometry import Point, Polygon

POLYGONS = 150
POINTS_PER_POLYGON = 40
DISCS_PER_POLYGON = 40
MARGIN = 1.0


def f32(value):
    return struct.unpack('<f', struct.pack('<f', value))[0]


def random_polygon(rng, convex):
    while True:
        cx, cy = rng.uniform(-20000, 20000), rng.uniform(-20000, 20000)
        count = rng.randint(3, 30)
        radius = rng.uniform(100, 900)
        # Decreasing angles run clockwise.
        angles = sorted((rng.uniform(0, 2 * math.pi) for _ in range(count)), reverse=True)
        points = [(f32(cx + (radius if convex else rng.uniform(100, 900)) * math.cos(a)),
                   f32(cy + (radius if convex else rng.uniform(100, 900)) * math.sin(a))) for a in angles]
        polygon = Polygon(points)
        if polygon.is_valid and polygon.area > 1000 and not polygon.exterior.is_ccw:
            return points, polygon


def main(out):
    rng = random.Random(140)
    data = struct.pack('<I', POLYGONS)
    for index in range(POLYGONS):
        convex = index % 3 == 0
        points, polygon = random_polygon(rng, convex)
        data += struct.pack('<2I', 1 if convex else 0, len(points))
        data += b''.join(struct.pack('<2f', x, y) for x, y in points)
        x0, y0, x1, y1 = polygon.bounds
        tests = []
        while len(tests) < POINTS_PER_POLYGON:
            p = Point(f32(rng.uniform(x0 - 50, x1 + 50)), f32(rng.uniform(y0 - 50, y1 + 50)))
            if polygon.exterior.distance(p) >= MARGIN:
                tests.append((p.x, p.y, 1 if polygon.contains(p) else 0))
        data += struct.pack('<I', len(tests))
        data += b''.join(struct.pack('<2fI', x, y, inside) for x, y, inside in tests)
        discs = []
        while len(discs) < DISCS_PER_POLYGON:
            p = Point(f32(rng.uniform(x0 - 200, x1 + 200)), f32(rng.uniform(y0 - 200, y1 + 200)))
            r = f32(rng.uniform(5, 150))
            distance = polygon.exterior.distance(p)
            if polygon.contains(p) and distance >= r + MARGIN:
                discs.append((p.x, p.y, r, 1))
            elif not polygon.contains(p) and distance >= r + MARGIN:
                discs.append((p.x, p.y, r, 0))
        data += struct.pack('<I', len(discs))
        data += b''.join(struct.pack('<3fI', x, y, r, inside) for x, y, r, inside in discs)
    with open(out, 'wb') as f:
        f.write(data)


if __name__ == '__main__':
    main(sys.argv[1])
