#include "engine/terrain/trnlod.h"

#include <cmath>

#include "base/rtl/error.h"

namespace {

float s_scaleReciprocal = 1.0f;

const float DETAIL_THRESHOLD[5] = { 1535.69287109375f, 1535.69287109375f, 3071.69287109375f, 3071.69287109375f,
                                    3071.69287109375f };

constexpr uint32_t NEAR_FLAGS = CHUNK_FLAG_NEAR | CHUNK_FLAG_HIRES | CHUNK_FLAG_NEAR_PENDING;

void JoinTriangulation (TrnChunk * chunk, TArray<TrnCoord> * list) {
    if (chunk->FlagTest(CHUNK_FLAG_AWAITING_TRIANGULATION))
        return;
    chunk->flags |= CHUNK_FLAG_AWAITING_TRIANGULATION;
    list->Add(chunk->coord);
}

// Largest box size the metric allows at v, a power of two.
unsigned AllowedSize (float v) {
    if (!(v < 65536.0f))  // also a height that is not a number
        v = 65536.0f;
    return 1u << MathHighBitPos(2 * (uint32_t) std::floor(v) + 1);
}

unsigned ChooseBoxes (TrnChunk * chunk, const MathVec3 & eye) {
    TrnBoxMap &       map  = chunk->boxMaps[0];
    const TrnBoxMap & prev = chunk->boxMaps[1];
    const uint8_t *   err  = chunk->m_errorField;
    float x0 = chunk->cornerX, y0 = chunk->cornerY;
    float mNW = TrnLodMetric(eye, { x0, y0, chunk->cornerHeights[0] });
    float mNE = TrnLodMetric(eye, { x0 + TRN_CHUNK_UNITS, y0, chunk->cornerHeights[1] });
    float mSW = TrnLodMetric(eye, { x0, y0 - TRN_CHUNK_UNITS, chunk->cornerHeights[2] });
    float mSE = TrnLodMetric(eye, { x0 + TRN_CHUNK_UNITS, y0 - TRN_CHUNK_UNITS, chunk->cornerHeights[3] });
    map.Reset(map.m_leaves.m_allocator);
    unsigned edges = 0, depth = 0;
    uint16_t stack[64];
    stack[depth++] = 0;
    while (depth) {
        unsigned           b   = stack[--depth];
        const TrnBoxInfo & box = g_trnBoxes[b];
        unsigned           s   = box.size;
        ASSERT(s >= 2);
        float u = (float) box.x / 32, w = (float) box.y / 32;
        float north = mNW + (mNE - mNW) * u, south = mSW + (mSE - mSW) * u;
        float v       = (north + (south - north) * w) * 0.6666667f;
        unsigned allowed = AllowedSize(v);
        if (allowed >= s)
            allowed = s;
        // Coarser than the metric asks where the finer boxes add little.
        if (allowed < s) {
            unsigned t = b;
            for (unsigned size = s; size > allowed; size /= 2)
                t = 4 * t + 1;
            while (allowed < s) {
                unsigned p = (t - 1) / 4;
                bool     flat = true;
                for (unsigned c = t; c < t + 4; ++c)
                    flat = flat && (int) err[p] - (allowed == 1 ? 0 : (int) err[c]) <= 6;
                if (!flat)
                    break;
                allowed *= 2;
                t = p;
            }
        }
        if (allowed == s && err[b] > 40)
            allowed = s / 2;
        if (allowed < s) {
            map.Split(b);
            if (!prev.IsSplit(b))
                edges |= box.edges;
            if (s > 2)
                for (unsigned c = 4; c >= 1; --c)
                    stack[depth++] = (uint16_t) (4 * b + c);
        } else if (prev.IsSplit(b)) {
            edges |= box.edges;
        }
    }
    return edges;
}

}  // namespace

void TrnSetLodScale (float scale) {
    s_scaleReciprocal = 1.0f / (scale > 0.1f ? scale : 0.1f);
}

float TrnLodScaleReciprocal () { return s_scaleReciprocal; }

unsigned TrnChunkDetailClass (TrnChunk * chunk, unsigned textureQuality, float eyeX, float eyeY) {
    ASSERT(textureQuality < 5);
    float x0 = chunk->cornerX, y0 = chunk->cornerY, dx = 0, dy = 0;
    if (eyeX > x0 + TRN_CHUNK_UNITS)
        dx = eyeX - (x0 + TRN_CHUNK_UNITS);
    else if (eyeX < x0)
        dx = x0 - eyeX;
    if (eyeY > y0)
        dy = eyeY - y0;
    else if (eyeY < y0 - TRN_CHUNK_UNITS)
        dy = (y0 - TRN_CHUNK_UNITS) - eyeY;
    chunk->scaledDistance = (dx > dy ? dx : dy) * s_scaleReciprocal;
    int detail = 0;
    if (chunk->scaledDistance > 0) {
        float e = chunk->scaledDistance - DETAIL_THRESHOLD[textureQuality];
        unsigned steps = e > 0 ? MathCeilUnsigned(std::fmin(e / TRN_CHUNK_UNITS, 4.0f)) : 0;
        detail = steps < 3 ? (int) steps : 3;
    }
    bool changed = detail != chunk->detailClass, wasNear = chunk->FlagTest(CHUNK_FLAG_NEAR);
    chunk->detailClass = detail;
    if (textureQuality >= 2) {
        if (detail == 0) {
            if (!chunk->FlagTest(CHUNK_FLAG_HIRES))
                chunk->flags |= CHUNK_FLAG_NEAR_PENDING;
            chunk->flags |= CHUNK_FLAG_HIRES | CHUNK_FLAG_NEAR;
            return wasNear ? TRN_DETAIL_NONE : TRN_DETAIL_REBUILD;
        }
        chunk->flags &= ~NEAR_FLAGS;
        return wasNear ? TRN_DETAIL_REBUILD : changed ? TRN_DETAIL_RETEXTURE : TRN_DETAIL_NONE;
    }
    chunk->flags &= ~NEAR_FLAGS;
    if (detail == 0)
        chunk->flags |= CHUNK_FLAG_NEAR;
    return changed ? TRN_DETAIL_RETEXTURE : TRN_DETAIL_NONE;
}

float TrnLodMetric (const MathVec3 & eye, const MathVec3 & p) {
    float dx = eye.x - p.x, dy = eye.y - p.y, dz = eye.z - p.z;
    float d2 = dy * dy + dx * dx + dz * dz;
    float d  = std::sqrt(d2);
    return (d + 1e-13f * (d2 * d2)) / (5000.0f * s_scaleReciprocal);
}

void TrnChunkChooseBoxes (TrnChunk * chunk, const MathVec3 & eye, TArray<TrnCoord> * triangulation) {
    TrnBoxMap & map  = chunk->boxMaps[0];
    TrnBoxMap & prev = chunk->boxMaps[1];
    prev.Copy(&map);
    unsigned edges;
    bool     changed;
    if (chunk->FlagTest(CHUNK_FLAG_NEAR)) {
        changed = map.m_leafCount != 1024;
        map.SplitAll();
        edges = changed ? 15 : 0;
    } else {
        edges   = ChooseBoxes(chunk, eye);
        changed = map.m_leafCount != prev.m_leafCount || map.m_checksum != prev.m_checksum;
    }
    ASSERT(!chunk->m_splitsToBeSent);
    if (chunk->FlagTest(CHUNK_FLAG_REBUILT)) {
        chunk->flags &= ~CHUNK_FLAG_REBUILT;
        changed = true;
    }
    if (chunk->FlagTest(CHUNK_FLAG_FRESH))
        edges = 15;
    if (changed) {
        // The installed triangles still follow the old boxes until triangulated.
        chunk->current = &prev;
        JoinTriangulation(chunk, triangulation);
    } else {
        map.TakeChain(&prev);
    }
    for (unsigned d = 0; d < 4; ++d)
        if (edges & (1u << d) && chunk->neighbors[d] && ChunkIsBuilt(chunk->neighbors[d]))
            JoinTriangulation(chunk->neighbors[d], triangulation);
}
