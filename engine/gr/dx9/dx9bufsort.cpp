// Back-to-front order of a geoset's triangles for depth-sorted drawing.

#include "engine/gr/dx9/dx9buf.h"

#include "base/rtl/error.h"

#include <algorithm>

namespace {

struct Dx9sortTriangle {
    uint16_t index[3];
};

using FDx9sortKey = float (*) (float a, float b, float c);

float Dx9sortNearest (float a, float b, float c) { return std::min(a, std::min(b, c)); }
float Dx9sortSum (float a, float b, float c) { return a + b + c; }
float Dx9sortFarthest (float a, float b, float c) { return std::max(a, std::max(b, c)); }

struct Dx9sortOrder {
    const float * distances;
    FDx9sortKey   func;

    float Key (const Dx9sortTriangle & t) const {
        return func(distances[t.index[0]], distances[t.index[1]], distances[t.index[2]]);
    }
    // Larger key first; equal keys by their indices, ascending.
    bool Before (const Dx9sortTriangle & a, const Dx9sortTriangle & b) const {
        float ka = Key(a);
        float kb = Key(b);
        if (ka != kb)
            return ka > kb;
        return std::lexicographical_compare(a.index, a.index + 3, b.index, b.index + 3);
    }
};

} // namespace

void Dx9SortTriangles (uint16_t * indices, unsigned indexCount, const float * distances, unsigned vertexCount,
                       uint32_t itemFlags) {
    FDx9sortKey func = (itemFlags & 0x20000)   ? Dx9sortNearest
                       : (itemFlags & 0x40000) ? Dx9sortSum
                       : (itemFlags & 0x80000) ? Dx9sortFarthest
                                               : nullptr;
    ASSERT(func);
    for (unsigned i = 0; i < indexCount; ++i)
        ASSERT(indices[i] < vertexCount);

    auto *            tri   = (Dx9sortTriangle *) indices;
    const Dx9sortOrder order = { distances, func };
    struct Range {
        unsigned lo;
        unsigned hi;  // inclusive
    };
    Range    stack[32];
    unsigned depth = 0;
    unsigned count = indexCount / 3;
    if (count < 2)
        return;
    Range part = { 0, count - 1 };
    for (;;) {
        if (part.hi > part.lo) {
            std::swap(tri[part.lo], tri[part.lo + (part.hi - part.lo + 1) / 2]);
            const Dx9sortTriangle & pivot = tri[part.lo];
            unsigned i = part.lo + 1;
            unsigned j = part.hi;
            for (;;) {
                while (i <= j && !order.Before(pivot, tri[i]))
                    ++i;
                while (j >= i && !order.Before(tri[j], pivot))
                    --j;
                if (j < i)
                    break;
                std::swap(tri[i++], tri[j--]);
            }
            std::swap(tri[part.lo], tri[j]);
            Range left  = { part.lo, j ? j - 1 : 0 };
            Range right = { j + 1, part.hi };
            bool  hasLeft = j > part.lo + 1;
            bool  hasRight = part.hi > j + 1;
            if (hasLeft && hasRight) {
                ASSERT(depth < arrsize(stack));
                bool leftLarger = j - part.lo > part.hi - j;
                stack[depth++]  = leftLarger ? left : right;
                part            = leftLarger ? right : left;
                continue;
            }
            if (hasLeft || hasRight) {
                part = hasLeft ? left : right;
                continue;
            }
        }
        if (!depth)
            return;
        part = stack[--depth];
    }
}
