// The geometry the build needs of a solid and a placement: a convex solid's
// vertices from its planes, and a placement's world-to-model rows.

#include "engine/map/sight/stlocal.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double SIGHT_MIN_DETERMINANT = 0.01;   // three planes this close to parallel meet nowhere
constexpr double SIGHT_INSIDE          = 0.01;   // how far outside a plane a vertex may lie
constexpr double SIGHT_MIN_SCALE_DET   = 1e-8;   // a flatter transform is not inverted

struct Vec {
    double x, y, z;
};

Vec Normal (const float plane[4]) {
    return { plane[0], plane[1], plane[2] };
}

Vec Cross (const Vec & a, const Vec & b) {
    return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
}

double Dot (const Vec & a, const Vec & b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

bool Inside (const float (*planes)[4], unsigned count, const Vec & p) {
    for (unsigned i = 0; i < count; ++i) {
        if (Dot(Normal(planes[i]), p) + planes[i][3] > SIGHT_INSIDE)
            return false;
    }
    return true;
}

} // namespace

void SightSolidVertices (const float (*planes)[4], unsigned count, TArray<MathVec3> * vertices) {
    for (unsigned i = 0; i < count; ++i) {
        for (unsigned j = i + 1; j < count; ++j) {
            for (unsigned k = j + 1; k < count; ++k) {
                const Vec    ni = Normal(planes[i]), nj = Normal(planes[j]), nk = Normal(planes[k]);
                const Vec    jk = Cross(nj, nk), ki = Cross(nk, ni), ij = Cross(ni, nj);
                const double det = Dot(ni, jk);
                if (std::fabs(det) < SIGHT_MIN_DETERMINANT)
                    continue;
                // Cramer's rule for n . p = -d on the three planes.
                const double di = -planes[i][3], dj = -planes[j][3], dk = -planes[k][3];
                const Vec    p  = { (di * jk.x + dj * ki.x + dk * ij.x) / det, (di * jk.y + dj * ki.y + dk * ij.y) / det,
                                    (di * jk.z + dj * ki.z + dk * ij.z) / det };
                if (Inside(planes, count, p))
                    vertices->Add({ (float) p.x, (float) p.y, (float) p.z });
            }
        }
    }
}

MathRect SightBounds (const float rows[3][4], const MathVec3 vertices[], unsigned count) {
    MathRect bounds = { INFINITY, INFINITY, -INFINITY, -INFINITY };
    for (unsigned i = 0; i < count; ++i) {
        const MathVec3 & v = vertices[i];
        const float      x = rows[0][0] * v.x + rows[0][1] * v.y + rows[0][2] * v.z + rows[0][3];
        const float      y = rows[1][0] * v.x + rows[1][1] * v.y + rows[1][2] * v.z + rows[1][3];
        bounds = { std::min(bounds.x0, x), std::min(bounds.y0, y), std::max(bounds.x1, x), std::max(bounds.y1, y) };
    }
    return bounds;
}

void SightInvertRows (const float rows[3][4], float out[3][4]) {
    const Vec    r0 = Normal(rows[0]), r1 = Normal(rows[1]), r2 = Normal(rows[2]);
    const Vec    c0 = Cross(r1, r2), c1 = Cross(r2, r0), c2 = Cross(r0, r1);
    const double det = Dot(r0, c0);
    // A mirrored transform inverts as well as any; only a flat one cannot.
    if (std::fabs(det) <= SIGHT_MIN_SCALE_DET) {
        for (unsigned r = 0; r < 3; ++r) {
            for (unsigned c = 0; c < 4; ++c)
                out[r][c] = rows[r][c];
        }
        return;
    }
    // The inverse's rows are the columns of the adjugate's transpose.
    const Vec    inverse[3] = { { c0.x / det, c1.x / det, c2.x / det }, { c0.y / det, c1.y / det, c2.y / det },
                                { c0.z / det, c1.z / det, c2.z / det } };
    const Vec    t          = { rows[0][3], rows[1][3], rows[2][3] };
    for (unsigned r = 0; r < 3; ++r) {
        out[r][0] = (float) inverse[r].x;
        out[r][1] = (float) inverse[r].y;
        out[r][2] = (float) inverse[r].z;
        out[r][3] = (float) -Dot(inverse[r], t);
    }
}
