#!/usr/bin/env python3
"""Every route of path_tests' random route test lies within the walkable
room: [0, 300]^2 without the pillar [100, 200]^2, with the search's
tolerance of 0.05. One route a line: the start, then the route's points."""

import sys

from shapely.geometry import LineString, box

ROUTES = 300


def main(path):
    walkable = box(0, 0, 300, 300).difference(box(100, 100, 200, 200)).buffer(0.05)
    count = 0
    with open(path) as lines:
        for number, line in enumerate(lines, 1):
            values = [float(v) for v in line.split()]
            points = list(zip(values[0::2], values[1::2]))
            if len(points) < 2 or not LineString(points).within(walkable):
                sys.exit(f"route {number} leaves the walkable room: {points}")
            count += 1
    if count != ROUTES:
        sys.exit(f"{count} routes, not {ROUTES}")
    print(f"{count} routes within the walkable room")


if __name__ == "__main__":
    main(sys.argv[1])
