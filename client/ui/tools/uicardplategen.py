#!/usr/bin/env python3
"""Builds the card plate mesh of the card carousel.

usage: uicardplategen.py OUTPUT

The plate is a thin rounded square, open at the back: a rim ring of 28
vertices (seven on each corner arc, the bottom edge's two ends first), five
rings inset from it toward the middle, and a 4 x 4 grid over the flat middle.
Its face rises from the rim to a plateau; the normals face -z, tilted along
the slope. Texture coordinates map the plate's square onto the texture's
middle. Every vertex lies in vertex group 0.

OUTPUT gets two C++ initialiser lists: UI_CARD_PLATE_VERTEX_ROWS (184 rows of
nine words) and UI_CARD_PLATE_INDEX_ROWS (1014 indices).
"""
import math
import sys

RADIUS = 0.1033                    # corner arcs
# Bottom left, top left, top right, bottom right: the order the rings run.
CORNERS = ((-0.0913, -0.0900), (-0.0913, 0.0909), (0.0912, 0.0909), (0.0912, -0.0900))
ARC_POINTS = 7                     # per corner, ends included
RINGS = 6                          # the rim and five inset rings
RING_STEP = 0.018                  # inset between rings
RIM_Z = -0.0002
RISE = 0.0161                      # plateau height above the rim
SLOPE_RUN = 0.10776                # inset at which the face turns flat
GRID = 4
TEX_SCALE = 2.0565
TEX_U0 = 0.50005                   # u at x = 0
TEX_V0 = 0.1030                    # v at the bottom edge


def height(inset):
    t = min(inset, SLOPE_RUN) / SLOPE_RUN
    return RIM_Z + RISE * (1.0 - (1.0 - t) ** 2)


def slope(inset):
    t = min(inset, SLOPE_RUN) / SLOPE_RUN
    return 2.0 * RISE * (1.0 - t) / SLOPE_RUN


def vertex(x, y, inset, inward):
    # The face z(inset) seen from -z: the normal leans toward the middle by
    # the slope.
    s = slope(inset)
    length = math.sqrt(1.0 + s * s)
    nx, ny = inward[0] * s / length, inward[1] * s / length
    u = TEX_U0 + x * TEX_SCALE
    v = TEX_V0 + (y - CORNERS[0][1] + RADIUS) * TEX_SCALE
    return (x, y, height(inset), 0, nx, ny, -1.0 / length, u, v)


def ring(inset):
    # Clockwise seen from +z: each corner's arc in turn, starting with the
    # bottom edge's right end, so the first two points span the bottom edge.
    points = []
    for corner, (cx, cy) in enumerate(CORNERS):
        start = -math.pi / 2 - corner * math.pi / 2
        for k in range(ARC_POINTS):
            angle = start - k * (math.pi / 2) / (ARC_POINTS - 1)
            ox, oy = math.cos(angle), math.sin(angle)
            r = RADIUS - inset
            points.append(vertex(cx + ox * r, cy + oy * r, inset, (-ox, -oy)))
    return points[-1:] + points[:-1]


def build():
    vertices = []
    rings = []
    for i in range(RINGS):
        rim = ring(i * RING_STEP)
        rings.append(list(range(len(vertices), len(vertices) + len(rim))))
        vertices.extend(rim)
    grid_base = len(vertices)
    x0, x1 = CORNERS[0][0], CORNERS[2][0]
    y0, y1 = CORNERS[0][1], CORNERS[2][1]
    for row in range(GRID):
        for col in range(GRID):
            x = x0 + (x1 - x0) * col / (GRID - 1)
            y = y0 + (y1 - y0) * row / (GRID - 1)
            vertices.append(vertex(x, y, RADIUS, (0.0, 0.0)))

    indices = []
    n = len(rings[0])
    for outer, inner in zip(rings, rings[1:]):
        for k in range(n):
            a, b = outer[k], outer[(k + 1) % n]
            c, d = inner[k], inner[(k + 1) % n]
            indices += [a, b, d, a, d, c]
    for row in range(GRID - 1):
        for col in range(GRID - 1):
            a = grid_base + row * GRID + col
            indices += [a, a + GRID, a + GRID + 1, a, a + GRID + 1, a + 1]

    # The grid's border, clockwise from the bottom right as the rings run,
    # zipped to the innermost ring by angle about the middle.
    border = [grid_base + c for c in range(GRID - 1, 0, -1)]
    border += [grid_base + r * GRID for r in range(GRID - 1)]
    border += [grid_base + (GRID - 1) * GRID + c for c in range(GRID - 1)]
    border += [grid_base + r * GRID + GRID - 1 for r in range(GRID - 1, 0, -1)]

    def turn(index, origin):
        x, y = vertices[index][0], vertices[index][1]
        return (origin - math.atan2(y, x)) % (2 * math.pi)

    origin = math.atan2(vertices[rings[-1][0]][1], vertices[rings[-1][0]][0]) + 1e-9
    outer = sorted(rings[-1], key=lambda i: turn(i, origin))
    inner = sorted(border, key=lambda i: turn(i, origin))
    i = j = 0
    while i < len(outer) or j < len(inner):
        a, c = outer[i % len(outer)], inner[j % len(inner)]
        next_outer = turn(outer[(i + 1) % len(outer)], origin) if i + 1 < len(outer) else 2 * math.pi
        next_inner = turn(inner[(j + 1) % len(inner)], origin) if j + 1 < len(inner) else 2 * math.pi
        if j >= len(inner) or (i < len(outer) and next_outer <= next_inner):
            indices += [a, outer[(i + 1) % len(outer)], c]
            i += 1
        else:
            indices += [a, inner[(j + 1) % len(inner)], c]
            j += 1
    return vertices, indices


def main():
    vertices, indices = build()
    assert len(vertices) == 184 and len(indices) == 1014, (len(vertices), len(indices))
    with open(sys.argv[1], 'w') as out:
        out.write('// Generated by uicardplategen.py.\n#define UI_CARD_PLATE_VERTEX_ROWS \\\n')
        for v in vertices:
            words = tuple(round(w, 7) + 0.0 for w in v)
            out.write('    { %.7ff, %.7ff, %.7ff, %d, %.7ff, %.7ff, %.7ff, %.7ff, %.7ff }, \\\n' % words)
        out.write('\n#define UI_CARD_PLATE_INDEX_ROWS \\\n')
        for k in range(0, len(indices), 12):
            out.write('    ' + ', '.join(str(i) for i in indices[k:k + 12]) + ', \\\n')
        out.write('\n')


main()
