// Sun intensity of the vertices from their neighbours' heights.

#include "engine/terrain/terrain.h"

#include "base/rtl/error.h"

#include <cmath>

namespace {

MathVec3 Sub (const MathVec3 & a, const MathVec3 & b) {
    return { a.x - b.x, a.y - b.y, a.z - b.z };
}

// The normalised (p3 - p2) x (p1 - p2).
MathVec3 Normal (const MathVec3 & p1, const MathVec3 & p2, const MathVec3 & p3) {
    const MathVec3 u = Sub(p3, p2);
    const MathVec3 v = Sub(p1, p2);
    MathVec3       n = { u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x };
    float          s = n.x * n.x + n.y * n.y + n.z * n.z;
    MathInvSqrt(&s);
    return { n.x * s, n.y * s, n.z * s };
}

float HeightOr (const TerrainRecord * terrain, unsigned x, unsigned y, bool inside, float centre) {
    return inside ? terrain->mapMgr.heights.Cell(x, y) : centre;
}

} // namespace

unsigned TrnVertexIntensity (float above, float left, float centre, float right, float below,
                             const MathVec3 & lightDir) {
    ASSERT(lightDir.y == 0);
    const MathVec3 a = { 0, -TRN_XY_DIST, above };
    const MathVec3 l = { -TRN_XY_DIST, 0, left };
    const MathVec3 c = { 0, 0, centre };
    const MathVec3 r = { TRN_XY_DIST, 0, right };
    const MathVec3 b = { 0, TRN_XY_DIST, below };
    const MathVec3 n1 = Normal(a, c, l);
    const MathVec3 n2 = Normal(a, r, c);
    const MathVec3 n3 = Normal(l, c, b);
    const MathVec3 n4 = Normal(c, r, b);
    MathVec3 n = { n1.x + n2.x + n3.x + n4.x, n1.y + n2.y + n3.y + n4.y, n1.z + n2.z + n3.z + n4.z };
    float    s = n.x * n.x + n.y * n.y + n.z * n.z;
    MathInvSqrt(&s);
    float d = (n.x * lightDir.x + n.z * lightDir.z) * s;
    d       = d < 0 ? 0 : d > 1 ? 1 : d;
    const float dark = (1 - d) * (1 - d) * (1 - d) * (1 - d);
    return (unsigned) std::lround(255.0f * (1 - dark));
}

void TrnIntensityGrid (TrnCoord dims, const MathVec3 & lightDir, const float heights[], TArray<uint8_t> * out) {
    ASSERT(heights && out);
    const unsigned start = out->Count();
    out->SetCount(start + dims.x * dims.y);
    uint8_t * p = out->Ptr() + start;
    for (unsigned y = 0; y < dims.y; ++y)
        for (unsigned x = 0; x < dims.x; ++x) {
            const float * h = heights + y * dims.x + x;
            const float   c = *h;
            *p++ = (uint8_t) TrnVertexIntensity(y ? h[-(int) dims.x] : c, x ? h[-1] : c, c, x + 1 < dims.x ? h[1] : c,
                                                y + 1 < dims.y ? h[dims.x] : c, lightDir);
        }
}

void TrnIntensityUpdateRect (TerrainRecord * terrain, const MapGridRect & vertices) {
    ASSERT(terrain && terrain->type == TERRAIN_TYPE_CLIENT);
    MapGridRect r = vertices;
    r.x1          = r.x1 < terrain->dims.x + 1 ? r.x1 : terrain->dims.x + 1;
    r.y1          = r.y1 < terrain->dims.y + 1 ? r.y1 : terrain->dims.y + 1;
    if (r.x0 >= r.x1 || r.y0 >= r.y1)
        return;
    const MathVec3 & light = terrain->texturing.lightDir;
    for (MapBlockGridIter<uint8_t> it(terrain->mapMgr.intensity, r); !it.Done(); it.Next()) {
        const unsigned x = it.X(), y = it.Y();
        const float    c = terrain->mapMgr.heights.Cell(x, y);
        // Beyond the right and bottom edges of the rect a vertex takes its own height.
        *it = (uint8_t) TrnVertexIntensity(HeightOr(terrain, x, y - 1, y > 0, c), HeightOr(terrain, x - 1, y, x > 0, c), c,
                                           HeightOr(terrain, x + 1, y, x + 1 < r.x1, c),
                                           HeightOr(terrain, x, y + 1, y + 1 < r.y1, c), light);
    }
}
