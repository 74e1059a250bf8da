// The Shore block and the strips. The block comes from a downloaded map: every
// count and index is checked before it is used, and a chain the strip build
// could not use fails the import rather than a later assertion.

#include "engine/map/shore/shrdata.h"

#include <cmath>

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"
#include "engine/map/services/msread.h"

namespace {

constexpr unsigned SHORE_CHAIN_FIXED = 20;
constexpr uint32_t SHORE_OUTER_COLOR = 0x00FFFFFF;
constexpr float    SHORE_PI          = 3.1415927f;

bool ShoreFail (const char reason[]) {
    LogPrintf(2, "Shore data rejected: %s.\n", reason);
    return false;
}

const wchar_t * ShoreDependency (const wchar_t deps[], uint32_t index) {
    if (!deps)
        return nullptr;
    for (const wchar_t * name = deps; *name; name += StrLen(name) + 1) {
        if (!index--)
            return name;
    }
    return nullptr;
}

bool ShoreReadChain (const uint8_t ** cursor, const uint8_t * end, const wchar_t deps[], ShoreChain * chain) {
    const uint8_t * p = *cursor;
    if (end - p < (ptrdiff_t) SHORE_CHAIN_FIXED)
        return ShoreFail("chain cut short");
    chain->loop          = MapReadU32(p) & 1;
    chain->level         = MapReadF32(p + 4);
    chain->opacity       = MapReadF32(p + 8);
    chain->waveFrequency = MapReadF32(p + 12);
    const uint32_t count = MapReadU32(p + 16);
    if (!(chain->opacity >= 0.0f && chain->opacity <= 1.0f))
        return ShoreFail("opacity outside 0 to 1");
    if (count < 2)
        return ShoreFail("chain of fewer than two points");
    if ((uint64_t) (end - p) < SHORE_CHAIN_FIXED + 8 * (uint64_t) count + 4)
        return ShoreFail("points cut short");
    p += SHORE_CHAIN_FIXED;
    chain->points.SetCount(count);
    for (uint32_t i = 0; i < count; ++i, p += 8) {
        MathVec2 & point = chain->points[i];
        point            = { MapReadF32(p), MapReadF32(p + 4) };
        chain->x0        = i ? std::fmin(chain->x0, point.x) : point.x;
        chain->y0        = i ? std::fmin(chain->y0, point.y) : point.y;
        chain->x1        = i ? std::fmax(chain->x1, point.x) : point.x;
        chain->y1        = i ? std::fmax(chain->y1, point.y) : point.y;
    }
    const wchar_t * name = ShoreDependency(deps, MapReadU32(p));
    if (!name)
        return ShoreFail("texture index beyond the names");
    chain->m_texture = StrDup(name);
    *cursor          = p + 4;
    return true;
}

// The normal at point j: the sum of the left normals of the segments
// j - h to j + h - 1, normalised in the plane.
MathVec2 ShoreNormal (const ShoreChain & chain, int j) {
    const int n = (int) chain.points.Count();
    const int h = chain.loop && n < 8 ? 1 : 2;
    MathVec2  sum = { 0, 0 };
    for (int c = j - h; c < j + h; ++c) {
        int a = c;
        if (chain.loop)
            a = ((c % n) + n) % n;
        else if (c < 0 || c > n - 2)
            continue;
        const MathVec2 & p = chain.points[a];
        const MathVec2 & q = chain.points[(a + 1) % n];
        sum.x -= q.y - p.y;
        sum.y += q.x - p.x;
    }
    MathVec2 normal;
    MathNormalize2To(&normal, sum);
    return normal;
}

bool ShoreInCell (const MathRect & r, const MathVec2 & p) {
    return r.x0 <= p.x && p.x < r.x1 && r.y0 <= p.y && p.y < r.y1;
}

} // namespace

ShoreChain::~ShoreChain () {
    MemFree(m_texture);
}

bool ShoreImportChains (unsigned bytes, const void * data, const wchar_t deps[], TArray<ShoreChain *> * chains) {
    const uint8_t * cursor = (const uint8_t *) data;
    const uint8_t * end    = cursor ? cursor + bytes : cursor;
    if (!cursor || bytes < 12)
        return ShoreFail("header cut short");
    if (MapReadU32(cursor) != SHORE_SIGNATURE || MapReadU32(cursor + 4) != SHORE_VERSION)
        return ShoreFail("signature or version");
    const uint32_t count = MapReadU32(cursor + 8);
    cursor += 12;
    for (uint32_t i = 0; i < count; ++i) {
        ShoreChain * chain = new ShoreChain;
        if (!ShoreReadChain(&cursor, end, deps, chain)) {
            delete chain;
            return false;
        }
        chains->Add(chain);
    }
    if (end - cursor < 5 || cursor[0] != 255 || MapReadU32(cursor + 1) != 0)
        return ShoreFail("no end chunk");
    return true;
}

void ShoreBuildStrip (const MathRect & cell, const ShoreChain & chain, uint32_t texWidth, uint32_t texHeight,
                      TArray<ShoreVertex> * vertices, TArray<uint16_t> * indexes) {
    vertices->SetCount(0);
    indexes->SetCount(0);
    const unsigned n = chain.points.Count();
    ASSERT(n >= 2);
    const float    k      = (float) texHeight * 96.0f / 112.0f;
    const float    z      = chain.level - 1;
    const float    outerZ = z + k * ((0.5f * z - z) / k);
    const uint32_t inner  = MathFloorUnsigned(chain.opacity * 255.0f) << 24 | 0xFFFFFF;
    const unsigned segments = chain.loop ? n : n - 1;
    float          u        = 0;
    auto add = [&](unsigned index, bool transparent, float v) {
        const MathVec2 & p = chain.points[index % n];
        if (v == 1.0f) {
            MathVec2 normal = ShoreNormal(chain, (int) (index % n));
            vertices->Add({ p.x + k * normal.x, p.y + k * normal.y, outerZ, SHORE_OUTER_COLOR, u, 1.0f });
        }
        else
            vertices->Add({ p.x, p.y, z, transparent ? SHORE_OUTER_COLOR : inner, u, 0.0f });
    };
    for (unsigned i = 0; i < segments; ++i) {
        const MathVec2 & p = chain.points[i];
        if (!ShoreInCell(cell, p))
            continue;
        const unsigned b    = vertices->Count();
        const bool     open = !chain.loop;
        // 16-bit indexes: a cell of a chain with tens of thousands of points
        // ends its strip where they would run out.
        if (b + 4 > 0xFFFF)
            break;
        add(i, false, 1.0f);
        add(i, open && i == 0, 0.0f);
        const MathVec2 & q      = chain.points[(i + 1) % n];
        float            length = (q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y);
        MathSqrt(&length);
        u += length / 96.0f * 112.0f / (float) texWidth;
        for (unsigned offset : { 0u, 3u, 1u, 0u, 2u, 3u })
            indexes->Add((uint16_t) (b + offset));
        if (i + 1 == segments || !ShoreInCell(cell, q)) {
            add(i + 1, false, 1.0f);
            add(i + 1, open && i + 1 == segments, 0.0f);
        }
    }
    // Facing: each segment's second triangle winds so that it faces up.
    ShoreVertex * v = vertices->Ptr();
    for (unsigned at = 0; at + 6 <= indexes->Count(); at += 6) {
        ShoreVertex & a = v[(*indexes)[at + 3]];
        ShoreVertex & b = v[(*indexes)[at + 4]];
        ShoreVertex & c = v[(*indexes)[at + 5]];
        const float cbx = c.x - b.x, cby = c.y - b.y, abx = a.x - b.x, aby = a.y - b.y;
        if (cbx * aby - cby * abx > 0) {
            ShoreVertex swap = a;
            a                = b;
            b                = swap;
        }
    }
}

void ShoreWave (float phase, unsigned * alpha, float * vOffset) {
    float a, o;
    if (phase < 0.5f) {
        a = 0.4f * std::pow(2 * phase, 8.0f) + 0.5f;
        o = std::sin(phase * SHORE_PI);
    }
    else {
        const float d = (phase - 0.5f) * SHORE_PI;
        a             = 0.9f * std::cos(d);
        o             = std::cos(d / 2);
    }
    *vOffset = 1.0625f * o - 1;
    *alpha   = MathFloorUnsigned(std::fmin(255.0f, std::fmax(0.0f, a * 255.0f)));
}

void ShorePhases (float time, float period, float * modelPhase, float * clonePhase) {
    if (period == 0) {
        *modelPhase = *clonePhase = 0.5f;
        return;
    }
    *modelPhase = std::fmod(time / period, 1.0f);
    *clonePhase = std::fmod((0.5f * period + time) / period, 1.0f);
}

void ShoreLightColor (const MathVec3 & direction, const uint8_t color1[3], float scale1, const uint8_t color2[3],
                      float scale2, uint8_t out[3]) {
    for (unsigned k = 0; k < 3; ++k) {
        const float value = (direction.z * scale1 * color1[k] / 255.0f + scale2 * color2[k] / 255.0f) * 255.0f;
        // A sum below 0 (light from below with a weak colour 2) is black.
        out[k] = value <= 0 ? 0 : value >= 255 ? 255 : (uint8_t) MathFloorUnsigned(value);
    }
}

MathVec2 ShoreClampEye (const MathRect & map, const MathVec2 & eye) {
    return { std::fmin(std::fmax(eye.x, map.x0), map.x1), std::fmin(std::fmax(eye.y, map.y0), map.y1) };
}

void ShoreViewerCell (const MathRect & map, const MathVec2 & eye, int32_t * cx, int32_t * cy) {
    *cx = MathFloorInt((eye.x - map.x0) / SHORE_CELL);
    *cy = MathFloorInt((eye.y - map.y0) / SHORE_CELL);
}

ShoreCellRect ShoreActiveRect (int32_t cx, int32_t cy, int32_t columns, int32_t rows) {
    auto clamp = [](int32_t v, int32_t high) { return v < 0 ? 0 : v > high ? high : v; };
    return { clamp(cx - 5, columns), clamp(cy - 5, rows), clamp(cx + 5, columns), clamp(cy + 5, rows) };
}
