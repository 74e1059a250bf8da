#!/usr/bin/env python3
"""An independent model of the sync world's agent movement, in 32-bit floats.

Written from the movement rules themselves (segments, rotation, arrival, the
grid's cells, obstacle and contact events, detours), not from the C++ code:
it replays the scripted scenarios of aggolden_tests.cpp on the test fixture's
map (circular obstacles in an open rect) and writes the bit patterns that the
C++ sync world must reproduce: per scenario a word count, then the words
(little-endian u32).

Every arithmetic step rounds to a 32-bit float (a double result of one
operation on floats, rounded once, is the float result), so the model follows
the order of operations as written in the rules. Standard library only.

Usage: agmodel.py OUTPUT   (without OUTPUT it prints the words)
"""

import math
import struct
import sys


def f(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]


def bits(x):
    return struct.unpack('<I', struct.pack('<f', x))[0]


def from_bits(b):
    return struct.unpack('<f', struct.pack('<I', b & 0xFFFFFFFF))[0]


def add(a, b): return f(a + b)
def sub(a, b): return f(a - b)
def mul(a, b): return f(a * b)
def div(a, b): return f(a / b)
def sqrt(a): return f(math.sqrt(a))
def dot(ax, ay, bx, by): return add(mul(ax, bx), mul(ay, by))


# The base layer's table roots: 256 entries indexed by the exponent's lowest
# bit and the top 7 mantissa bits, taken at the top end of each bucket and
# rounded as the four fixed entries asserted below require.
def _mantissa_units(x):  # x in [1, 4): 23-bit mantissa units, [2, 4) one exponent more
    return (1 << 23) + (x / 2 - 1) * (1 << 23) if x >= 2 else (x - 1) * (1 << 23)


def _root_input(i):
    return (1 + ((i & 0x7F) + 1) / 128) * (1 if i & 0x80 else 2)


INV_SQRT_TABLE = [math.floor(_mantissa_units(1 / math.sqrt(_root_input(i)) * (2 if i & 0x80 else 4)) + 1.5)
                  for i in range(256)]
SQRT_TABLE = [math.floor(_mantissa_units(math.sqrt(_root_input(i)) * (2 if i & 0x80 else 1))) for i in range(256)]
assert INV_SQRT_TABLE[0] == 0xB450FD and INV_SQRT_TABLE[128] == 0x7F017F
assert SQRT_TABLE[0] == 0x35B99D and SQRT_TABLE[128] == 0x807FC0


def table_inv_sqrt(x):
    b = bits(x)
    return from_bits(INV_SQRT_TABLE[(b >> 16) & 0xFF] - ((b >> 24) << 23) + 0x5E800000)


def table_sqrt(x):
    b = bits(x)
    return from_bits(SQRT_TABLE[(b >> 16) & 0xFF] + (((b >> 24) + 63) << 23))


def fast_unit(x, y):
    k = table_inv_sqrt(dot(x, y, x, y))
    return mul(x, k), mul(y, k)


def round_even(x):  # ties to even, as the processor rounds
    return int(round(x))


def sdiff(a, b):  # a - b of two wrapping u32 clocks, signed
    return ((a - b + 0x80000000) & 0xFFFFFFFF) - 0x80000000


def later(t, ms):  # a u32 event time; 0 means none, so a sum of 0 becomes 1
    return ((t + ms) & 0xFFFFFFFF) or 1


INF = math.inf
INVALID = (INF, INF)
MS = f(0.001)
PI = f(math.pi)
TWO_PI = f(2 * math.pi)
NEVER = 0x1FFFFFFF
CELL = 2048.0
SPACING = 56.0
COLLIDE, INVISIBLE, PERSISTENT_ROTATION, KEEP_BLOCKED_TARGET = 0x1, 0x2, 0x4, 0x8


class Agent:
    def __init__(self, agent, defn, flags, point, radius, max_speed, now):
        self.id, self.defn, self.flags = agent, defn, flags
        self.radius = self.team_radius = f(radius)
        self.team_token = 0
        self.max_speed, self.move_speed, self.facing = f(max_speed), 1.0, 0
        self.point, self.segment, self.target = (f(point[0]), f(point[1])), INVALID, INVALID
        self.target_agent = 0
        self.velocity = (0.0, 0.0)
        self.angle, self.direction = INF, (1.0, 0.0)
        self.rate, self.target_angle = 0.0, 0.0
        self.time = now
        self.stop_move = self.stop_rotation = 0
        self.cell_event = self.obstacle_event = self.radius_event = 0
        self.detour, self.detour_count = False, 0
        self.rects = [(0, 0, 0, 0), (0, 0, 0, 0)]
        self.timer = None  # target time in the queue, None when out of it

    def moving(self):
        return self.stop_move != 0


class World:
    """The sync world over the fixture's 4096-unit map rect and its circles."""

    def __init__(self, circles):
        self.dims = (-1024.0, -1024.0, 5120.0, 5120.0)  # the map rect widened by 1024
        self.cells = (-1, -1, 3, 3)
        self.circles = [tuple(f(v) for v in c) for c in circles]
        self.time = 0
        self.agents = {}

    # --- motion formulas -------------------------------------------------

    def point_at(self, a, t):
        if a.moving() and sdiff(t, a.stop_move) >= 0:
            return a.segment
        dt = f(float(sdiff(t, a.time)))
        x = add(a.point[0], mul(mul(a.velocity[0], MS), dt))
        y = add(a.point[1], mul(mul(a.velocity[1], MS), dt))
        x0, y0, x1, y1 = self.dims
        return min(max(x, x0), x1), min(max(y, y0), y1)

    def angle_at(self, a, t):
        if a.angle == INF:
            a.angle = f(math.atan2(a.direction[1], a.direction[0]))
        if not a.stop_rotation:
            return a.angle
        diff = self.into_pi(sub(a.target_angle, a.angle))
        rate = a.rate if diff >= 0 else -a.rate
        angle = add(a.angle, mul(mul(f(float(sdiff(t, a.time))), rate), MS))
        return self.into_pi(f(math.fmod(angle, TWO_PI)))

    @staticmethod
    def into_pi(angle):
        if angle > PI:
            return sub(angle, TWO_PI)
        if angle < -PI:
            return add(angle, TWO_PI)
        return angle

    def bring_up_to_date(self, a):
        now = self.time
        if a.moving():
            a.point = self.point_at(a, now)
        if a.stop_rotation:
            a.angle = self.angle_at(a, now)
            a.direction = (f(math.cos(a.angle)), f(math.sin(a.angle)))
        a.time = now

    def start_segment(self, a, p, detour, set_facing):
        now = self.time
        self.bring_up_to_date(a)
        if not a.flags & PERSISTENT_ROTATION:
            a.rate = a.target_angle = 0.0
            a.stop_rotation = 0
        a.detour = detour
        if not detour:
            a.detour_count = 0
        dx, dy = sub(p[0], a.point[0]), sub(p[1], a.point[1])
        dist_sq = dot(dx, dy, dx, dy)
        if dist_sq <= 1.0:
            a.point, a.velocity, a.stop_move = p, (0.0, 0.0), later(now, 1)
            return
        a.segment = p
        speed = mul(a.move_speed, a.max_speed)
        dist = sqrt(dist_sq)
        a.stop_move = later(now, math.floor(div(mul(dist, 1000.0), speed)))
        ux, uy = div(dx, dist), div(dy, dist)
        a.velocity = (mul(ux, speed), mul(uy, speed))
        if set_facing and a.facing == 1:  # the only facing code the scenarios use
            a.direction, a.angle = (ux, uy), INF

    def stop_at(self, a, p):
        self.bring_up_to_date(a)
        a.velocity, a.point = (0.0, 0.0), p
        a.segment = a.target = INVALID
        a.target_agent = 0
        a.cell_event = a.obstacle_event = a.stop_move = 0

    # --- operations of the test script -----------------------------------

    def create(self, agent, defn, flags, point, radius, max_speed):
        a = Agent(agent, defn, flags, point, radius, max_speed, self.time)
        self.agents[agent] = a
        self.recalc_cells(a, self.time)
        a.obstacle_event = a.radius_event = self.time
        self.update_neighbours(a, self.time, a.point, True, True)
        self.reschedule(a)

    def move(self, agent, target, move_speed, facing, target_agent=0):
        a = self.agents[agent]
        a.move_speed, a.facing = f(move_speed), facing
        a.segment = a.target = (f(target[0]), f(target[1]))
        a.target_agent = target_agent
        self.start_segment(a, a.target, False, True)
        now = self.time
        self.recalc_cells(a, now)
        self.test_obstacles(a, now, a.point)
        self.test_contacts(a, now, a.point, True, False)
        self.update_neighbours(a, now, a.point, True, False)
        self.reschedule(a)

    def rotate_to(self, agent, angle, rate):
        a = self.agents[agent]
        if a.moving() and not a.flags & PERSISTENT_ROTATION:
            return
        a.target_angle, a.rate = f(angle), f(rate)
        self.bring_up_to_date(a)
        if abs(a.target_angle) == INF:
            ms = NEVER
        else:
            diff = self.into_pi(sub(a.target_angle, self.angle_at(a, self.time)))
            ms = math.floor(div(mul(abs(diff), 1000.0), a.rate))
        a.stop_rotation = later(self.time, ms)
        self.reschedule(a)

    # --- timers ----------------------------------------------------------

    def reschedule(self, a):
        now, best = self.time, None
        for event, slot in ((a.stop_move, 0), (a.stop_rotation, 0), (a.cell_event, 63),
                            (a.obstacle_event, 63), (a.radius_event, 63)):
            if event:
                delay = sdiff(event | slot, now)
                delay = NEVER if delay < 0 else delay
                best = delay if best is None else min(best, delay)
        a.timer = None if best is None else (now + best) & 0xFFFFFFFF

    def advance(self, ms):
        remaining = ms
        while True:
            queued = [a for a in self.agents.values() if a.timer is not None]
            if not queued:
                break
            first = min(queued, key=lambda a: (sdiff(a.timer, self.time), a.id))
            delay = sdiff(first.timer, self.time)
            assert delay >= 0
            if delay > remaining:
                break
            self.time = (self.time + delay) & 0xFFFFFFFF
            remaining -= delay
            self.on_timer(first, self.time)
        self.time = (self.time + remaining) & 0xFFFFFFFF

    @staticmethod
    def due(event, t):
        return event != 0 and sdiff(t, event) >= 0

    def on_timer(self, a, t):
        s = a.stop_move
        seg_end = s != 0 and t == s
        p = a.segment if s and sdiff(t, s) >= 0 else self.point_at(a, t)
        if seg_end:
            if a.detour:
                self.start_segment(a, a.target, False, False)
            else:
                dx, dy = sub(a.target[0], p[0]), sub(a.target[1], p[1])
                assert dot(dx, dy, dx, dy) <= 1.0
                self.stop_at(a, a.target)
            p = a.point
        if a.stop_rotation and t == a.stop_rotation:
            angle = a.target_angle if abs(a.target_angle) != INF else self.angle_at(a, t)
            a.stop_rotation = 0
            self.bring_up_to_date(a)
            a.angle, a.direction = angle, (f(math.cos(angle)), f(math.sin(angle)))
            a.rate = a.target_angle = 0.0
        cells = self.recalc_cells(a, t) if self.due(a.cell_event, t) or seg_end else False
        obst = self.test_obstacles(a, t, p) if self.due(a.obstacle_event, t) or seg_end or cells else False
        if self.due(a.radius_event, t) or seg_end:
            obst |= self.test_contacts(a, t, p, True, False)
        elif cells:
            obst |= self.test_contacts(a, t, p, obst, False)
        elif obst:
            obst |= self.test_contacts(a, t, p, True, False)
        if seg_end or obst:
            self.update_neighbours(a, t, p, True, False)
        elif cells:
            self.update_neighbours(a, t, p, False, False)
        self.reschedule(a)

    # --- the grid's cells ------------------------------------------------

    def reach(self, a):
        return add(mul(SPACING, 0.5), a.radius)

    def cell_rect(self, p, r):
        x0, y0, x1, y1 = (math.ceil(div(sub(p[0], r), CELL)) - 1, math.ceil(div(sub(p[1], r), CELL)) - 1,
                          math.floor(div(add(p[0], r), CELL)) + 1, math.floor(div(add(p[1], r), CELL)) + 1)
        cx0, cy0, cx1, cy1 = self.cells
        clamp = lambda v, lo, hi: min(max(v, lo), hi)
        return clamp(x0, cx0, cx1), clamp(y0, cy0, cy1), clamp(x1, cx0, cx1), clamp(y1, cy0, cy1)

    def recalc_cells(self, a, t):
        p = self.point_at(a, t)
        r = self.reach(a)
        new = [self.cell_rect(p, r), self.cell_rect(p, r)]
        if a.flags & INVISIBLE:
            new[0] = (0, 0, 0, 0)
        changed = new != a.rects
        a.rects = new
        a.cell_event = 0
        best = None
        for axis in (0, 1):
            v = a.velocity[axis]
            if v == 0:
                continue
            ds = []
            for rect in new[1:] if a.flags & INVISIBLE else new:
                if v > 0:
                    ds.append(sub(mul(float(rect[axis + 2]), CELL), add(p[axis], r)))
                else:
                    ds.append(sub(sub(p[axis], r), mul(float(rect[axis]), CELL)))
            d = max(min(ds), 0.0)
            ms = max(math.ceil(min(60000.0, div(mul(d, 1000.0), abs(v)))), 1)
            best = ms if best is None else min(best, ms)
        if best is not None:
            a.cell_event = later(t, best)
        return changed

    def near(self, rect, layer, exclude):
        """Agents whose rect of the layer meets rect, in ascending id order."""
        def meets(r):
            return r[0] < rect[2] and rect[0] < r[2] and r[1] < rect[3] and rect[1] < r[3]
        return [self.agents[k] for k in sorted(self.agents) if k != exclude and meets(self.agents[k].rects[layer])]

    # --- the fixture's map: circles in an open rect ----------------------

    def collision_time(self, p, v, radius):
        best, centre, obstacle = INF, None, None
        for cx, cy, cr in self.circles:
            rx, ry = sub(cx, p[0]), sub(cy, p[1])
            reach = add(radius, cr)
            along = dot(rx, ry, v[0], v[1])
            if dot(rx, ry, rx, ry) <= mul(reach, reach):
                t = 0.0 if along > 0 else INF
            else:
                t = contact_time(rx, ry, -v[0], -v[1], mul(reach, reach))
            if t < best:
                best, centre, obstacle = t, (cx, cy), cr
        return best, centre, obstacle

    def inside(self, p):
        if not (0 <= p[0] <= 4096 and 0 <= p[1] <= 4096):
            return False
        return all(math.hypot(p[0] - cx, p[1] - cy) >= cr for cx, cy, cr in self.circles)

    # --- obstacles, contacts, detours ------------------------------------

    def test_obstacles(self, a, t, p):
        changed = False
        while True:
            if not a.moving() or not a.flags & COLLIDE:
                a.obstacle_event = 0
                return changed
            time, centre, obstacle = self.collision_time(p, a.velocity, a.radius)
            ms = NEVER if time > 536870.9375 else round_even(mul(time, 1000.0))
            if ms:
                a.obstacle_event = 0 if ms == NEVER else later(t, ms)
                return changed
            changed = True
            reach = add(a.radius, obstacle)
            tx, ty = sub(a.target[0], centre[0]), sub(a.target[1], centre[1])
            if not a.flags & KEEP_BLOCKED_TARGET and dot(tx, ty, tx, ty) < mul(reach, reach):
                self.stop_at(a, p)
                continue
            tried = a.detour_count
            a.detour_count += 1
            if tried < 6:
                d = self.detour_point(a, p, centre, mul(reach, reach))
                if d is not None:
                    self.start_segment(a, d, True, False)
                    self.recalc_cells(a, t)
                    continue
            a.obstacle_event = 0
            return changed

    def combined_reach(self, a, o):
        if a.defn == o.defn and a.team_token and a.team_token == o.team_token \
                and a.target_agent != o.id and o.target_agent != a.id:
            r = mul(2.0, min(a.team_radius, o.team_radius))
        elif a.defn == o.defn:
            r = add(add(a.radius, o.radius), SPACING)
        else:
            r = add(a.radius, o.radius)
        return mul(r, r)

    def test_contacts(self, a, t, p, recalc_all, all_):
        bound = sdiff(a.radius_event, t) if a.radius_event and not recalc_all else NEVER
        bound_s = mul(f(float(bound)), MS)
        changed = False
        others = self.near(a.rects[1], 0, a.id)
        restart = True
        while restart:
            restart = False
            for o in others:
                q = self.point_at(o, t)
                rx, ry = sub(q[0], p[0]), sub(q[1], p[1])
                wx, wy = sub(o.velocity[0], a.velocity[0]), sub(o.velocity[1], a.velocity[1])
                if not ((dot(rx, ry, wx, wy) <= 0 or all_) and a.moving() and a.flags & o.flags & COLLIDE
                        and q != p):
                    continue
                if not dot(*fast_unit(*a.velocity), *fast_unit(rx, ry)) > 0.5:
                    continue
                reach_sq = self.combined_reach(a, o)
                if reach_sq >= dot(rx, ry, rx, ry):
                    if o.id != a.target_agent and a.point != a.target:
                        tried = a.detour_count
                        a.detour_count += 1
                        d = self.detour_point(a, p, q, reach_sq) if tried < 6 else None
                        if d is not None:
                            self.start_segment(a, d, True, False)
                            self.test_obstacles(a, t, p)
                            self.recalc_cells(a, t)
                            changed = restart = True
                            break
                    self.stop_at(a, p)
                    changed = restart = True
                    break
                time = contact_time(rx, ry, wx, wy, reach_sq)
                if time < bound_s:
                    bound_s = time
                    bound = max(math.ceil(min(mul(time, 1000.0), 60000.0)), 1)
        a.radius_event = 0 if bound == NEVER else later(t, bound)
        return changed

    def update_neighbours(self, a, t, p, force, all_):
        if a.flags & INVISIBLE and not force:
            return
        for o in self.near(a.rects[0], 1, a.id):
            q = self.point_at(o, t)
            rx, ry = sub(p[0], q[0]), sub(p[1], q[1])
            wx, wy = sub(a.velocity[0], o.velocity[0]), sub(a.velocity[1], o.velocity[1])
            if not ((dot(rx, ry, wx, wy) <= 0 or all_) and o.moving() and a.flags & o.flags & COLLIDE and p != q):
                continue
            reach_sq = self.combined_reach(a, o)
            time = 0.0 if reach_sq >= dot(rx, ry, rx, ry) else contact_time(rx, ry, wx, wy, reach_sq)
            if (not o.radius_event and time != INF) or time < mul(f(float(sdiff(o.radius_event, t))), MS):
                o.radius_event = later(t, max(math.ceil(min(mul(time, 1000.0), 60000.0)), 1))
                self.reschedule(o)

    def path_clear(self, a, start, end):
        for o in self.near(a.rects[0], 0, a.id):
            q = self.point_at(o, self.time)
            qx, qy = sub(q[0], start[0]), sub(q[1], start[1])
            if dot(*fast_unit(qx, qy), *fast_unit(sub(end[0], start[0]), sub(end[1], start[1]))) > 0.5 \
                    and self.combined_reach(a, o) >= dot(qx, qy, qx, qy):
                return False
        speed = mul(a.move_speed, a.max_speed)
        ux, uy = fast_unit(sub(end[0], start[0]), sub(end[1], start[1]))
        time, _, _ = self.collision_time(start, (mul(ux, speed), mul(uy, speed)), a.radius)
        return time >= f(0.0005)

    def detour_point(self, a, p, centre, reach_sq):
        t = a.target
        if t == INVALID or t == p:
            return None
        cx, cy = sub(t[0], centre[0]), sub(t[1], centre[1])
        if dot(cx, cy, cx, cy) < reach_sq:
            return None
        nx, ny = fast_unit(sub(t[1], p[1]), sub(p[0], t[0]))
        s = sub(dot(nx, ny, centre[0], centre[1]), dot(nx, ny, p[0], p[1]))
        root = table_sqrt(reach_sq)
        assert add(root, 1.0) >= abs(s)
        off = sub(add(root, 10.0), abs(s))
        vx, vy = a.velocity
        ux, uy = fast_unit(-vy, vx) if s >= 0 else fast_unit(vy, -vx)
        d = (add(p[0], mul(off, ux)), add(p[1], mul(off, uy)))
        # The fixture's direction trace stays on the ground plane.
        return d if self.inside(d) and self.path_clear(a, p, d) else None


def contact_time(rx, ry, wx, wy, reach_sq):
    a, b, c = dot(rx, ry, rx, ry), dot(wx, wy, wx, wy), dot(rx, ry, wx, wy)
    if b == 0:
        return INF
    disc = sub(mul(c, c), mul(b, sub(a, reach_sq)))
    if disc <= 0:
        return INF
    t = div(sub(-c, sqrt(disc)), b)
    return INF if t < 0 else t


# --- the scenarios of aggolden_tests.cpp ---------------------------------

DEF_A, DEF_B = 1, 2


def record(w, out, *agents):
    """Appends x, y, velocity x and velocity y of each agent, as bits."""
    for agent in agents:
        a = w.agents[agent]
        out.extend(bits(v) for v in (a.point[0], a.point[1], a.velocity[0], a.velocity[1]))


def golden_scenario():
    """One agent passes close by an obstacle while it turns; a second crosses
    its way later; each steps round the obstacle, and both arrive."""
    w = World([(2300.0, 1700.0, 35.5)])
    w.create(1, DEF_A, COLLIDE | PERSISTENT_ROTATION, (1234.5, 2345.25), 17.25, 287.3)
    w.create(2, DEF_B, COLLIDE, (2900.75, 1100.125), 23.5, 191.7)
    out = []
    w.advance(37)
    w.move(1, (3210.123, 1111.777), 0.73, 1)
    record(w, out, 1)
    w.rotate_to(1, -2.5, 1.3)
    w.advance(1777)
    record(w, out, 1)
    w.move(2, (2100.5, 1900.25), 0.9, 1)
    record(w, out, 2)
    w.advance(3001)
    record(w, out, 1)
    record(w, out, 2)
    w.advance(2222)
    record(w, out, 1)
    record(w, out, 2)
    w.advance(9000)
    record(w, out, 1)
    record(w, out, 2)
    return out


def contacts_scenario():
    """Two agents of different definitions meet head-on and step aside; then
    one walks up to a third agent it targets, the other round it."""
    w = World([])
    w.create(1, DEF_A, COLLIDE, (1000.25, 1200.5), 20.0, 100.0)
    w.create(2, DEF_B, COLLIDE, (2000.75, 1180.125), 20.0, 100.0)
    w.create(3, DEF_A, COLLIDE, (2600.5, 1600.25), 15.0, 100.0)
    out = []
    w.advance(100)
    w.move(1, (2000.5, 1190.75), 1.0, 1)
    w.move(2, (1000.5, 1210.25), 0.8, 1)
    record(w, out, 1, 2)
    w.advance(6000)
    record(w, out, 1, 2)
    w.advance(10000)
    record(w, out, 1, 2)
    w.move(2, (2600.5, 1600.25), 1.0, 1, 3)
    w.move(1, (3000.25, 1900.5), 0.5, 1)
    w.advance(13000)
    record(w, out, 1, 2)
    w.advance(17000)
    record(w, out, 1, 2)
    return out


def check_worked_examples():
    """The model against the rules' own worked examples, before it is trusted."""
    w = World([])
    w.create(1, DEF_A, COLLIDE, (1000.0, 1000.0), 20.0, 100.0)
    w.create(2, DEF_B, COLLIDE, (2000.0, 1000.0), 20.0, 100.0)
    w.advance(100)
    w.move(1, (1150.0, 1000.0), 1.0, 1)
    assert w.agents[1].stop_move == 1600 and w.agents[1].velocity == (100.0, 0.0)
    w.move(1, (3000.0, 1000.0), 1.0, 1)
    w.move(2, (0.0, 1000.0), 1.0, 1)
    # Head-on at 200 units per second, 960 units to close: 4.8 s, then the slot.
    assert w.agents[1].radius_event == 4900 and w.agents[1].timer == 4900 | 63
    w.create(3, DEF_A, COLLIDE | PERSISTENT_ROTATION, (100.0, 100.0), 20.0, 100.0)
    w.agents[3].angle = 3.0
    w.rotate_to(3, -3.0, 1.0)
    assert w.agents[3].stop_rotation == w.time + 283
    assert w.cell_rect((100.0, 100.0), 50.0) == (0, 0, 1, 1)
    assert w.cell_rect((2000.0, 100.0), 40.0) == (0, 0, 1, 1)
    assert w.cell_rect((2000.0, 100.0), 48.0) == (0, 0, 2, 1)


SCENARIOS = [golden_scenario, contacts_scenario]


def main():
    check_worked_examples()
    data = b''
    for scenario in SCENARIOS:
        words = scenario()
        data += struct.pack('<%dI' % (len(words) + 1), len(words), *words)
    if len(sys.argv) > 1:
        with open(sys.argv[1], 'wb') as out:
            out.write(data)
    else:
        for i in range(0, len(data), 16):
            print(' '.join('%08x' % w for w in struct.unpack_from('<%dI' % (min(16, len(data) - i) // 4), data, i)))


if __name__ == '__main__':
    main()
