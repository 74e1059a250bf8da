#!/usr/bin/env python3
"""Shapely's distances from random points to the room with a pillar of the
path tests (engine/path/tests/pathtest.h), the reference of point location:
a point is located when it lies within 50 units of the walkable area.

Points are spread over the room grown by 80 units and kept when their
distance is not within 0.01 of 50. Coordinates are rounded to 32-bit floats
before Shapely sees them.

Writes OUT: point count (u32), then per point x, y (f32) and the distance
(f32); all little-endian.

Use: pathfindref.py OUT
"""

import random
import struct
import sys

from shapely.geometry import Point, Polygon

POINTS = 4000
ROOM = [(0, 0), (300, 0), (300, 300), (0, 300)]
PILLAR = [(100, 100), (200, 100), (200, 200), (100, 200)]


def f32(value):
    return struct.unpack('<f', struct.pack('<f', value))[0]


def main(out):
    rng = random.Random(122)
    room = Polygon(ROOM, [PILLAR])
    found = []
    while len(found) < POINTS:
        point = Point(f32(rng.uniform(-80, 380)), f32(rng.uniform(-80, 380)))
        distance = room.distance(point)
        if abs(distance - 50) >= 0.01:
            found.append((point.x, point.y, distance))
    data = struct.pack('<I', len(found)) + b''.join(struct.pack('<3f', *p) for p in found)
    with open(out, 'wb') as f:
        f.write(data)


if __name__ == '__main__':
    main(sys.argv[1])
