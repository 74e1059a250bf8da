// Our path-finding kit, built as its own library: a mesh of convex polygons
// with a height each, read from the "tok" format (u32 polygon count; per
// polygon u32 vertex count, f32 height, then i32 x, y per vertex, little-
// endian). Edges no other polygon shares are walls. The agent is treated as a
// point: the shape is accepted and kept, not used.

#include "engine/path/kit/pekit.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr unsigned MAX_POLYGONS = 65536;
constexpr unsigned MAX_VERTICES = 64;

struct Point {
    int64_t x, y;
};

int64_t Cross (Point o, Point a, Point b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

struct Polygon {
    float              height;
    std::vector<Point> vertices;

    bool Convex () const {
        bool negative = false, positive = false;
        for (size_t i = 0, n = vertices.size(); i < n; ++i) {
            int64_t c = Cross(vertices[i], vertices[(i + 1) % n], vertices[(i + 2) % n]);
            negative |= c < 0;
            positive |= c > 0;
        }
        return !(negative && positive);
    }

    bool Contains (Point p) const {
        bool negative = false, positive = false;
        for (size_t i = 0; i < vertices.size(); ++i) {
            int64_t c = Cross(vertices[i], vertices[(i + 1) % vertices.size()], p);
            negative |= c < 0;
            positive |= c > 0;
        }
        return !(negative && positive);
    }
};

struct Wall {
    Point a, b;
};

// Where p->q properly meets the wall: t along p->q; false when it does not.
bool Meet (Point p, Point q, const Wall & w, bool endsCount, double * t) {
    double dx = double(q.x - p.x), dy = double(q.y - p.y);
    double ex = double(w.b.x - w.a.x), ey = double(w.b.y - w.a.y);
    double denom = dx * ey - dy * ex;
    if (denom == 0)
        return false;
    double fx = double(w.a.x - p.x), fy = double(w.a.y - p.y);
    double tt = (fx * ey - fy * ex) / denom;
    double u  = (fx * dy - fy * dx) / denom;
    const double eps = 1e-9;
    if (endsCount ? (tt <= eps || tt > 1 || u < 0 || u > 1) : (tt <= eps || tt >= 1 - eps || u <= eps || u >= 1 - eps))
        return false;
    *t = tt;
    return true;
}

class Shape final : public PeKitShape {};

class Collision final : public PeKitCollision {
public:
    explicit Collision (const Wall & wall) : m_wall(wall) {}
    void BlockingEdge (int32_t a[2], int32_t b[2]) const override {
        a[0] = (int32_t)m_wall.a.x, a[1] = (int32_t)m_wall.a.y;
        b[0] = (int32_t)m_wall.b.x, b[1] = (int32_t)m_wall.b.y;
    }
    void Release () override { delete this; }

private:
    Wall m_wall;
};

class Path final : public PeKitPath {
public:
    explicit Path (std::vector<PeKitPosition> positions) : m_positions(std::move(positions)) {}
    unsigned              Size () const override { return (unsigned)m_positions.size(); }
    const PeKitPosition * Positions () const override { return m_positions.data(); }
    void                  Release () override { delete this; }

private:
    std::vector<PeKitPosition> m_positions;
};

class Mesh final : public PeKitMesh {
public:
    explicit Mesh (std::vector<Polygon> polygons) : m_polygons(std::move(polygons)) {
        for (const Polygon & polygon : m_polygons)
            for (size_t i = 0; i < polygon.vertices.size(); ++i) {
                Point a = polygon.vertices[i], b = polygon.vertices[(i + 1) % polygon.vertices.size()];
                if (!Shared(a, b))
                    m_walls.push_back({ a, b });
            }
    }

    PeKitPosition Locate (int32_t x, int32_t y, int32_t z) const override {
        int   cell = -1;
        float best = -INFINITY;
        for (size_t i = 0; i < m_polygons.size(); ++i)
            if (m_polygons[i].height <= (float)z && m_polygons[i].height > best && m_polygons[i].Contains({ x, y })) {
                cell = (int)i;
                best = m_polygons[i].height;
            }
        return { x, y, cell };
    }
    float Height (const PeKitPosition & position) const override {
        return position.cell >= 0 && (size_t)position.cell < m_polygons.size() ? m_polygons[position.cell].height : 0;
    }
    void PreprocessCollision (PeKitShape *) override {}
    void PreprocessPathfinding (PeKitShape *) override {}

    PeKitCollision * FirstCollision (PeKitShape *, const PeKitPosition & from, int32_t x, int32_t y) override {
        const Wall * first = nullptr;
        double       best  = 2;
        for (const Wall & wall : m_walls) {
            double t;
            if (Meet({ from.x, from.y }, { x, y }, wall, true, &t) && t < best) {
                best  = t;
                first = &wall;
            }
        }
        return first ? new Collision(*first) : nullptr;
    }

    // Dijkstra over the start, the goal and the wall corners, joined where
    // no wall stands between them and the midpoint is on the mesh.
    PeKitPath * ShortestPath (PeKitShape *, const PeKitPosition & from, const PeKitPosition & to) override {
        if (from.cell < 0 || to.cell < 0)
            return nullptr;
        std::vector<Point> nodes = { { from.x, from.y }, { to.x, to.y } };
        for (const Wall & wall : m_walls)
            nodes.push_back(wall.a);
        size_t              n = nodes.size();
        std::vector<double> dist(n, INFINITY);
        std::vector<size_t> previous(n, n);
        std::vector<bool>   done(n, false);
        dist[0] = 0;
        for (;;) {
            size_t u = n;
            for (size_t i = 0; i < n; ++i)
                if (!done[i] && dist[i] < INFINITY && (u == n || dist[i] < dist[u]))
                    u = i;
            if (u == n || u == 1)
                break;
            done[u] = true;
            for (size_t v = 0; v < n; ++v) {
                if (done[v] || !Visible(nodes[u], nodes[v]))
                    continue;
                double d = dist[u] + std::hypot(double(nodes[v].x - nodes[u].x), double(nodes[v].y - nodes[u].y));
                if (d < dist[v]) {
                    dist[v]     = d;
                    previous[v] = u;
                }
            }
        }
        if (dist[1] == INFINITY)
            return nullptr;
        std::vector<PeKitPosition> positions;
        for (size_t i = 1; i != n; i = previous[i])
            positions.push_back(Locate((int32_t)nodes[i].x, (int32_t)nodes[i].y, INT32_MAX));
        return new Path({ positions.rbegin(), positions.rend() });
    }

private:
    bool Shared (Point a, Point b) const {
        for (const Polygon & polygon : m_polygons)
            for (size_t i = 0; i < polygon.vertices.size(); ++i) {
                Point c = polygon.vertices[i], d = polygon.vertices[(i + 1) % polygon.vertices.size()];
                if (c.x == b.x && c.y == b.y && d.x == a.x && d.y == a.y)
                    return true;
            }
        return false;
    }
    bool Visible (Point a, Point b) const {
        double t;
        for (const Wall & wall : m_walls)
            if (Meet(a, b, wall, false, &t))
                return false;
        Point middle = { (a.x + b.x) / 2, (a.y + b.y) / 2 };
        for (const Polygon & polygon : m_polygons)
            if (polygon.Contains(middle))
                return true;
        return false;
    }

    std::vector<Polygon> m_polygons;
    std::vector<Wall>    m_walls;
};

class Reader {
public:
    Reader (const void * data, unsigned bytes) : m_data((const uint8_t *)data), m_left(data ? bytes : 0) {}
    bool U32 (uint32_t * value) {
        if (m_left < 4)
            return false;
        *value = (uint32_t)m_data[0] | (uint32_t)m_data[1] << 8 | (uint32_t)m_data[2] << 16 | (uint32_t)m_data[3] << 24;
        m_data += 4;
        m_left -= 4;
        return true;
    }
    bool I32 (int64_t * value) {
        uint32_t bits;
        if (!U32(&bits))
            return false;
        *value = (int32_t)bits;
        return true;
    }
    bool F32 (float * value) {
        uint32_t bits;
        if (!U32(&bits))
            return false;
        memcpy(value, &bits, sizeof(*value));
        return std::isfinite(*value);
    }
    bool AtEnd () const { return !m_left; }

private:
    const uint8_t * m_data;
    unsigned        m_left;
};

bool ReadPolygons (const void * data, unsigned bytes, std::vector<Polygon> * polygons) {
    Reader   reader(data, bytes);
    uint32_t count;
    if (!reader.U32(&count) || !count || count > MAX_POLYGONS)
        return false;
    polygons->resize(count);
    for (Polygon & polygon : *polygons) {
        uint32_t vertices;
        if (!reader.U32(&vertices) || vertices < 3 || vertices > MAX_VERTICES || !reader.F32(&polygon.height))
            return false;
        polygon.vertices.resize(vertices);
        for (Point & point : polygon.vertices)
            if (!reader.I32(&point.x) || !reader.I32(&point.y))
                return false;
    }
    return reader.AtEnd();
}

class Root final : public PeKitRoot {
public:
    explicit Root (PeKitErrorHandler * handler) : m_handler(handler) {}

    PeKitShape * NewShape (unsigned, const int32_t[]) override {
        m_shapes.push_back(std::make_unique<Shape>());
        return m_shapes.back().get();
    }
    PeKitMesh * LoadMesh (const char format[], const void * data, unsigned bytes, const char * const[]) override {
        std::vector<Polygon> polygons;
        if (!format || strcmp(format, "tok")) {
            Report("unsupported mesh format");
            return nullptr;
        }
        if (!ReadPolygons(data, bytes, &polygons)) {
            Report("mesh data are damaged");
            return nullptr;
        }
        // A handler that answers 0 lets the mesh load as it is.
        for (size_t i = 0; i < polygons.size(); ++i)
            if (!polygons[i].Convex() && Report(("polygon " + std::to_string(i) + " is not convex").c_str()))
                return nullptr;
        m_meshes.push_back(std::make_unique<Mesh>(std::move(polygons)));
        return m_meshes.back().get();
    }
    void ReleaseAll () override { delete this; }

private:
    int Report (const char description[]) {
        return m_handler ? m_handler->Error("NonFatal", description) : 0;
    }

    PeKitErrorHandler *                 m_handler;
    std::vector<std::unique_ptr<Shape>> m_shapes;
    std::vector<std::unique_ptr<Mesh>>  m_meshes;
};

}  // namespace

extern "C" PeKitRoot * PeKitCreate (PeKitErrorHandler * handler) {
    return new Root(handler);
}
