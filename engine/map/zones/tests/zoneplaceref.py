#!/usr/bin/env python3
"""An independent model of zone placement, for the population's check.

Written from the placement rules, not from the client's code: zone polygons
and their edge BSP, the 2-bit coverage of 192-unit cells, the classification
of a zone-map cell, the seeded Park-Miller draws per slot, patterns 0 to 4
with the noise table, the disc test, the coarser-level spacing, the ground
test over flat terrain, altitude, file choice, yaw and scale. Every float
operation is rounded to a 32-bit float as the client computes it (no fused
multiply-add).

The terrain of every fixture is flat (one height for every vertex, no tile
flags), so its altitude is that height and its normal (0, 0, -1).

Writes OUT: fixture count (u32), then per fixture its name and records
(u32 length, bytes each), terrain height (f32), minimum level (u32),
placement count (u32) and per placement the file name (u32 length, bytes),
position, forward, up (3 f32 each), radius and scale (f32); little-endian.
Placements come sorted by file name and position, as a set: the order in
which the map walks its cells is not modelled.

Use: zoneplaceref.py OUT
"""

import math
import struct
import sys


def f32(value):
    return struct.unpack('<f', struct.pack('<f', value))[0]


def add(a, b):
    return f32(a + b)


def sub(a, b):
    return f32(a - b)


def mul(a, b):
    return f32(a * b)


def div(a, b):
    return f32(a / b)


MAP = (-12288.0, -12288.0, 12288.0, 12288.0)
COVER = 192.0
SLOTS = [(f32(0.6), f32(0.8)), (f32(0.8), f32(0.2)), (f32(0.4), f32(0.4)), (f32(0.0), f32(0.6)), (f32(0.2), f32(0.0))]
LEVEL_LIMITS = [f32(9.6), f32(19.2), f32(38.4), f32(76.8), f32(153.6)]
NOISE = [[f32(float(v)) for v in row.split()] for row in """
0.0607 0.5044 0.0287 0.6449 0.9366 0.6452 0.6232 0.2550 0.4150 0.0197 0.2829 0.0151 0.8296 0.4967 0.9001 0.3855
0.8260 0.8870 0.5059 0.0007 0.9588 0.4669 0.3176 0.8010 0.1507 0.7345 0.3134 0.9681 0.4908 0.9051 0.4209 0.2831
0.8239 0.2238 0.6723 0.5786 0.1021 0.4450 0.9774 0.4402 0.0601 0.0001 0.8146 0.7065 0.2339 0.0603 0.6804 0.0047
0.0504 0.7173 0.3066 0.2297 0.9792 0.3121 0.9130 0.7358 0.7350 0.0031 0.4273 0.8366 0.6424 0.9750 0.7517 0.9394
0.4879 0.6982 0.5572 0.3746 0.9147 0.0665 0.0618 0.2859 0.6194 0.7753 0.0128 0.7540 0.8851 0.6702 0.0463 0.1983
0.2238 0.2691 0.7770 0.0006 0.2358 0.3878 0.5813 0.1606 0.3750 0.1143 0.8891 0.9503 0.8275 0.7313 0.2632 0.0203
0.4767 0.0162 0.1824 0.6397 0.6144 0.7920 0.5244 0.1978 0.2423 0.7357 0.9890 0.3080 0.8184 0.1633 0.6970 0.7214
0.1232 0.6777 0.9814 0.0371 0.8081 0.5370 0.9423 0.4055 0.8440 0.8534 0.0535 0.1396 0.3668 0.9520 0.1516 0.5431
0.7414 0.1613 0.3261 0.4239 0.9205 0.6285 0.9007 0.6115 0.3350 0.7022 0.8385 0.0352 0.6659 0.4445 0.8046 0.5055
0.7220 0.8373 0.2951 0.1888 0.4123 0.0536 0.5965 0.0102 0.1659 0.7909 0.9141 0.7990 0.5490 0.5227 0.2337 0.6504
0.0066 0.7916 0.1294 0.9731 0.0575 0.0015 0.3080 0.3616 0.6376 0.6362 0.6364 0.5782 0.9566 0.6150 0.7316 0.5220
0.7208 0.3106 0.4354 0.5064 0.9113 0.8995 0.0416 0.9726 0.2059 0.1462 0.1052 0.7022 0.7686 0.7614 0.0000 0.3824
0.9721 0.0099 0.3964 0.0032 0.4603 0.7563 0.7832 0.3205 0.6875 0.6340 0.7505 0.4118 0.4060 0.5276 0.5136 0.0039
0.9432 0.4697 0.0839 0.5478 0.7322 0.0602 0.1588 0.0335 0.7617 0.7378 0.5673 0.5659 0.6901 0.4698 0.0307 0.0386
0.8381 0.8615 0.2984 0.3056 0.7223 0.0037 0.4518 0.3850 0.4412 0.8482 0.4455 0.3593 0.8469 0.3103 0.1348 0.7006
0.0170 0.7615 0.9713 0.8771 0.5563 0.0118 0.5173 0.7998 0.2819 0.9838 0.5867 0.9075 0.8004 0.0873 0.6122 0.2420
""".strip().splitlines()]

# The zone models of the client's tests: the tree's level-1 cylinder has
# radius 30; the stone has none.
MODEL_RADIUS = {'@0x5500': 30.0, '@0x5501': 0.0}


class ParkMiller:
    def __init__(self, seed):
        self.x = (seed & 0xFFFFFFFF) or 123459876

    def next(self):
        x = (48271 * self.x - (self.x // 44488) * 0x7FFFFFFF) & 0xFFFFFFFF
        if x & 0x80000000:
            x = (x + 0x80000000) & 0xFFFFFFFF
        self.x = x or 123459876
        return self.x

    def next_float(self):
        return mul(f32(float(self.next())), 2.0 ** -31)


# --- Zone polygons: the edge BSP -------------------------------------------

def side(node, p):
    (ox, oy), (dx, dy) = node['o'], node['d']
    return sub(mul(sub(p[0], ox), dy), mul(sub(p[1], oy), dx))


def at(o, d, t):
    return (add(o[0], mul(d[0], t)), add(o[1], mul(d[1], t)))


def build_bsp(points):
    n = len(points)
    edges = [(points[i], (sub(points[i + 1][0], points[i][0]), sub(points[i + 1][1], points[i][1])))
             for i in range(n - 1)]
    rng = ParkMiller(0)
    for i in range(n - 1):
        j = rng.next() % (n - 1)
        edges[i], edges[j] = edges[j], edges[i]
    edges.append((points[-1], (sub(points[0][0], points[-1][0]), sub(points[0][1], points[-1][1]))))
    nodes = [{'o': edges[0][0], 'd': edges[0][1], 'in': -1, 'out': -1}]

    def attach(parent, key, seg):
        nodes[parent][key] = len(nodes)
        nodes.append({'o': seg[0], 'd': seg[1], 'in': -1, 'out': -1})

    for seg in edges[1:]:
        stack = [(0, seg)]
        while stack:
            c, s = stack.pop()
            while True:
                node = nodes[c]
                cross = sub(mul(s[1][0], node['d'][1]), mul(s[1][1], node['d'][0]))
                t = None
                if cross != 0:
                    wx, wy = sub(node['o'][0], s[0][0]), sub(node['o'][1], s[0][1])
                    t = div(sub(mul(wx, node['d'][1]), mul(wy, node['d'][0])), cross)
                if t is not None and 0.0001 < t < 0.9999:
                    mid = at(s[0], s[1], t)
                    end = (add(s[0][0], s[1][0]), add(s[0][1], s[1][1]))
                    first = (s[0], (sub(mid[0], s[0][0]), sub(mid[1], s[0][1])))
                    second = (mid, (sub(end[0], mid[0]), sub(end[1], mid[1])))
                    here, there = ('out', 'in') if side(node, s[0]) < 0 else ('in', 'out')
                    for key, part in ((here, first), (there, second)):
                        if node[key] == -1:
                            attach(c, key, part)
                        else:
                            stack.append((node[key], part))
                    break
                key = 'out' if side(node, at(s[0], s[1], 0.5)) <= 0 else 'in'
                if node[key] == -1:
                    attach(c, key, s)
                    break
                c = node[key]
    return nodes


def point_inside(nodes, p):
    c = 0
    while True:
        if side(nodes[c], p) <= 0:
            c = nodes[c]['out']
            if c == -1:
                return False
        else:
            c = nodes[c]['in']
            if c == -1:
                return True


def disc_inside(nodes, p, r):
    stack = [0]
    while stack:
        c = stack.pop()
        while True:
            node = nodes[c]
            (ox, oy), (dx, dy) = node['o'], node['d']
            wx, wy = sub(p[0], ox), sub(p[1], oy)
            t = div(add(mul(wx, dx), mul(wy, dy)), add(mul(dx, dx), mul(dy, dy)))
            ex, ey = sub(wx, mul(dx, t)), sub(wy, mul(dy, t))
            if add(mul(ex, ex), mul(ey, ey)) < mul(r, r):
                if node['in'] == -1 or node['out'] == -1:
                    return False
                stack += [node['in'], node['out']]
                break
            if side(node, p) <= 0:
                if node['out'] == -1:
                    return False
                c = node['out']
            else:
                if node['in'] == -1:
                    break
                c = node['in']
    return True


def classify_segment(nodes, a, b):
    """(some part inside, every part inside)."""
    some, every = False, True
    stack = [(0, a, b)]
    while stack:
        c, a, b = stack.pop()
        while c != -1:
            node = nodes[c]
            sa, sb = side(node, a), side(node, b)
            if (sa < 0 < sb) or (sb < 0 < sa):
                t = div(sa, sub(sa, sb))
                m = at(a, (sub(b[0], a[0]), sub(b[1], a[1])), t)
                near, far = ('out', 'in') if sa < 0 else ('in', 'out')
                for key, part in ((near, (a, m)), (far, (m, b))):
                    if node[key] == -1:
                        some, every = (True, every) if key == 'in' else (some, False)
                    else:
                        stack.append((node[key],) + part)
                break
            key = 'out' if sa <= 0 else 'in'
            if node[key] == -1:
                some, every = (True, every) if key == 'in' else (some, False)
            c = node[key]
    return some, every


def coverage(nodes, points):
    xs = [min(max(p[0], MAP[0]), MAP[2]) for p in points]
    ys = [min(max(p[1], MAP[1]), MAP[3]) for p in points]
    cx0, cy0 = math.floor(div(min(xs), COVER)), math.floor(div(min(ys), COVER))
    cx1, cy1 = math.ceil(div(max(xs), COVER)), math.ceil(div(max(ys), COVER))
    cx1 = cx0 + 4 * -(-(cx1 - cx0) // 4)
    values = {}
    for y in range(cy0, cy1):
        for x in range(cx0, cx1):
            X, Y = f32(COVER * x), f32(COVER * y)
            X1, Y1 = add(X, COVER), add(Y, COVER)
            edges = [((X, Y), (X1, Y)), ((X, Y1), (X1, Y1)), ((X, Y1), (X, Y)), ((X1, Y1), (X1, Y))]
            kinds = [classify_segment(nodes, a, b) for a, b in edges]
            if any(some and not every for some, every in kinds):
                values[x, y] = 1
            elif all(every for _, every in kinds):
                values[x, y] = 3
            else:
                values[x, y] = 1 if point_inside(nodes, (X, Y)) else 0
    return (cx0, cy0, cx1, cy1), values


# --- The records ---------------------------------------------------------------

def fields(line):
    keyword, *items = line.split()
    return keyword, dict(item.split('=', 1) for item in items)


def read_records(text):
    defs, zones = {}, []
    for line in text.strip().splitlines():
        keyword, f = fields(line)
        if keyword == 'zonedef':
            current = defs.setdefault(int(f['id'], 0), [])
        elif keyword == 'zonelayer':
            size = f32(float(f['size']))
            files = [item.split(':') for item in f['files'].split(',')]
            current.append({
                'level': next((L for L, limit in enumerate(LEVEL_LIMITS) if size < limit), 4),
                'size': size, 'radius': f32(float(f['radius'])), 'density': f32(float(f.get('density', '1'))),
                'scale': f32(float(f.get('scale', '0'))), 'pattern': int(f.get('pattern', '0')),
                'files': [(name, f32(float(prob)), int(flags, 0)) for name, prob, flags in files]})
        elif keyword == 'zone':
            values = [f32(float(v)) for v in f['points'].split(',')]
            points = list(zip(values[0::2], values[1::2]))
            q = round((float(f['altitude']) + 25000) * 65536 / 50000)
            altitude = float(round(sub(mul(f32(q), f32(0.762939453125)), 25000.0)))
            nodes = build_bsp(points)
            rect, values = coverage(nodes, points)
            zones.append({'def': defs.get(int(f['def'], 0)), 'seed': int(f['seed'], 0) & 0xFF,
                          'altitude': altitude, 'nodes': nodes, 'rect': rect, 'cover': values})
    return zones


# --- Population -------------------------------------------------------------

def noise(a, b, f):
    u, v = mul(f32(float(a)), f), mul(f32(float(b)), f)
    c, d = math.floor(u), math.floor(v)
    fu, fv = sub(u, float(c)), sub(v, float(d))

    def lerp(p, q, t):
        return add(p, mul(sub(q, p), t))

    def T(r, col):
        return NOISE[r % 16][col % 16]
    return lerp(lerp(T(d, c), T(d, c + 1), fu), lerp(T(d + 1, c), T(d + 1, c + 1), fu), fv)


def chance(pattern, rng, a, b):
    """A slot's chance before the density: drawn (pattern 0), from the noise
    at the zone's point (a, b) (patterns 1 to 3), or certain (pattern 4)."""
    if pattern == 0:
        return rng.next_float()
    if pattern == 1:
        return add(noise(a, b, 0.5), noise(a, b, 0.125))
    if pattern == 2:
        return mul(2.0, noise(a, b, 0.5))
    if pattern == 3:
        return mul(2.5, noise(a, b, 0.5))
    return 1.0


def classify(zone, L, x, y):
    if L == 0:
        xs, ys = (x // 2, x // 2 + 1), (y // 2, y // 2 + 1)
    else:
        k = 1 << (L - 1)
        xs, ys = (x * k, (x + 1) * k), (y * k, (y + 1) * k)
    cx0, cy0, cx1, cy1 = zone['rect']
    ix = (max(xs[0], cx0), min(xs[1], cx1))
    iy = (max(ys[0], cy0), min(ys[1], cy1))
    if ix[0] >= ix[1] or iy[0] >= iy[1]:
        return 0
    seen = set(zone['cover'].get((cx, cy), 0) for cy in range(*iy) for cx in range(*ix))
    if 1 in seen:
        return 1
    if 3 not in seen:
        return 0
    return 1 if (ix, iy) != (xs, ys) else 3


def trunc_half(v):
    return int(v / 2)


class Population:
    def __init__(self, zones, height):
        self.zones, self.height = zones, height
        self.cells = {}

    def bounds(self, L):
        s = 96 << L
        return math.floor(MAP[0] / s), math.floor(MAP[1] / s), math.ceil(MAP[2] / s), math.ceil(MAP[3] / s)

    def props(self, L, x, y):
        b = self.bounds(L)
        if not (b[0] <= x < b[2] and b[1] <= y < b[3]):
            return [], [False] * 5
        if (L, x, y) not in self.cells:
            self.cells[L, x, y] = self.populate(L, x, y)
        return self.cells[L, x, y]

    def overlaps(self, p, r, L, x, y):
        def near(prop):
            dx, dy = sub(p[0], prop['p'][0]), sub(p[1], prop['p'][1])
            reach = add(r, prop['radius'])
            return add(mul(dx, dx), mul(dy, dy)) < mul(reach, reach)

        for i in range(L + 1, 5):
            q = (x & 1) | (y & 1) << 1
            x, y = trunc_half(x), trunc_half(y)
            props, _ = self.props(i, x, y)
            if any(near(prop) for prop in props):
                return True
            low = self.bounds(i)
            if q == 1 and y - 1 >= low[1]:
                props, used = self.props(i, x, y - 1)
                if used[0] and near(props[0]):
                    return True
            if q == 0 and x - 1 >= low[0]:
                props, used = self.props(i, x - 1, y)
                if used[1] and near(props[1 if used[0] else 0]):
                    return True
        return False

    def ground(self, p, r, a, flags):
        if not (MAP[0] <= p[0] < MAP[2] and MAP[1] <= p[1] < MAP[3]):
            return False
        h = self.height
        if not flags & 0x1:
            if flags & 0x100:
                if h < add(a, 120.0):
                    return False
            elif flags & (0x40 | 0x80):
                if h < a:
                    return False
            elif h > sub(a, 16.0):
                return False
        # Flat ground: n = (0, 0, -1), a slope of 0.
        return not flags & 0x8

    def populate(self, L, x, y):
        s = f32(96 << L)
        x0, y0 = f32(float(x) * s), f32(float(y) * s)
        props, used = [], [False] * 5
        triples = [(zone, layer, c) for zone in self.zones if zone['def']
                   for c in [classify(zone, L, x, y)] if c
                   for layer in zone['def'] if layer['level'] == L]
        for zone, layer, c in triples:
            seed = zone['seed']
            rng = ParkMiller(((((x << 4) ^ y) << 8 ^ L) << 12) ^ seed)
            size, j = layer['size'], sub(mul(f32(0.4), s), mul(2.0, layer['size']))
            for i in range(5):
                if used[i]:
                    continue
                pattern = layer['pattern']
                v = chance(pattern, rng, x ^ seed, y ^ seed)
                if v > 1:
                    continue
                if mul(layer['density'], v) < rng.next_float():
                    continue
                dx, dy = (j, j) if pattern == 4 else (mul(rng.next_float(), j), mul(rng.next_float(), j))
                p = (add(add(add(x0, mul(SLOTS[i][0], s)), dx), size), add(add(add(y0, mul(SLOTS[i][1], s)), dy), size))
                if c != 3 and not disc_inside(zone['nodes'], p, size):
                    continue
                if L < 4 and self.overlaps(p, size, L, x, y):
                    continue
                if not layer['files']:
                    continue
                u = rng.next_float()
                name, _, flags = next((f for f in layer['files'] if u <= f[1]), layer['files'][-1])
                if not self.ground(p, size, zone['altitude'], flags):
                    continue
                yaw = mul(rng.next_float(), f32(6.2831855))
                scale = 1.0
                if L > 0 and layer['scale'] != 0:
                    u = rng.next_float()
                    t = sub(u, 1.0) if flags & 0x800 else sub(mul(2.0, u), 1.0)
                    scale = mul(float(round(mul(add(mul(layer['scale'], t), 1.0), 250.0))), f32(0.004))
                z = zone['altitude'] if flags & 0x40 else self.height
                props.append({'p': p, 'radius': layer['radius'], 'name': name, 'flags': flags, 'z': z,
                              'yaw': yaw, 'scale': scale})
                used[i] = True
        return props, used


def orientation(flags, yaw):
    """Forward and up over flat ground (normal (0, 0, -1))."""
    default = ((math.sin(yaw), math.cos(yaw), 0.0) if yaw else (0.0, 1.0, 0.0)), (0.0, 0.0, -1.0)
    if flags & 0x8 or not flags & (0x4 | 0x20):
        return default
    # Tilted with the normal: v = n x d, f = v x n; on flat ground the model
    # ends upright, turned by the yaw.
    n = (0.0, 0.0, -1.0)
    d = (math.sin(yaw), math.cos(yaw), 0.0)
    v = (n[1] * d[2] - n[2] * d[1], n[2] * d[0] - n[0] * d[2], n[0] * d[1] - n[1] * d[0])
    f = (v[1] * n[2] - v[2] * n[1], v[2] * n[0] - v[0] * n[2], v[0] * n[1] - v[1] * n[0])
    return (f[1], v[1], n[1]), (f[2], v[2], n[2])


def placements(records, height, min_level):
    """Every reported placement of the levels from min_level up. Each cell is
    populated once, its coarser cells first (through the spacing check); the
    map's walk in blocks gives the same, as every cell is seeded by itself."""
    population = Population(read_records(records), height)
    out = []
    for L in range(min_level, 5):
        b = population.bounds(L)
        s = 96 << L
        for zone in population.zones:
            cx0, cy0, cx1, cy1 = zone['rect']
            for y in range(max(b[1], math.floor(cy0 * COVER / s)), min(b[3], math.ceil(cy1 * COVER / s))):
                for x in range(max(b[0], math.floor(cx0 * COVER / s)), min(b[2], math.ceil(cx1 * COVER / s))):
                    population.props(L, x, y)
    for (L, x, y), (props, _) in population.cells.items():
        if L < min_level:
            continue
        for prop in props:
            if prop['flags'] & 0x2:
                continue
            forward, up = orientation(prop['flags'], prop['yaw'])
            out.append((prop['name'], (prop['p'][0], prop['p'][1], prop['z']), forward, up,
                        mul(prop['scale'], MODEL_RADIUS[prop['name']]), prop['scale']))
    return sorted(out)


# --- Fixtures -----------------------------------------------------------------
# (name, records, terrain height, minimum level). Polygons run clockwise.

FIXTURES = [
    ('pattern 0: random chance, two files, scale', """
zonedef id=1
zonelayer size=12 radius=20 density=0.9 pattern=0 scale=0.3 files=@0x5500:0.4:0x0,@0x5501:1:0x4
zone def=1 seed=11 altitude=0 points=-700,-500,-300,900,1100,700,900,-600
""", -100.0, 1),
    ('pattern 1: two octaves of noise, shrinking scale, west and south of the origin', """
zonedef id=1
zonelayer size=30 radius=60 density=0.7 pattern=1 scale=0.5 files=@0x5500:1:0x801
zone def=1 seed=200 altitude=0 points=-6100,-5300,-5900,-1100,-1300,-1700,-1500,-5900
""", -100.0, 1),
    ('pattern 2: noise, flat-ground file, steep-only file', """
zonedef id=1
zonelayer size=60 radius=100 density=0.8 pattern=2 files=@0x5500:0.5:0x10,@0x5501:1:0x8
zone def=1 seed=77 altitude=0 points=-3100,-2900,-2600,4100,3900,3300,4400,-3300
""", -100.0, 1),
    ('pattern 3: noise at level 4, tilted with the ground', """
zonedef id=1
zonelayer size=200 radius=300 density=0.9 pattern=3 scale=0.2 files=@0x5500:1:0x20
zone def=1 seed=3 altitude=0 points=-9000,-8000,-7000,7000,8000,9000,9000,-6000
""", -100.0, 1),
    ('pattern 4: slot corners in a concave polygon', """
zonedef id=1
zonelayer size=10 radius=10 density=1 pattern=4 files=@0x5500:1:0x0
zone def=1 seed=5 altitude=0 points=37,53,37,1253,437,1253,437,453,837,453,837,1253,1237,1253,1237,53
""", -100.0, 1),
    ('density 0 places nothing; size 9.6 is level 1; density 1 at random; a polygon within one cell', """
zonedef id=1
zonelayer size=20 radius=10 density=0 pattern=4 files=@0x5500:1:0x0
zonedef id=2
zonelayer size=9.6 radius=10 density=1 pattern=4 files=@0x5501:1:0x0
zonedef id=3
zonelayer size=16 radius=10 density=1 pattern=0 files=@0x5500:1:0x0
zone def=1 seed=1 altitude=0 points=-1900,100,-1900,1300,-100,1300,-100,100
zone def=2 seed=2 altitude=0 points=100,100,100,1300,1900,1300,1900,100
zone def=3 seed=3 altitude=0 points=-900,-1900,-900,-100,900,-100,900,-1900
zone def=2 seed=4 altitude=0 points=1930,-1910,1930,-1730,2100,-1730,2100,-1910
""", -100.0, 1),
    ('two layers of one zone share a cell and its random sequence', """
zonedef id=1
zonelayer size=12 radius=20 density=0.5 pattern=0 files=@0x5500:1:0x0
zonelayer size=15 radius=20 density=0.9 pattern=0 scale=0.4 files=@0x5501:1:0x4
zone def=1 seed=9 altitude=0 points=-1300,-1100,-900,1300,1300,1100,1100,-1300
""", -100.0, 1),
    ('finer models keep clear of coarser ones across the origin', """
zonedef id=1
zonelayer size=200 radius=700 density=1 pattern=4 files=@0x5500:1:0x0
zonelayer size=30 radius=150 density=1 pattern=4 files=@0x5500:1:0x0
zonelayer size=12 radius=10 density=1 pattern=4 files=@0x5501:1:0x0
zone def=1 seed=0 altitude=0 points=-3500,-3300,-3300,3400,3500,3300,3300,-3500
""", -100.0, 1),
    ('height tests against the zone altitude; unreported files', """
zonedef id=1
zonelayer size=12 radius=10 density=1 pattern=0 files=@0x5500:0.2:0x0,@0x5500:0.4:0x40,@0x5501:0.6:0x80,@0x5501:0.8:0x100,@0x5500:1:0x2
zone def=1 seed=21 altitude=0 points=-2900,100,-2900,1300,-1100,1300,-1100,100
zone def=1 seed=22 altitude=-200 points=-900,100,-900,1300,900,1300,900,100
zone def=1 seed=23 altitude=-300 points=1100,100,1100,1300,2900,1300,2900,100
""", -100.0, 1),
    ('two definitions over every level, overlapping zones, from level 2', """
zonedef id=1
zonelayer size=12 radius=20 density=0.9 pattern=0 scale=0.3 files=@0x5500:0.4:0x4,@0x5501:1:0x20
zonelayer size=30 radius=60 density=0.7 pattern=1 scale=0.5 files=@0x5500:1:0x801
zonedef id=2
zonelayer size=60 radius=100 density=0.8 pattern=2 files=@0x5500:0.5:0x9,@0x5501:1:0x11
zonelayer size=200 radius=300 density=0.9 pattern=3 scale=0.2 files=@0x5500:1:1
zonelayer size=100 radius=100 density=0.6 pattern=4 files=@0x5501:1:0x41
zone def=1 seed=11 altitude=0 points=-9000,-8000,-7000,3000,2000,6000,4000,-2000
zone def=2 seed=200 altitude=0 points=-3000,-9000,-5000,1000,8000,9000,9000,-6000
""", -100.0, 2),
]


def text(value):
    data = value.encode()
    return struct.pack('<I', len(data)) + data


def main(out):
    data = struct.pack('<I', len(FIXTURES))
    for name, records, height, min_level in FIXTURES:
        found = placements(records, height, min_level)
        data += text(name) + text(records.strip() + '\n') + struct.pack('<fII', height, min_level, len(found))
        for file, position, forward, up, radius, scale in found:
            data += text(file) + struct.pack('<11f', *position, *forward, *up, radius, scale)
    with open(out, 'wb') as f:
        f.write(data)


if __name__ == '__main__':
    main(sys.argv[1])
