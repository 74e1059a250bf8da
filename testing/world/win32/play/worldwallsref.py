#!/usr/bin/env python3
"""The places worldwalls_tests recorded, checked against the props' walls
computed here from the map's sources (content/map.txt places each prop's
model; in content/models.txt a model's walls stand on its vertices at ground
level, z = 0): no place nearer a prop's walls than a walker's body radius,
each stop at the hut's wall close to the wall of its side, the stops at the
rock and the post close to them, and the walk round the hut meaningful (its
straight line crosses the hut)."""

import os
import re
import sys

from shapely.affinity import translate
from shapely.geometry import LineString, MultiPoint, Point

CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")
HUT_MODEL = 0x00530003
# The props a click into stops the character at: their names in the record.
STOPPING = {"rock": 0x00530001, "post": 0x00530002}
# The world's walkers' body radius (worldroom.cpp).
RADIUS = 20.0
# A place may come this much nearer (the path maps' rounding).
SLACK = 4.0
# A stop at a wall lies at most this far from it.
AT_WALL = 40.0
# A vertex of the fvf 0x15 geosets: position, normal, texture coordinates.
VERTEX_FLOATS = 8


def footprints():
    """Each model's walls at ground level: the hull of its vertices at z = 0."""
    points, model = {}, None
    for line in open(os.path.join(CONTENT, "models.txt")):
        head = re.match(r"file (0x[0-9A-Fa-f]+|\d+)", line)
        if head:
            model = int(head.group(1), 0)
        data = re.search(r" vdata=([-\d.,]+)", line)
        if data and model is not None:
            values = [float(v) for v in data.group(1).split(",")]
            for i in range(0, len(values), VERTEX_FLOATS):
                if values[i + 2] == 0:
                    points.setdefault(model, []).append((values[i], values[i + 1]))
    return {model: MultiPoint(found).convex_hull for model, found in points.items()}


def props(shapes):
    placed = {}
    for line in open(os.path.join(CONTENT, "map.txt")):
        prop = re.match(r"prop model=@(0x[0-9A-Fa-f]+) pos=(-?[\d.]+),(-?[\d.]+),", line)
        if prop:
            model = int(prop.group(1), 0)
            if model not in shapes:
                sys.exit(f"prop model {model:#x} has no walls at ground level")
            placed[model] = translate(shapes[model], float(prop.group(2)), float(prop.group(3)))
    return placed


def main(path):
    placed = props(footprints())
    hut = placed[HUT_MODEL]
    records = [line.split() for line in open(path) if line.strip()]
    faults = []
    places = [(kind, label, Point(float(x), float(y))) for kind, label, x, y in records]
    for kind, label, at in places:
        for model, shape in placed.items():
            if shape.distance(at) < RADIUS - SLACK:
                faults.append(f"{kind} {label} at {at.x}, {at.y} is {shape.distance(at):.1f} from prop {model:#x}")
    stops = {label: at for kind, label, at in places if kind == "stop"}
    for side in ("east", "north", "west", "south"):
        at = stops.get("wall-" + side)
        if at is None:
            faults.append(f"no stop at the {side} wall")
            continue
        if hut.exterior.distance(at) > AT_WALL:
            faults.append(f"the stop at the {side} wall is {hut.exterior.distance(at):.1f} from the hut")
        centre = hut.centroid
        ahead = {"east": at.x - centre.x, "west": centre.x - at.x, "north": at.y - centre.y,
                 "south": centre.y - at.y}[side]
        if ahead < max(abs(at.x - centre.x), abs(at.y - centre.y)) - 1:
            faults.append(f"the stop at the {side} wall is on another side: {at.x}, {at.y}")
    for name, model in STOPPING.items():
        at = stops.get("at-" + name)
        if at is None:
            faults.append(f"no stop at the {name}")
        elif placed[model].exterior.distance(at) > AT_WALL:
            faults.append(f"the stop at the {name} is {placed[model].exterior.distance(at):.1f} from it")
    if "before" not in stops or "behind" not in stops:
        faults.append("no walk round the hut")
    elif not LineString([stops["before"], stops["behind"]]).crosses(hut):
        faults.append("the walk round the hut has a straight line past it")
    if not any(kind == "world" for kind, _, _ in places):
        faults.append("no place of the world's")
    for fault in faults:
        print(fault)
    print(f"{len(places)} places against {len(placed)} props")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
