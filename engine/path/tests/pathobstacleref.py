#!/usr/bin/env python3
"""Times until a moving circle touches an obstacle circle, found by bisection
on Shapely's distance between their centres: the reference of the obstacle
query's collision time.

Obstacles of radius 10 to 300 lie within the map rect [0, 4096]^2; the moving
circle, of radius 0 to 100, starts 1 to 1500 units from the obstacle's
centre outside it and moves toward the obstacle's neighbourhood with a speed
of 1 to 50. Scenarios whose closest approach is within 0.1 of the touching
distance are dropped. Values are rounded to 32-bit floats first.

Writes OUT: scenario count (u32), then per scenario obstacle x, y, r, start
x, y, velocity x, y, radius and the time (+infinity for a miss), all f32,
little-endian.

Use: pathobstacleref.py OUT
"""

import math
import random
import struct
import sys

from shapely.geometry import Point

SCENARIOS = 600


def f32(value):
    return struct.unpack('<f', struct.pack('<f', value))[0]


def distance_at(sx, sy, vx, vy, t, centre):
    return Point(sx + t * vx, sy + t * vy).distance(centre)


def touch_time(ox, oy, r, sx, sy, vx, vy, radius):
    centre = Point(ox, oy)
    reach = r + radius
    speed_sq = vx * vx + vy * vy
    closest = -((sx - ox) * vx + (sy - oy) * vy) / speed_sq
    if closest <= 0:
        return None
    gap = distance_at(sx, sy, vx, vy, closest, centre) - reach
    if abs(gap) < 0.1:
        return None
    if gap > 0:
        return math.inf
    low, high = 0.0, closest
    for _ in range(200):
        mid = (low + high) / 2
        if distance_at(sx, sy, vx, vy, mid, centre) > reach:
            low = mid
        else:
            high = mid
    return (low + high) / 2


def main(out):
    rng = random.Random(122)
    found = []
    while len(found) < SCENARIOS:
        r, radius = f32(rng.uniform(10, 300)), f32(rng.uniform(0, 100))
        ox, oy = f32(rng.uniform(300, 3796)), f32(rng.uniform(300, 3796))
        away = rng.uniform(r + radius + 1, r + radius + 1500)
        angle = rng.uniform(0, 2 * math.pi)
        sx, sy = f32(ox + away * math.cos(angle)), f32(oy + away * math.sin(angle))
        aim = rng.uniform(-1.5, 1.5) * (r + radius)
        tx, ty = ox - math.sin(angle) * aim, oy + math.cos(angle) * aim
        speed = rng.uniform(1, 50)
        length = math.hypot(tx - sx, ty - sy)
        vx, vy = f32((tx - sx) / length * speed), f32((ty - sy) / length * speed)
        if not (0 <= sx <= 4096 and 0 <= sy <= 4096):
            continue
        time = touch_time(ox, oy, r, sx, sy, vx, vy, radius)
        if time is not None:
            found.append((ox, oy, r, sx, sy, vx, vy, radius, time))
    data = struct.pack('<I', len(found)) + b''.join(struct.pack('<9f', *s) for s in found)
    with open(out, 'wb') as f:
        f.write(data)


if __name__ == '__main__':
    main(sys.argv[1])
