#!/usr/bin/env python3
"""The bloated path chunk that path_tests built: its check byte against the
CRC-32 of the bodies of tags 8 and 13 recomputed here, and the ground's
trapezoids against the walkable outline (area and points). The file holds
the outline (a corner count, then the corners as floats), then the chunk."""

import random
import struct
import sys
import zlib

from shapely.geometry import Point, Polygon
from shapely.ops import unary_union


def sub_chunks(data, pos, end):
    while pos < end:
        tag, length = struct.unpack_from("<BI", data, pos)
        yield tag, data[pos + 5:pos + 5 + length]
        pos += 5 + length


def ground_trapezoids(body):
    (map_count,) = struct.unpack_from("<I", body, 0)
    if map_count < 1:
        sys.exit("no path map")
    for tag, sub in sub_chunks(body, 4, len(body)):
        if tag == 2:
            shapes = []
            for offset in range(0, len(sub), 44):
                y0, y1, xl0, xr0, xl1, xr1 = struct.unpack_from("<6f", sub, offset + 20)
                shapes.append(Polygon([(xl0, y0), (xr0, y0), (xr1, y1), (xl1, y1)]).buffer(0))
            return shapes
    sys.exit("path map 0 has no trapezoids")


def main(path):
    data = open(path, "rb").read()
    (count,) = struct.unpack_from("<I", data, 0)
    corners = struct.unpack_from(f"<{2 * count}f", data, 4)
    outline = Polygon(list(zip(corners[0::2], corners[1::2])))
    chunk = data[4 + 8 * count:]
    signature, version, _ = struct.unpack_from("<3I", chunk, 0)
    if (signature, version) != (0xEEFE704C, 12):
        sys.exit("not a bloated path chunk")
    tags = dict(sub_chunks(chunk, 12, len(chunk)))
    crc = zlib.crc32(tags[8]) ^ zlib.crc32(tags[13])
    server, mismatch = struct.unpack("<IB", tags[14])
    if mismatch != (1 if crc != server else 0):
        sys.exit(f"check byte {mismatch} for checksum {crc:#010x} against the server's {server:#010x}")

    trapezoids = ground_trapezoids(tags[8])
    walkable = unary_union(trapezoids)
    if abs(walkable.area - outline.area) > 1e-4 * outline.area:
        sys.exit(f"trapezoids cover {walkable.area}, the outline {outline.area}")
    if walkable.symmetric_difference(outline).area > 1e-4 * outline.area:
        sys.exit("trapezoids and outline differ in place")
    rng = random.Random(167)
    x0, y0, x1, y1 = outline.bounds
    for _ in range(2000):
        p = Point(rng.uniform(x0 - 200, x1 + 200), rng.uniform(y0 - 200, y1 + 200))
        if outline.exterior.distance(p) < 0.01:
            continue
        held = sum(1 for t in trapezoids if t.contains(p))
        if outline.contains(p) and held == 0 or not outline.contains(p) and held:
            sys.exit(f"point {p.x}, {p.y} lies in {held} trapezoids")
    print(f"{len(trapezoids)} trapezoids cover the outline; check byte {mismatch} for {crc:#010x}")


if __name__ == "__main__":
    main(sys.argv[1])
