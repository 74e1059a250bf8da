// Streaks: ribbons trailing behind pairs of moving points. Each emitter drops
// a segment (a pair of edge points) every period along a smooth curve through
// its recent positions; segments fade over the lifetime and drift with their
// own velocities. Each emitter's segments live in a ring sized at creation.

#include "engine/gr/grfxlocal.h"
#include "base/rtl/prop.h"

#include <algorithm>
#include <cmath>

namespace {

// The curve through three successive positions at u in [0, 1]: q1 at 0, q2 at
// 1, with the tangent (q2 - q0) / 2 at q1.
MathVec3 StreakCurve (const MathVec3 & q0, const MathVec3 & q1, const MathVec3 & q2, float u) {
    float g = -0.25f * u * u * u + 0.75f * u * u;
    return FxAdd(FxAdd(FxScale(q0, g - 0.5f * u), FxScale(q1, 1 - 2 * g)), FxScale(q2, g + 0.5f * u));
}

void StreakMove (GrStreakSegment * segment, float t) {
    for (unsigned e = 0; e < 2; ++e)
        segment->edge[e] = FxAdd(segment->edge[e], FxScale(segment->velocity[e], t));
}

void StreakWiden (GrStreakEmitter * emitter, const GrStreakSegment & segment) {
    for (const MathVec3 & edge : segment.edge)
        FxBoxAdd(&emitter->m_boxMin, &emitter->m_boxMax, edge);
}

} // namespace

void GrStreakEmitter::Append (const GrStreakSegment & segment) {
    ASSERT(m_live < m_capacity);
    ++m_live;
    At(m_live - 1) = segment;
}

void GrStreakEmitter::Update (float t, const MathVec3 p[2], const MathVec3 v[2]) {
    FxBoxEmpty(&m_boxMin, &m_boxMax);
    if (m_reset) {
        for (unsigned e = 0; e < 2; ++e)
            m_prevPrev[e] = m_prev[e] = p[e];
        m_reset = 0;
    }
    if (m_live > 1)
        --m_live;
    if (flags & GR_STREAK_BY_DISTANCE) {
        MathVec3 moved = FxSub(p[0], m_prev[0]);
        t              = sqrtf(FxDot(moved, moved));
    }

    // Segments die from the old end once their successor has faded to this step.
    float f = t / lifeTime;
    while (m_live > 1 && At(1).life <= f) {
        m_oldest = (m_oldest + 1) % m_capacity;
        --m_live;
    }
    for (unsigned i = 0; i < m_live; ++i) {
        GrStreakSegment & segment = At(i);
        segment.life              = std::max(segment.life - f, 0.0f);
        StreakMove(&segment, t);
        StreakWiden(this, segment);
    }

    m_time += t;
    if (m_time > lifeTime)
        m_time -= dropPeriod * MathRoundF((m_time - lifeTime) / dropPeriod);
    while (m_time >= dropPeriod) {
        m_texAccum += dropPeriod;
        m_time -= dropPeriod;
        float           u = (t - m_time) / t;
        GrStreakSegment segment;
        for (unsigned e = 0; e < 2; ++e) {
            segment.edge[e]     = StreakCurve(m_prevPrev[e], m_prev[e], p[e], u);
            segment.velocity[e] = v[e];
        }
        segment.life   = 1 - m_time / lifeTime;
        segment.texPos = m_texAccum;
        StreakMove(&segment, m_time);
        StreakWiden(this, segment);
        Append(segment);
    }
    for (unsigned e = 0; e < 2; ++e) {
        m_prevPrev[e] = m_prev[e];
        m_prev[e]     = p[e];
    }
    GrStreakSegment tip = { { p[0], p[1] }, { v[0], v[1] }, 1.0f, m_texAccum + m_time };
    StreakWiden(this, tip);
    Append(tip);
}

CGrStreak::~CGrStreak () {
    for (GrStreakEmitter * emitter : m_emitters) {
        MemFree(emitter->m_ring);
        delete emitter;
    }
}

CGrStreak * GrStreakFromHandle (HGrStreak streak) {
    return static_cast<CGrStreak *>(GrFxFromHandle(streak));
}

unsigned CGrStreak::GetIndexCount () const {
    unsigned count = 0;
    for (const GrStreakEmitter * emitter : m_emitters) {
        if (emitter->m_live)
            count += 6 * (emitter->m_live - 1);
    }
    return count;
}

void CGrStreak::OutputVertices (unsigned vertexCount, void * vertices, uint32_t vertexFvf, unsigned indexCount,
                                uint16_t * indices, const GrMatrix *, const GrViewProjection *, bool * transformed,
                                unsigned drawFlags) {
    GR_FX_ASSERT(vertexCount == m_totalSegments * 2, "vertexCount == m_totalSegments * 2");
    GR_FX_ASSERT(vertexFvf == GR_FX_VERTEX_FVF, "vertexFvf == Vertex::Fvf");
    GR_FX_ASSERT(indexCount == GetIndexCount(), "indexCount == GetIndexCount()");
    *transformed = false;

    auto *       pv     = (GrFxVertex *) vertices;
    GrFxVertex * pvTerm = pv + vertexCount;
    uint16_t *   pi     = indices;
    uint16_t *   piTerm = indices + indexCount;
    uint16_t     c      = 0;
    for (GrStreakEmitter * emitter : m_emitters) {
        uint32_t rgb   = emitter->color & 0xFFFFFF;
        float    alpha = (float) (emitter->color >> 24);
        for (unsigned i = 0; i < emitter->m_live; ++i) {
            const GrStreakSegment & segment = emitter->At(i);
            uint32_t color = (emitter->flags & GR_STREAK_NO_FADE)
                                 ? rgb | 0xFF000000
                                 : rgb | (uint32_t) MathFloorUnsigned(segment.life * alpha) << 24;
            if (drawFlags & GR_FX_DRAW_HALF_COLOR)
                color = GrFxHalfColor(color);
            float u = (emitter->flags & GR_STREAK_FIXED_TEXTURE)
                          ? emitter->m_texScale * segment.texPos / emitter->lifeTime
                          : emitter->m_texScale * (segment.texPos - (emitter->m_texAccum + emitter->m_time)) /
                                    emitter->lifeTime +
                                1;
            for (unsigned e = 0; e < 2; ++e) {
                ASSERT(pv < pvTerm);
                *pv++ = { { segment.edge[e].x, segment.edge[e].y, segment.edge[e].z }, color, u, (float) e };
            }
        }
        for (unsigned i = 0; i + 1 < emitter->m_live; ++i) {
            ASSERT(pi + 6 <= piTerm);
            const uint16_t quad[6] = { c, (uint16_t) (c + 2), (uint16_t) (c + 3), c, (uint16_t) (c + 3),
                                       (uint16_t) (c + 1) };
            pi = std::copy(quad, quad + 6, pi);
            c  = (uint16_t) (c + 2);
        }
        if (emitter->m_live)
            c = (uint16_t) (c + 2);
    }
    GR_FX_ASSERT(pv == pvTerm, "pv == pvTerm");
    GR_FX_ASSERT(pi == piTerm, "pi == piTerm");
}

// ---------------------------------------------------------------------------
// Interface
// ---------------------------------------------------------------------------

HGrStreak GrStreakCreate (unsigned matrixIndex) {
    auto * ptr = new CGrStreak(matrixIndex);
    ASSERT(PropIsInteractive());
    return (HGrStreak) HandleCreate(ptr, "HGrStreak", GR_GEOMETRY_KEY, nullptr, nullptr);
}

unsigned GrStreakAddEmitter (HGrStreak streak, float lifeTime, float period, float texScale, unsigned flags) {
    CGrStreak * ptr = GrStreakFromHandle(streak);
    GR_FX_ASSERT(period > 0, "period > 0");
    GR_FX_ASSERT(lifeTime > 0, "lifeTime > 0");
    auto * emitter       = new GrStreakEmitter;
    emitter->dropPeriod  = period;
    emitter->lifeTime    = lifeTime;
    emitter->flags       = flags;
    emitter->m_texScale  = texScale;
    emitter->m_capacity  = MathCeilUnsigned(lifeTime / period) + 3;
    emitter->m_ring      = (GrStreakSegment *) MemAlloc(emitter->m_capacity * sizeof(GrStreakSegment), 0, __FILE__,
                                                        __LINE__);
    FxBoxEmpty(&emitter->m_boxMin, &emitter->m_boxMax);
    return ptr->m_emitters.Add(emitter);
}

void GrStreakSetEmitter (HGrStreak streak, unsigned emitter, float seconds, const MathVec3 & point0,
                         const MathVec3 & velocity0, const MathVec3 & point1, const MathVec3 & velocity1) {
    CGrStreak * ptr = GrStreakFromHandle(streak);
    GR_FX_ASSERT(emitter < ptr->m_emitters.Count(), "emitter < m_emitters.Count()");
    const MathVec3 points[2]     = { point0, point1 };
    const MathVec3 velocities[2] = { velocity0, velocity1 };
    ptr->m_emitters[emitter]->Update(seconds, points, velocities);
    ptr->m_totalSegments = 0;
    for (const GrStreakEmitter * each : ptr->m_emitters)
        ptr->m_totalSegments += each->m_live;
}

void GrStreakSetEmitterColor (HGrStreak streak, unsigned emitter, uint32_t color) {
    CGrStreak * ptr = GrStreakFromHandle(streak);
    GR_FX_ASSERT(emitter < ptr->m_emitters.Count(), "emitter < m_emitters.Count()");
    ptr->m_emitters[emitter]->color = color;
}

void GrStreakUpdateBounds (HGrStreak streak) {
    CGrStreak * ptr = GrStreakFromHandle(streak);
    MathVec3    boxMin, boxMax;
    FxBoxEmpty(&boxMin, &boxMax);
    for (const GrStreakEmitter * emitter : ptr->m_emitters) {
        if (emitter->m_boxMin.x <= emitter->m_boxMax.x) {
            FxBoxAdd(&boxMin, &boxMax, emitter->m_boxMin);
            FxBoxAdd(&boxMin, &boxMax, emitter->m_boxMax);
        }
    }
    if (boxMin.x <= boxMax.x)
        GrGeometrySetBounds(ptr, boxMin, boxMax);
    else
        GrGeometryClearBounds(ptr);
}
