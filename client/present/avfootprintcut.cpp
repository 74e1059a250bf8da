// A print's quad laid on the terrain: cut along the tile lines and
// diagonals so that every piece follows one terrain triangle.

#include <cmath>
#include <utility>
#include <vector>

#include "client/present/avfootprint.h"

#include "base/rtl/error.h"
#include "base/rtl/random.h"

namespace {

constexpr float FOOTPRINT_TILE      = 96;
constexpr float FOOTPRINT_HALF_W    = 3.5f;
constexpr float FOOTPRINT_HALF_L    = 7;
constexpr float FOOTPRINT_SIDE_EPS  = 1e-8f;
constexpr float FOOTPRINT_DIAG      = 0.70710677f;
constexpr float FOOTPRINT_LIFT      = 1;  // above the ground (z grows downward)

struct CutPlane {
    float a, b, c, d;
};

using Polygon = std::vector<uint16_t>;

MathVec3 Cross (const MathVec3 & a, const MathVec3 & b) {
    return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
}

uint16_t VertexAt (AvFootprintPrint * print, float x, float y, float u, float v) {
    const float z = MapGetAltitude({ x, y, 0, nullptr }) - FOOTPRINT_LIFT;
    print->vertices.Add({ { x, y, z }, u, v });
    return (uint16_t) (print->vertices.Count() - 1);
}

float Distance (const CutPlane & plane, const MathVec3 & p) {
    return plane.a * p.x + plane.b * p.y + plane.c * p.z + plane.d;
}

int Side (float d) {
    return d > FOOTPRINT_SIDE_EPS ? 1 : d < -FOOTPRINT_SIDE_EPS ? -1 : 0;
}

// True when the plane cut the polygon: it keeps the front part, back gets the rest.
bool Split (AvFootprintPrint * print, Polygon * poly, const CutPlane & plane, Polygon * back) {
    ASSERT(poly->size());
    std::vector<float> d;
    bool          front = false, behind = false;
    for (uint16_t i : *poly) {
        d.push_back(Distance(plane, print->vertices[i].position));
        front  |= Side(d.back()) > 0;
        behind |= Side(d.back()) < 0;
    }
    if (!front || !behind)
        return false;
    Polygon    kept;
    const unsigned n = (unsigned) poly->size();
    for (unsigned i = 0; i < n; ++i) {
        const unsigned next = (i + 1) % n;
        const int      side = Side(d[i]), nextSide = Side(d[next]);
        if (side >= 0)
            kept.push_back((*poly)[i]);
        if (side <= 0)
            back->push_back((*poly)[i]);
        if (side && nextSide && side != nextSide) {
            const float               t = d[i] / (d[i] - d[next]);
            const AvFootprintVertex   a = print->vertices[(*poly)[i]];
            const AvFootprintVertex   b = print->vertices[(*poly)[next]];
            const uint16_t            at = VertexAt(print, a.position.x + t * (b.position.x - a.position.x),
                                                    a.position.y + t * (b.position.y - a.position.y),
                                                    a.u + t * (b.u - a.u), a.v + t * (b.v - a.v));
            kept.push_back(at);
            back->push_back(at);
        }
    }
    *poly = std::move(kept);
    return true;
}

void Emit (const Polygon & poly, unsigned base, TArray<uint16_t> * indices) {
    for (unsigned i = 2; i < poly.size(); ++i) {
        for (uint16_t corner : { poly[0], poly[i - 1], poly[i] })
            indices->Add((uint16_t) (corner + base));
    }
}

CutPlane Diagonal (int m) {
    return { -FOOTPRINT_DIAG, FOOTPRINT_DIAG, 0, -FOOTPRINT_DIAG * FOOTPRINT_TILE * (float) m };
}

} // namespace

void AvFootprintProject (const MathVec3 & p, const MathVec3 & f, const MathVec3 & n, float s, unsigned kind,
                         unsigned style, unsigned base, AvFootprintPrint * print) {
    print->vertices.SetCount(0);
    print->indices.SetCount(0);
    const MathVec3 side = Cross(n, f);
    const MathVec3 R    = { side.x * FOOTPRINT_HALF_W * s, side.y * FOOTPRINT_HALF_W * s, side.z * FOOTPRINT_HALF_W * s };
    const MathVec3 F    = { f.x * FOOTPRINT_HALF_L * s, f.y * FOOTPRINT_HALF_L * s, f.z * FOOTPRINT_HALF_L * s };
    const bool     mirrored = kind == 1 || kind == 3;
    float          u0 = kind < 2 ? 0.5f : 0;
    if (RandomNext() & 1)
        u0 += 0.25f;
    float u1 = u0 + 0.25f;
    if (mirrored)
        std::swap(u0, u1);
    const float va = style == 1 ? 0.5f : 0, vb = style == 1 ? 1 : 0.5f;
    print->tangent  = mirrored ? MathVec3{ -R.x, -R.y, -R.z } : R;
    print->binormal = { -F.x, -F.y, -F.z };

    const struct {
        float sr, sf, u, v;
    } corners[4] = { { -1, 1, u0, va }, { 1, 1, u1, va }, { 1, -1, u1, vb }, { -1, -1, u0, vb } };
    Polygon first;
    float   minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    for (const auto & c : corners) {
        const float x = p.x + c.sr * R.x + c.sf * F.x, y = p.y + c.sr * R.y + c.sf * F.y;
        first.push_back(VertexAt(print, x, y, c.u, c.v));
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    const int i0 = (int) floorf(minX / FOOTPRINT_TILE), i1 = (int) ceilf(maxX / FOOTPRINT_TILE);
    const int j0 = (int) floorf(minY / FOOTPRINT_TILE), j1 = (int) ceilf(maxY / FOOTPRINT_TILE);

    std::vector<CutPlane> planes;
    if (i1 - i0 <= 1 && j1 - j0 <= 1) {
        planes.push_back(Diagonal(j0 - i0));
    } else {
        for (int k = i0; k <= i1; ++k)
            planes.push_back({ 1, 0, 0, -FOOTPRINT_TILE * (float) k });
        for (int k = j0; k <= j1; ++k)
            planes.push_back({ 0, 1, 0, -FOOTPRINT_TILE * (float) k });
        for (int m = j0 - i1 + 1; m <= j1 - i0; ++m)
            planes.push_back(Diagonal(m));
    }
    std::vector<Polygon> polygons;
    polygons.push_back(std::move(first));
    for (const CutPlane & plane : planes) {
        const size_t existing = polygons.size();
        for (size_t i = 0; i < existing; ++i) {
            Polygon back;
            if (Split(print, &polygons[i], plane, &back))
                polygons.push_back(std::move(back));
        }
    }
    for (const Polygon & poly : polygons)
        Emit(poly, base, &print->indices);
}
