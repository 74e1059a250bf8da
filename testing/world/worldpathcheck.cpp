// The world's reading and checks of a bloated path chunk (worldpathcheck.h).

#include "testing/world/worldpathcheck.h"
#include "testing/world/worldput.h"

#include "base/rtl/crc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t PATH_SIGNATURE = 0xEEFE704C;
constexpr uint32_t PATH_VERSION   = 12;
constexpr uint32_t NONE           = 0xFFFFFFFF;
constexpr uint32_t FIRST_Y        = 0x40000000;
constexpr uint32_t FIRST_SINK     = 0x80000000;
constexpr float    OBSTACLE_CELL  = 1024;
// The flood's outline runs along the terrain's edge, which is the map's;
// only a point closer than this to it may lie on no trapezoid.
constexpr double   SURE_EDGE      = 4;
// Far enough from a prop or deep ground that the build's simplified outline
// (which strays up to 136 units) cannot reach.
constexpr double   SURE_WALKABLE  = 300;
constexpr double   SURE_DEEP      = 200;
// Ground whose three corners all lie deeper than this is blocked.
constexpr double   BLOCKING_DEPTH = 40;
constexpr double   SURE_PROP      = 8;
// Along a footprint's sides, points this far off each side, this far apart
// and this far from its corners.
constexpr double   FOOTPRINT_OFF    = 0.5;
constexpr double   FOOTPRINT_STEP   = 8;
constexpr double   FOOTPRINT_CORNER = 2;
// Off by less than this from a trapezoid's edge, a point is on it: floats
// written from doubles.
constexpr double   ON_EDGE        = 0.05;
constexpr double   LATTICE        = 24;
constexpr double   VERTEX_SPACING = 96;
constexpr double   DEGREES        = 57.29577951308232;

struct PathReader {
    const uint8_t * at;
    const uint8_t * end;

    bool Has (size_t bytes) const { return (size_t) (end - at) >= bytes; }
    uint32_t Get (unsigned bytes) {
        uint32_t value = 0;
        for (unsigned b = 0; b < bytes; ++b)
            value |= (uint32_t) at[b] << (8 * b);
        at += bytes;
        return value;
    }
    float F32 () {
        const uint32_t bits = Get(4);
        float          value;
        memcpy(&value, &bits, sizeof(value));
        return value;
    }
    // The body of the next sub-chunk, which must carry the tag.
    bool Sub (unsigned tag, PathReader * body) {
        if (!Has(5) || at[0] != tag)
            return false;
        ++at;
        const uint32_t length = Get(4);
        if (!Has(length))
            return false;
        *body = { at, at + length };
        at += length;
        return true;
    }
};

struct PathTrapezoid {
    uint32_t above[2], below[2];
    uint16_t portal[2];
    float    y0, y1, xL0, xR0, xL1, xR1;
};

struct PathMapRead {
    std::vector<float>         seeds, vertices;
    std::vector<PathTrapezoid> trapezoids;
    uint8_t                    root = 0;
    std::vector<uint32_t>      xNodes, yNodes, sinks, refs;  // 4, 3, 1 and 1 words a record
};

struct PathPoint {
    double x, y;
};

std::string PathAt (double x, double y) {
    char text[64];
    snprintf(text, sizeof(text), "(%g, %g)", x, y);
    return text;
}

bool PathReadWords (PathReader body, uint32_t count, unsigned words, std::vector<uint32_t> * out) {
    if (body.end - body.at != (ptrdiff_t) count * words * 4)
        return false;
    for (uint32_t i = 0; i < count * words; ++i)
        out->push_back(body.Get(4));
    return true;
}

bool PathReadPoints (PathReader body, uint32_t count, std::vector<float> * out) {
    if (body.end - body.at != (ptrdiff_t) count * 8)
        return false;
    for (uint32_t i = 0; i < count * 2; ++i)
        out->push_back(body.F32());
    return true;
}

// One path map's ten sub-chunks, their records and the range of every
// index they hold.
bool PathReadMap (PathReader * in, uint32_t mapCount, PathMapRead * map, std::string * fault) {
    PathReader body;
    uint32_t   counts[8];
    if (!in->Sub(0, &body) || body.end - body.at != 32) {
        *fault = "no counts";
        return false;
    }
    for (uint32_t & count : counts)
        count = body.Get(4);
    const uint32_t seedCount = counts[0], vertexCount = counts[1], trapezoidCount = counts[2], xCount = counts[3];
    const uint32_t yCount = counts[4], sinkCount = counts[5], portalCount = counts[6], refCount = counts[7];
    bool           read = in->Sub(11, &body) && PathReadPoints(body, seedCount, &map->seeds)
              && in->Sub(1, &body) && PathReadPoints(body, vertexCount, &map->vertices)
              && in->Sub(2, &body) && body.end - body.at == (ptrdiff_t) trapezoidCount * 44;
    for (uint32_t i = 0; read && i < trapezoidCount; ++i) {
        PathTrapezoid t;
        for (uint32_t & link : t.above)
            link = body.Get(4);
        for (uint32_t & link : t.below)
            link = body.Get(4);
        for (uint16_t & portal : t.portal)
            portal = (uint16_t) body.Get(2);
        t.y0  = body.F32();
        t.y1  = body.F32();
        t.xL0 = body.F32();
        t.xR0 = body.F32();
        t.xL1 = body.F32();
        t.xR1 = body.F32();
        map->trapezoids.push_back(t);
    }
    read = read && in->Sub(3, &body) && body.end - body.at == 1;
    if (read)
        map->root = (uint8_t) body.Get(1);
    read = read && in->Sub(4, &body) && PathReadWords(body, xCount, 4, &map->xNodes)
        && in->Sub(5, &body) && PathReadWords(body, yCount, 3, &map->yNodes)
        && in->Sub(6, &body) && PathReadWords(body, sinkCount, 1, &map->sinks)
        && in->Sub(10, &body) && PathReadWords(body, refCount, 1, &map->refs)
        && in->Sub(9, &body) && body.end - body.at == (ptrdiff_t) portalCount * 9;
    if (!read) {
        *fault = "a sub-chunk missing, out of order or of the wrong length";
        return false;
    }
    for (uint32_t i = 0; i < portalCount; ++i) {
        const uint32_t count = body.Get(2), first = body.Get(2), other = body.Get(2);
        body.Get(3);  // pair id and flags
        if (first + count > refCount || other >= mapCount) {
            *fault = "portal " + std::to_string(i) + " out of range";
            return false;
        }
    }

    const auto nodeValid = [&](uint32_t node) {
        return node == NONE || (node < FIRST_Y ? node < xCount
                                : node < FIRST_SINK ? node - FIRST_Y < yCount : node - FIRST_SINK < sinkCount);
    };
    const auto trapezoidValid = [&](uint32_t t, bool noneToo) { return t < trapezoidCount || (noneToo && t == NONE); };
    bool valid = map->root <= 2 && (map->root == 0 ? xCount : map->root == 1 ? yCount : sinkCount) > 0;
    for (const PathTrapezoid & t : map->trapezoids)
        valid = valid && trapezoidValid(t.above[0], true) && trapezoidValid(t.above[1], true)
             && trapezoidValid(t.below[0], true) && trapezoidValid(t.below[1], true)
             && (t.portal[0] == 0xFFFF || t.portal[0] < portalCount) && (t.portal[1] == 0xFFFF || t.portal[1] < portalCount);
    for (uint32_t i = 0; valid && i < xCount; ++i)
        valid = map->xNodes[4 * i] < vertexCount && map->xNodes[4 * i + 1] < vertexCount
             && nodeValid(map->xNodes[4 * i + 2]) && nodeValid(map->xNodes[4 * i + 3]);
    for (uint32_t i = 0; valid && i < yCount; ++i)
        valid = map->yNodes[3 * i] < vertexCount && nodeValid(map->yNodes[3 * i + 1]) && nodeValid(map->yNodes[3 * i + 2]);
    for (uint32_t sink : map->sinks)
        valid = valid && trapezoidValid(sink, false);
    for (uint32_t ref : map->refs)
        valid = valid && trapezoidValid(ref, false);
    if (!valid)
        *fault = "an index out of range";
    return valid;
}

// The trapezoid that the point-location graph gives the point, NONE when
// it reaches no sink.
uint32_t PathLocate (const PathMapRead & map, PathPoint p) {
    uint32_t node = map.root == 0 ? 0 : map.root == 1 ? FIRST_Y : FIRST_SINK;
    // A graph without cycles reaches a sink within as many steps as it has nodes.
    for (size_t steps = 0; node != NONE && steps <= map.xNodes.size() / 4 + map.yNodes.size() / 3; ++steps) {
        if (node >= FIRST_SINK)
            return map.sinks[node - FIRST_SINK];
        if (node >= FIRST_Y) {
            const uint32_t * y = &map.yNodes[3 * (node - FIRST_Y)];
            const double     vx = map.vertices[2 * y[0]], vy = map.vertices[2 * y[0] + 1];
            node               = p.y > vy || (p.y == vy && p.x >= vx) ? y[1] : y[2];
            continue;
        }
        const uint32_t * x  = &map.xNodes[4 * node];
        const double     ax = map.vertices[2 * x[0]], ay = map.vertices[2 * x[0] + 1];
        const double     dx = map.vertices[2 * x[1]] - ax, dy = map.vertices[2 * x[1] + 1] - ay;
        node                = (p.y - ay) * dx - (p.x - ax) * dy > 0 ? x[3] : x[2];
    }
    return NONE;
}

// Inside: strictly between the upper and lower edge, on or between the sides.
bool PathHolds (const PathTrapezoid & t, PathPoint p) {
    if (!(p.y < t.y0 && p.y > t.y1))
        return false;
    const double h = (double) t.y1 - t.y0;
    return ((double) t.xL1 - t.xL0) * (p.y - t.y0) - h * (p.x - t.xL0) >= 0
        && ((double) t.xR1 - t.xR0) * (p.y - t.y0) - h * (p.x - t.xR0) <= 0;
}

double PathSegmentDistance (PathPoint p, PathPoint a, PathPoint b) {
    const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
    const double s  = length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0;
    return std::hypot(p.x - a.x - s * dx, p.y - a.y - s * dy);
}

double PathEdgeDistance (const PathTrapezoid & t, PathPoint p) {
    const PathPoint corners[4] = { { t.xL0, t.y0 }, { t.xR0, t.y0 }, { t.xR1, t.y1 }, { t.xL1, t.y1 } };
    double      nearest    = INFINITY;
    for (unsigned i = 0; i < 4; ++i)
        nearest = std::min(nearest, PathSegmentDistance(p, corners[i], corners[(i + 1) % 4]));
    return nearest;
}

// The signed distance from the footprint's outline, negative inside.
double PathFootprintDistance (const std::vector<float> & outline, PathPoint p) {
    const size_t n       = outline.size() / 2;
    bool         inside  = false;
    double       nearest = INFINITY;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const PathPoint a = { outline[2 * i], outline[2 * i + 1] }, b = { outline[2 * j], outline[2 * j + 1] };
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
        nearest = std::min(nearest, PathSegmentDistance(p, a, b));
    }
    return inside ? -nearest : nearest;
}

// The slope profile's steep limit in degrees: beyond it the flood may stop.
double PathSteepLimit (uint32_t flags) {
    return (flags >> 24) <= 1 ? 30 : 40;
}

// Whether every vertex of the terrain within radius of p passes the test,
// which takes the vertex's column and row; near the map's edge only the
// vertices inside count (the last row and column of tiles copy the ones
// before). False when none is that near.
template <typename FVertex>
bool PathTerrainAll (const WorldPathGround & ground, PathPoint p, double radius, const FVertex & test) {
    const double column = (p.x - ground.rect[0]) / VERTEX_SPACING, row = (ground.rect[3] - p.y) / VERTEX_SPACING;
    const double reach  = radius / VERTEX_SPACING;
    const int    c0 = std::max(0, (int) std::floor(column - reach));
    const int    c1 = std::min((int) ground.columns - 1, (int) std::ceil(column + reach));
    const int    r0 = std::max(0, (int) std::floor(row - reach));
    const int    r1 = std::min((int) ground.rows - 1, (int) std::ceil(row + reach));
    bool         any = false;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            if (std::hypot(c - column, r - row) > reach)
                continue;
            if (!test(c, r))
                return false;
            any = true;
        }
    return any;
}

double PathHeight (const WorldPathGround & ground, int column, int row) {
    return ground.heights[(size_t) row * ground.columns + column];
}

// Surely blocked: every vertex within SURE_DEEP deeper than the blocking
// depth (heights are coded lossily: a margin around it). With bit 0 of
// the flags, dry ground walks however deep it lies.
bool PathTerrainDeep (const WorldPathGround & ground, PathPoint p) {
    return !(ground.flags & 1) && PathTerrainAll(ground, p, SURE_DEEP, [&](int c, int r) {
        return PathHeight(ground, c, r) > BLOCKING_DEPTH + 2;
    });
}

// Surely walkable: every vertex within SURE_WALKABLE low enough, and both
// triangles of the tile it is the upper-left corner of well below the steep
// limit.
bool PathTerrainWalkable (const WorldPathGround & ground, PathPoint p) {
    const double rise = std::tan((PathSteepLimit(ground.flags) - 3) / DEGREES) * VERTEX_SPACING;
    return PathTerrainAll(ground, p, SURE_WALKABLE, [&](int c, int r) {
        const double a = PathHeight(ground, c, r);
        if (c + 1 >= (int) ground.columns || r + 1 >= (int) ground.rows)
            return a < BLOCKING_DEPTH - 2;
        const double b = PathHeight(ground, c + 1, r), lowerLeft = PathHeight(ground, c, r + 1);
        const double d = PathHeight(ground, c + 1, r + 1);
        return a < BLOCKING_DEPTH - 2 && std::hypot(b - a, lowerLeft - a) < rise && std::hypot(d - lowerLeft, d - b) < rise;
    });
}

std::string PathName (uint32_t trapezoid) {
    return trapezoid == NONE ? std::string("none") : "trapezoid " + std::to_string(trapezoid);
}

bool PathCheckSeeds (const PathMapRead & map, const WorldPathGround & ground, std::string * fault) {
    if (map.seeds.size() != ground.starts.size()) {
        *fault = std::to_string(map.seeds.size() / 2) + " seeds for " + std::to_string(ground.starts.size() / 2)
               + " start points";
        return false;
    }
    for (size_t i = 0; i < map.seeds.size(); ++i) {
        // Whole units, then down to a multiple of 4 toward zero.
        const long rounded = std::lround(ground.starts[i]) / 4 * 4;
        if (map.seeds[i] != (float) rounded) {
            *fault = "seed coordinate " + std::to_string(map.seeds[i]) + " for start coordinate "
                   + std::to_string(ground.starts[i]);
            return false;
        }
    }
    return true;
}

// Each trapezoid inside the map, each neighbour linked back across an
// edge that both share.
bool PathCheckLinks (const PathMapRead & map, const float rect[4], std::string * fault) {
    const auto near = [](double a, double b) { return std::fabs(a - b) <= 0.01; };
    for (uint32_t i = 0; i < map.trapezoids.size(); ++i) {
        const PathTrapezoid & t  = map.trapezoids[i];
        bool in = t.y1 <= t.y0 && t.xL0 <= t.xR0 && t.xL1 <= t.xR1 && t.y1 >= rect[1] - 0.01 && t.y0 <= rect[3] + 0.01;
        for (float x : { t.xL0, t.xR0, t.xL1, t.xR1 })
            in = in && x >= rect[0] - 0.01 && x <= rect[2] + 0.01;
        if (!in) {
            *fault = PathName(i) + " is not a trapezoid inside the map";
            return false;
        }
        for (unsigned below = 0; below < 2; ++below) {
            for (uint32_t link : below ? t.below : t.above) {
                if (link == NONE)
                    continue;
                const PathTrapezoid & n    = map.trapezoids[link];
                const uint32_t *      back = below ? n.above : n.below;
                const double          lo   = std::max<double>(below ? t.xL1 : t.xL0, below ? n.xL0 : n.xL1);
                const double          hi   = std::min<double>(below ? t.xR1 : t.xR0, below ? n.xR0 : n.xR1);
                if ((back[0] != i && back[1] != i) || !near(below ? t.y1 : t.y0, below ? n.y0 : n.y1) || lo > hi + 0.01) {
                    *fault = PathName(i) + " and its neighbour " + std::to_string(link) + " share no edge both ways";
                    return false;
                }
            }
        }
    }
    return true;
}

// One point of the lattice, with the trapezoids whose height spans it.
bool PathCheckPoint (const PathMapRead & map, const WorldPathGround & ground, const std::vector<uint32_t> & row,
                     PathPoint p, std::string * fault) {
    const auto off = [&](uint32_t t) { return t == NONE || PathEdgeDistance(map.trapezoids[t], p) > ON_EDGE; };
    uint32_t   holder = NONE;
    for (uint32_t i : row) {
        if (!PathHolds(map.trapezoids[i], p))
            continue;
        if (holder != NONE && off(holder) && off(i)) {
            *fault = PathName(holder) + " and " + PathName(i) + " overlap at " + PathAt(p.x, p.y);
            return false;
        }
        holder = i;
    }
    const uint32_t located = PathLocate(map, p);
    const bool     wrong   = holder != NONE ? located != holder : located != NONE && !PathHolds(map.trapezoids[located], p);
    if (wrong && off(holder) && off(located)) {
        *fault = "the graph locates " + PathAt(p.x, p.y) + " in " + PathName(located) + ", which lies in "
               + PathName(holder);
        return false;
    }
    double prop = INFINITY;
    for (const std::vector<float> & footprint : ground.footprints)
        prop = std::min(prop, PathFootprintDistance(footprint, p));
    if (holder != NONE && prop < -SURE_PROP) {
        *fault = PathName(holder) + " holds " + PathAt(p.x, p.y) + " inside a prop";
        return false;
    }
    const float * rect    = ground.rect;
    const bool    edge    = std::min({ p.x - rect[0], rect[2] - p.x, p.y - rect[1], rect[3] - p.y }) < SURE_EDGE;
    if (holder != NONE && PathTerrainDeep(ground, p)) {
        *fault = PathName(holder) + " holds " + PathAt(p.x, p.y) + ", where the ground lies deep all around";
        return false;
    }
    if (holder == NONE && !edge && prop > SURE_PROP && PathTerrainWalkable(ground, p)) {
        *fault = "no trapezoid holds " + PathAt(p.x, p.y) + ", where the ground is walkable";
        return false;
    }
    return true;
}

// The props' footprints are walls of their own, not simplified: just
// outside each side the ground walks, just inside it does not.
bool PathCheckFootprints (const PathMapRead & map, const WorldPathGround & ground, std::string * fault) {
    const auto holder = [&](PathPoint p) {
        uint32_t found = NONE;
        for (uint32_t i = 0; i < map.trapezoids.size() && found == NONE; ++i)
            found = PathHolds(map.trapezoids[i], p) ? i : NONE;
        return found;
    };
    for (const std::vector<float> & footprint : ground.footprints) {
        const size_t n = footprint.size() / 2;
        for (size_t i = 0; i < n; ++i) {
            const PathPoint a = { footprint[2 * i], footprint[2 * i + 1] };
            const PathPoint b = { footprint[(2 * i + 2) % (2 * n)], footprint[(2 * i + 3) % (2 * n)] };
            const double    length = std::hypot(b.x - a.x, b.y - a.y);
            for (double along = FOOTPRINT_CORNER; along < length - FOOTPRINT_CORNER; along += FOOTPRINT_STEP) {
                const double    ux = (b.x - a.x) / length, uy = (b.y - a.y) / length;
                const PathPoint q  = { a.x + ux * along, a.y + uy * along };
                for (double side : { -FOOTPRINT_OFF, FOOTPRINT_OFF }) {
                    const PathPoint p       = { q.x - uy * side, q.y + ux * side };
                    double          nearest = INFINITY;
                    for (const std::vector<float> & other : ground.footprints)
                        nearest = std::min(nearest, PathFootprintDistance(other, p));
                    const uint32_t held = holder(p);
                    if (nearest < 0 && held != NONE) {
                        *fault = PathName(held) + " holds " + PathAt(p.x, p.y) + " just inside a prop";
                        return false;
                    }
                    if (nearest > 0 && held == NONE && PathTerrainWalkable(ground, p)) {
                        *fault = "no trapezoid holds " + PathAt(p.x, p.y) + " just outside a prop";
                        return false;
                    }
                }
            }
        }
    }
    return true;
}

bool PathCheckGround (const PathMapRead & map, const WorldPathGround & ground, std::string * fault) {
    bool portals = !map.refs.empty();
    for (const PathTrapezoid & t : map.trapezoids)
        portals = portals || t.portal[0] != 0xFFFF || t.portal[1] != 0xFFFF;
    if (portals) {
        *fault = "portals in a map without any";
        return false;
    }
    if (!PathCheckSeeds(map, ground, fault) || !PathCheckLinks(map, ground.rect, fault))
        return false;
    // Off the vertices' lattice, so that no point lies on a trapezoid's corner.
    const double inset = LATTICE / 2 + 0.37;
    for (double y = ground.rect[1] + inset; y < ground.rect[3]; y += LATTICE) {
        std::vector<uint32_t> row;
        for (uint32_t i = 0; i < map.trapezoids.size(); ++i) {
            if (y < map.trapezoids[i].y0 && y > map.trapezoids[i].y1)
                row.push_back(i);
        }
        for (double x = ground.rect[0] + inset; x < ground.rect[2]; x += LATTICE) {
            if (!PathCheckPoint(map, ground, row, { x, y }, fault))
                return false;
        }
    }
    return PathCheckFootprints(map, ground, fault);
}

} // namespace

std::vector<uint8_t> WorldPathEmptyObstacleGrid (const float rect[4]) {
    const uint32_t       width  = (uint32_t) std::ceil((rect[2] - rect[0]) / OBSTACLE_CELL);
    const uint32_t       height = (uint32_t) std::ceil((rect[3] - rect[1]) / OBSTACLE_CELL);
    std::vector<uint8_t> body;
    WorldPutU16(&body, width);
    WorldPutU16(&body, height);
    WorldPutU16(&body, 0);
    // Each cell: no entries, from entry 0.
    body.resize(body.size() + (size_t) width * height * 3, 0);
    return body;
}

bool WorldPathCheck (const uint8_t chunk[], unsigned bytes, const WorldPathGround & ground, uint32_t * checksum,
                     std::string * fault) {
    PathReader in = { chunk, chunk + bytes };
    if (!in.Has(12) || in.Get(4) != PATH_SIGNATURE || in.Get(4) != PATH_VERSION) {
        *fault = "not a bloated path chunk";
        return false;
    }
    in.Get(4);  // sequence
    PathReader         body;
    std::vector<float> starts;
    const bool         started    = in.Sub(7, &body) && body.Has(2);
    const uint32_t     startCount = started ? body.Get(2) : 0;
    if (!started || !PathReadPoints(body, startCount, &starts) || starts != ground.starts) {
        *fault = "the start points are not the map's";
        return false;
    }
    PathReader maps;
    if (!in.Sub(8, &maps) || !maps.Has(4)) {
        *fault = "no path maps";
        return false;
    }
    const uint8_t * mapsBody = maps.at;
    const uint32_t  count    = maps.Get(4);
    // Each path map takes at least its counts and nine more sub-chunk heads.
    if (!count || count > (size_t) (maps.end - maps.at) / (5 + 32 + 9 * 5)) {
        *fault = "no path maps, or more than the chunk holds";
        return false;
    }
    std::vector<PathMapRead> read(count);
    for (uint32_t i = 0; i < count; ++i) {
        if (!PathReadMap(&maps, count, &read[i], fault)) {
            *fault = "path map " + std::to_string(i) + ": " + *fault;
            return false;
        }
    }
    if (maps.at != maps.end) {
        *fault = "bytes after the last path map";
        return false;
    }
    // The ground is the only walkable plane of a map the checks take.
    if (count != 1) {
        *fault = std::to_string(count) + " path maps for a map without walkable layers";
        return false;
    }
    if (!PathCheckGround(read[0], ground, fault)) {
        *fault = "the ground's path map: " + *fault;
        return false;
    }
    PathReader     props, grid, check, end;
    const bool     listed    = in.Sub(12, &props) && props.Has(2);
    const uint32_t propCount = listed ? props.Get(2) : 0;
    if (!listed || propCount > count || props.end - props.at != (ptrdiff_t) propCount * 2) {
        *fault = "the prop list does not fit the path maps";
        return false;
    }
    // The chunk's own obstacle grid is skipped: the checksum takes the
    // world's, so a client that built another one finds the sums differ.
    if (!in.Sub(13, &grid) || !in.Sub(14, &check) || !in.Sub(255, &end) || in.at != in.end) {
        *fault = "the obstacle grid, the check or the end is missing";
        return false;
    }
    const std::vector<uint8_t> ownGrid = WorldPathEmptyObstacleGrid(ground.rect);
    *checksum = CrcCompute(0, mapsBody, (unsigned) (maps.end - mapsBody))
              ^ CrcCompute(0, ownGrid.data(), (unsigned) ownGrid.size());
    return true;
}
