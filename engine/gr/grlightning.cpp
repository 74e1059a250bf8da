// Lightning: bolts jump from sources to randomly chosen targets at a steady
// rate, live a random time, are reshaped by midpoint displacement at the
// flicker rate and drawn as camera-facing ribbons that narrow at both ends.

#include "engine/gr/grfxlocal.h"
#include "base/rtl/prop.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float LIGHTNING_PI = 3.1415927f;

float LightningUnit () {
    return (float) GrFxRand() / (float) GR_FX_RAND_MAX;
}

MathVec3 LightningEndpoint (const MathVec3 & position, unsigned shape, const GrFxRange & radius,
                            const MathVec3 & direction) {
    switch (shape) {
    case GR_LIGHTNING_SHAPE_CIRCLE: {
        float theta = LightningUnit() * LIGHTNING_PI * 2;
        float rho   = GrFxRangeValue(radius);
        return FxAdd(position, { rho * cosf(theta), rho * sinf(theta), 0 });
    }
    case GR_LIGHTNING_SHAPE_HEMISPHERE:
        return FxAdd(position, GrFxTurnTo(GrFxRandomVector(radius), direction));
    case GR_LIGHTNING_SHAPE_BALL:
        return FxAdd(position, GrFxRandomVector(radius));
    default:
        GR_FX_ASSERT(false, "No valid case for switch variable 'ep.shape'");
        return position;
    }
}

void LightningSubdivide (MathVec2 * offsets, unsigned a, unsigned b, unsigned numSegments, float jitter) {
    unsigned k = b - a;
    if (k <= 1)
        return;
    unsigned m  = a + k / 2;
    float    g  = (float) k / (float) numSegments;
    float    r1 = (float) GrFxRand();
    float    r2 = (float) GrFxRand();
    offsets[m].x = (offsets[a].x + offsets[b].x) / 2 + (r2 * 2 / (float) GR_FX_RAND_MAX - 1) * g * jitter;
    offsets[m].y = (offsets[a].y + offsets[b].y) / 2 + (r1 * 2 / (float) GR_FX_RAND_MAX - 1) * g * jitter;
    LightningSubdivide(offsets, a, m, numSegments, jitter);
    LightningSubdivide(offsets, m, b, numSegments, jitter);
}

} // namespace

CGrLightning::CGrLightning (unsigned matrixIndex) : GrGeometry(matrixIndex) {
    m_colorTable.Add(0xFFFFFFFF);
}

CGrLightning::~CGrLightning () {
    for (GrLightningBolt & bolt : m_bolts)
        MemFree(bolt.offsets);
    for (MathVec2 * buffer : m_freeBuffers)
        MemFree(buffer);
}

CGrLightning * GrLightningFromHandle (HGrLightning lightning) {
    return static_cast<CGrLightning *>(GrFxFromHandle(lightning));
}

void CGrLightning::Shape (GrLightningBolt * bolt) {
    unsigned n           = m_params.numSegments;
    bolt->offsets[0]     = { 0, 0 };
    bolt->offsets[n + 1] = { 0, 0 };
    LightningSubdivide(bolt->offsets, 0, n + 1, n, m_params.jitter);
    bolt->texPhase = LightningUnit();
}

void CGrLightning::Spawn (unsigned source, uint32_t targetMask) {
    const GrLightningSource & src      = m_sources[source];
    uint32_t                  origBits = targetMask & src.targetMask;
    if (!origBits)
        return;
    unsigned eligible = 0;
    for (uint32_t bits = origBits; bits; bits &= bits - 1)
        ++eligible;
    uint32_t bits = origBits;
    for (unsigned skip = GrFxRand() % eligible; skip; --skip)
        bits &= bits - 1;
    unsigned index = MathLowBitPos(bits);
    GR_FX_ASSERT(((uint32_t) 1 << index) & origBits, "(1 << index) & origBits");
    const GrLightningTarget & target = m_targets[index];

    GrLightningBolt bolt = {};
    bolt.source          = source;
    bolt.target          = index;
    bolt.end = LightningEndpoint(target.position, target.shape, target.radius, FxSub(src.position, target.position));
    GR_FX_ASSERT(m_params.lifetime[0] <= m_params.lifetime[1], "range.min <= range.max");
    bolt.lifetime = m_params.lifetime[0] == m_params.lifetime[1]
                        ? m_params.lifetime[0]
                        : m_params.lifetime[0] + (float) GrFxRand() * (m_params.lifetime[1] - m_params.lifetime[0]) /
                                                     (float) GR_FX_RAND_MAX;
    bolt.start = LightningEndpoint(src.position, src.shape, src.radius, FxSub(target.position, src.position));
    if (m_freeBuffers.Count()) {
        bolt.offsets = m_freeBuffers[m_freeBuffers.Count() - 1];
        m_freeBuffers.SetCount(m_freeBuffers.Count() - 1);
    } else {
        bolt.offsets = (MathVec2 *) MemAlloc((m_params.numSegments + 2) * sizeof(MathVec2), 0, __FILE__, __LINE__);
    }
    Shape(&bolt);
    m_bolts.Add(bolt);
}

void CGrLightning::OutputVertices (unsigned vertexCount, void * vertices, uint32_t vertexFvf, unsigned indexCount,
                                   uint16_t * indices, const GrMatrix * groupMatrices, const GrViewProjection * view,
                                   bool * transformed, unsigned drawFlags) {
    unsigned n = m_params.numSegments;
    GR_FX_ASSERT(vertexFvf == GR_FX_VERTEX_FVF, "vertexFvf == Vertex::Fvf");
    GR_FX_ASSERT(vertexCount == m_bolts.Count() * (n * 2 + 2),
                 "vertexCount == m_bolts.Count() * (m_params.numSegments * 2 + 2)");
    GR_FX_ASSERT(indexCount == m_bolts.Count() * ((n - 1) * 6 + 6),
                 "indexCount == m_bolts.Count() * ((m_params.numSegments - 1) * 6 + 6)");
    *transformed = false;
    MathVec3 eye = GrMatrixInverseTransformPoint(
        groupMatrices[0], GrMatrixInverseTransformPoint(view->m_view, { 0, 0, 0 }));

    auto *     pv = (GrFxVertex *) vertices;
    uint16_t * pi = indices;
    for (const GrLightningBolt & bolt : m_bolts) {
        MathVec3 ab = FxSub(bolt.end, bolt.start);
        float    l  = sqrtf(FxDot(ab, ab));
        MathVec3 d  = l > 0 ? FxScale(ab, 1 / l) : MathVec3 { 0, 0, 0 };
        MathVec3 s;
        MathNormalize3To(&s, FxCross(FxSub(eye, bolt.start), d));
        MathVec3 u1 = { d.y, -d.x, 0 };
        MathVec3 u2 = FxCross(d, u1);

        float u0 = (m_params.scrollRate != 0 ? fmodf(-bolt.age, 1 / m_params.scrollRate) * m_params.scrollRate : 0) +
                   m_flickerOffset + ((m_params.flags & GR_LIGHTNING_TEXTURE_PHASE) ? bolt.texPhase : 0);
        float step = (1 / (float) (n + 1)) * l / m_params.texLength;
        unsigned k = std::min((unsigned) std::max(MathRoundInt(bolt.age * m_colorRate), 0), m_colorTable.Count() - 1);
        uint32_t color = m_colorTable[k];
        if (drawFlags & GR_FX_DRAW_HALF_COLOR)
            color = GrFxHalfColor(color);

        uint16_t b = (uint16_t) (pv - (GrFxVertex *) vertices);
        *pv++      = { { bolt.start.x, bolt.start.y, bolt.start.z }, color, u0, 0.5f };
        MathVec3 side = FxScale(s, m_params.halfWidth);
        for (unsigned i = 1; i <= n; ++i) {
            const MathVec2 & o = bolt.offsets[i];
            MathVec3 c = FxAdd(FxAdd(bolt.start, FxScale(d, l * (float) i / (float) (n + 1))),
                               FxScale(FxAdd(FxScale(u2, o.x), FxScale(u1, o.y)), l));
            MathVec3 p0 = FxAdd(c, side);
            MathVec3 p1 = FxSub(c, side);
            float    u  = u0 + (float) i * step;
            *pv++       = { { p0.x, p0.y, p0.z }, color, u, 0 };
            *pv++       = { { p1.x, p1.y, p1.z }, color, u, 1 };
        }
        *pv++ = { { bolt.end.x, bolt.end.y, bolt.end.z }, color, u0 + (float) (n + 1) * step, 0.5f };

        const uint16_t first[3] = { b, (uint16_t) (b + 2), (uint16_t) (b + 1) };
        pi                      = std::copy(first, first + 3, pi);
        for (unsigned j = 0; j + 1 < n; ++j) {
            uint16_t       c       = (uint16_t) (b + 2 * j);
            const uint16_t quad[6] = { (uint16_t) (c + 1), (uint16_t) (c + 2), (uint16_t) (c + 3),
                                       (uint16_t) (c + 2), (uint16_t) (c + 4), (uint16_t) (c + 3) };
            pi = std::copy(quad, quad + 6, pi);
        }
        const uint16_t last[3] = { (uint16_t) (b + 2 * n - 1), (uint16_t) (b + 2 * n), (uint16_t) (b + 2 * n + 1) };
        pi                     = std::copy(last, last + 3, pi);
    }
    GR_FX_ASSERT(pv == (GrFxVertex *) vertices + vertexCount, "pv == (Vertex *)vertices + vertexCount");
    GR_FX_ASSERT(pi == indices + indexCount, "pi == indices + indexCount");
}

// ---------------------------------------------------------------------------
// Interface
// ---------------------------------------------------------------------------

HGrLightning GrLightningCreate (unsigned matrixIndex, const GrRange & lifetime, float flickerRate,
                                unsigned numSegments, float scrollRate, float texLength, float halfWidth, float jitter,
                                unsigned flags) {
    ASSERT(numSegments);
    auto * ptr     = new CGrLightning(matrixIndex);
    ptr->m_params  = { { lifetime.min, lifetime.max }, flags, flickerRate, numSegments, scrollRate, texLength,
                       halfWidth, jitter };
    ptr->m_flickerTime = flickerRate > 0 ? 1 / flickerRate : 0;
    ASSERT(PropIsInteractive());
    return (HGrLightning) HandleCreate(ptr, "HGrLightning", GR_GEOMETRY_KEY, nullptr, nullptr);
}

unsigned GrLightningAddSource (HGrLightning lightning, unsigned shape, float period, const GrRange & radius,
                               const MathVec3 & position, uint32_t targetMask) {
    CGrLightning *    ptr = GrLightningFromHandle(lightning);
    GrLightningSource src = {};
    src.position          = position;
    src.shape             = shape;
    src.radius            = GrFxRangeMake(radius);
    src.period            = std::max(period, 0.01f);
    src.phase             = LightningUnit() * src.period;
    src.targetMask        = targetMask;
    return ptr->m_sources.Add(src);
}

void GrLightningAddTarget (HGrLightning lightning, unsigned shape, const GrRange & radius, const MathVec3 & position) {
    CGrLightning * ptr = GrLightningFromHandle(lightning);
    GR_FX_ASSERT(ptr->m_targets.Count() < 32, "m_targets.Count() < 32");
    ptr->m_targetBits |= (uint32_t) 1 << ptr->m_targets.Add({ position, shape, GrFxRangeMake(radius) });
}

void GrLightningSetSource (HGrLightning lightning, unsigned index, unsigned shape, float period,
                           const GrRange & radius, const MathVec3 & position, uint32_t targetMask) {
    CGrLightning * ptr = GrLightningFromHandle(lightning);
    GR_FX_ASSERT(index < ptr->m_sources.Count(), "index < m_sources.Count()");
    GrLightningSource & src  = ptr->m_sources[index];
    MathVec3            move = FxSub(position, src.position);
    src.position             = position;
    src.shape                = shape;
    src.radius               = GrFxRangeMake(radius);
    // A period of 0 would spawn forever within one update.
    src.period               = std::max(period, 0.01f);
    src.targetMask           = targetMask;
    for (GrLightningBolt & bolt : ptr->m_bolts) {
        if (bolt.source == index)
            bolt.start = FxAdd(bolt.start, move);
    }
}

void GrLightningSetTarget (HGrLightning lightning, unsigned index, unsigned shape, const GrRange & radius,
                           const MathVec3 & position) {
    CGrLightning * ptr = GrLightningFromHandle(lightning);
    GR_FX_ASSERT(index < ptr->m_targets.Count(), "index < m_targets.Count()");
    GrLightningTarget & target = ptr->m_targets[index];
    MathVec3            move   = FxSub(position, target.position);
    target                     = { position, shape, GrFxRangeMake(radius) };
    for (GrLightningBolt & bolt : ptr->m_bolts) {
        if (bolt.target == index)
            bolt.end = FxAdd(bolt.end, move);
    }
}

void GrLightningSetColorRamp (HGrLightning lightning, unsigned keyCount, const float keyTimes[],
                              const uint32_t keyColors[]) {
    CGrLightning * ptr = GrLightningFromHandle(lightning);
    ASSERT(keyCount && keyTimes && keyColors);
    if (keyCount <= 1) {
        ptr->m_colorTable.SetCount(1);
        ptr->m_colorTable[0] = keyColors[0];
        ptr->m_colorRate     = 0;
        return;
    }
    float    maxLife = ptr->m_params.lifetime[1];
    unsigned count   = std::min(MathFloorUnsigned(maxLife * 60) + 1, 16u);
    ptr->m_colorRate = (float) (count - 1) / maxLife;
    GrFxSampleColors(&ptr->m_colorTable, count, ptr->m_colorRate, keyCount, keyTimes, keyColors);
}

bool GrLightningUpdate (HGrLightning lightning, float seconds, uint32_t sourceMask, uint32_t targetMask) {
    CGrLightning * ptr = GrLightningFromHandle(lightning);
    float          t   = std::min(seconds, 1.0f);

    MathVec3 boxMin, boxMax;
    FxBoxEmpty(&boxMin, &boxMax);
    for (unsigned i = 0; i < ptr->m_bolts.Count();) {
        GrLightningBolt & bolt = ptr->m_bolts[i];
        bolt.age += t;
        if (bolt.age > bolt.lifetime) {
            ptr->m_freeBuffers.Add(bolt.offsets);
            bolt = ptr->m_bolts[ptr->m_bolts.Count() - 1];
            ptr->m_bolts.SetCount(ptr->m_bolts.Count() - 1);
            continue;
        }
        FxBoxAdd(&boxMin, &boxMax, bolt.start);
        FxBoxAdd(&boxMin, &boxMax, bolt.end);
        ++i;
    }
    if (ptr->m_bolts.Count())
        GrGeometrySetBounds(ptr, boxMin, boxMax);

    ptr->m_flickerTime -= t;
    if (ptr->m_flickerTime <= 0 && ptr->m_params.flickerRate > 0) {
        ptr->m_flickerOffset = (float) GrFxRand() * 2 / (float) GR_FX_RAND_MAX - 1;
        ptr->m_flickerTime   = 1 / ptr->m_params.flickerRate;
        for (GrLightningBolt & bolt : ptr->m_bolts)
            ptr->Shape(&bolt);
    }

    sourceMask &= MathBitMaskCreate(std::min(ptr->m_sources.Count(), 32u));
    targetMask &= ptr->m_targetBits;
    for (unsigned s = 0; s < ptr->m_sources.Count() && s < 32; ++s) {
        if (!(sourceMask >> s & 1))
            continue;
        ptr->m_sources[s].phase += t;
        while (ptr->m_sources[s].period < ptr->m_sources[s].phase) {
            ptr->m_sources[s].phase -= ptr->m_sources[s].period;
            ptr->Spawn(s, targetMask);
        }
    }
    return ptr->m_bolts.Count() != 0;
}
