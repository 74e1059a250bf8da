#!/usr/bin/env python3
"""SciPy's rotation of random vectors about random unit axes, the reference
of the axis rotation helper, which turns clockwise seen from the axis tip:
the rotation of angle t about axis a is SciPy's rotation vector -t * a.

Axes, vectors and angles are rounded to 32-bit floats before SciPy sees
them; vectors lie within the unit cube and angles within two turns.

Writes OUT: case count (u32), then per case the axis (3 f32), the vector
(3 f32), the angle (f32) and the rotated vector (3 f32); all little-endian.

Use: mathrotref.py OUT
"""

import math
import random
import struct
import sys

from scipy.spatial.transform import Rotation

CASES = 500


def f32(value):
    return struct.unpack('<f', struct.pack('<f', value))[0]


def unit_axis(rng):
    while True:
        axis = [rng.uniform(-1, 1) for _ in range(3)]
        length = math.sqrt(sum(c * c for c in axis))
        if length > 0.1:
            return [f32(c / length) for c in axis]


def main(out):
    rng = random.Random(117)
    data = struct.pack('<I', CASES)
    for _ in range(CASES):
        axis = unit_axis(rng)
        vec = [f32(rng.uniform(-1, 1)) for _ in range(3)]
        angle = f32(rng.uniform(-4 * math.pi, 4 * math.pi))
        rotated = Rotation.from_rotvec([-angle * c for c in axis]).apply(vec)
        data += struct.pack('<3f3ff3f', *axis, *vec, angle, *rotated)
    with open(out, 'wb') as f:
        f.write(data)


if __name__ == '__main__':
    main(sys.argv[1])
