// Cloth: particles tied by distance constraints, hanging from locked vertices
// that follow a model's group matrices. The simulation runs in world space at
// a fixed 30 steps per second (position integration, relaxation passes that
// also push particles out of colliders on the model's bones); drawing shows
// the cloth between its last two steps.

#include "engine/gr/grfxlocal.h"
#include "base/rtl/prop.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

bool s_clothEnabled = true;

// Output scratch shared by every cloth: positions, normals; grown, never shrunk.
TArray<MathVec3> s_clothScratchPositions { 256 };
TArray<MathVec3> s_clothScratchNormals { 256 };

MathVec3 ClothLerp (const MathVec3 & a, const MathVec3 & b, float alpha) {
    return FxAdd(a, FxScale(FxSub(b, a), alpha));
}

// 1/|n| from the bit-pattern estimate refined once.
float ClothInvLength (float lengthSq) {
    uint32_t bits;
    memcpy(&bits, &lengthSq, sizeof(bits));
    uint32_t estimate = (0xBE800000u - bits) >> 1;
    float    y0;
    memcpy(&y0, &estimate, sizeof(y0));
    return y0 * (1.47f - 0.47f * lengthSq * y0 * y0);
}

// The first-order push-out of p from a ball of radius r around centre.
void ClothPushOut (MathVec3 * p, const MathVec3 & centre, const MathVec3 & w, float r) {
    float wSq = FxDot(w, w);
    if (wSq >= r * r)
        return;
    *p = FxAdd(centre, FxScale(w, r / ((wSq + r * r) / (2 * r) + 1e-8f)));
}

} // namespace

CGrCloth::CGrCloth (unsigned groupCount, const uint32_t * groupTransformCounts, unsigned matrixCount,
                    const uint32_t * matrixIndices)
: GrGeometry(groupCount, groupTransformCounts, matrixCount, matrixIndices) {
    GrMatrixIdentity(&m_frame);
    GrMatrixIdentity(&m_framePrev);
}

CGrCloth * GrClothFromHandle (HGrCloth cloth) {
    return static_cast<CGrCloth *>(GrFxFromHandle(cloth));
}

unsigned CGrCloth::GetIndexCount () const {
    return s_clothEnabled ? m_ib[m_lodLevel].Count() : 0;
}

unsigned CGrCloth::GetVertexCount () const {
    return s_clothEnabled ? m_lodVertexCount[m_lodLevel] << m_doubleSided : 0;
}

void CGrCloth::BuildLevel (unsigned level, unsigned count, unsigned stride, const void * positions,
                           unsigned indexCount, const uint16_t * indices) {
    GrClothParticleSet & set = m_cps[level];
    m_lodVertexCount[level]  = count;
    set.m_count              = count;
    for (TArray<MathVec3> & array : set.m_pos) {
        array.Destroy();
        array.SetCount(count);
        array.ZeroRange(0, count);
    }
    TArray<uint16_t> & ib = m_ib[level];
    ib.SetCount(indexCount);
    if (indexCount)
        MemCopy(ib.Ptr(), indices, indexCount * sizeof(uint16_t));
    if (m_doubleSided) {
        for (unsigned i = 0; i + 2 < indexCount; i += 3) {
            ib.Add((uint16_t) (indices[i + 2] + count));
            ib.Add((uint16_t) (indices[i + 1] + count));
            ib.Add((uint16_t) (indices[i] + count));
        }
    }
    MathVec3 * latest = set.Positions();
    for (unsigned i = 0; i < count; ++i)
        memcpy(&latest[i], (const uint8_t *) positions + (size_t) i * stride, sizeof(MathVec3));
    set.m_lockedRest.SetCount(m_numLockedVerts);
    for (unsigned i = 0; i < m_numLockedVerts; ++i)
        set.m_lockedRest[i] = latest[i];
    set.m_lockedWorld.SetCount(m_numLockedVerts);
    MemCopy(set.PrevPositions(), latest, count * sizeof(MathVec3));
}

void CGrCloth::ScaleRestLengths (float factor) {
    for (GrClothParticleSet & set : m_cps) {
        for (GrClothConstraint & c : set.m_constraints)
            c.restLength *= factor;
    }
}

void CGrCloth::ComputeNormals () {
    MemCopy(m_normalsPrev.Ptr(), m_normals.Ptr(), m_normals.Count() * sizeof(MathVec3));
    m_normals.ZeroRange(0, m_normals.Count());
    const MathVec3 *         p  = m_cps[m_lodLevel].Positions();
    const TArray<uint16_t> & ib = m_ib[m_lodLevel];
    unsigned                 n  = m_doubleSided ? ib.Count() / 2 : ib.Count();
    for (unsigned i = 0; i + 2 < n; i += 3) {
        unsigned a = ib[i], b = ib[i + 1], c = ib[i + 2];
        MathVec3 normal = FxCross(FxSub(p[b], p[a]), FxSub(p[c], p[a]));
        m_normals[a]    = FxAdd(m_normals[a], normal);
        m_normals[b]    = FxAdd(m_normals[b], normal);
        m_normals[c]    = FxAdd(m_normals[c], normal);
    }
    if (m_flags & GR_CLOTH_NORMALIZE_NORMALS) {
        for (MathVec3 & normal : m_normals)
            normal = FxScale(normal, ClothInvLength(FxDot(normal, normal)));
    }
}

void CGrCloth::Simulate (float t, unsigned iterations, CGrModel * model, unsigned submodel, MathVec3 a, float mass) {
    const float h   = GR_CLOTH_STEP;
    const float hSq = h * h;
    if (!s_clothEnabled || (t < 1e-8f && !m_reset))
        return;
    m_stepTimeLeft -= t;
    if (m_stepTimeLeft > 0)
        return;
    m_stepTimeLeft = std::max(m_stepTimeLeft + h, 0.0f);

    if (mass == 0)
        mass = 1e-8f;
    m_modelTag = model->m_tag;
    unsigned         groupCount;
    const GrMatrix * g;
    GrModelGetSubmodelTransforms(model, submodel, &groupCount, &g);
    ASSERT(m_vertGroups.Count());
    ASSERT(m_vertGroups[0] < groupCount);
    const GrMatrix &     r     = g[m_vertGroups[0]];
    GrClothParticleSet & set   = m_cps[m_lodLevel];
    unsigned             count = set.m_count;
    bool                 jump  = false;
    if (m_reset) {
        m_frame = m_framePrev = r;
        m_frameScale          = GrMatrixGetMaxScale(r);
        if (m_frameScale != 1)
            ScaleRestLengths(m_frameScale);
        MathVec3 * prev   = set.PrevPositions();
        MathVec3 * latest = set.Positions();
        for (unsigned i = 0; i < count; ++i)
            latest[i] = prev[i] = GrMatrixTransformPoint(r, prev[i]);
        m_reset = 0;
        jump    = true;
    }
    MathVec3 d = FxSub(FxTranslation(r), FxTranslation(m_frame));
    if (FxDot(d, d) > 1600) {
        MathVec3 * prev   = set.PrevPositions();
        MathVec3 * latest = set.Positions();
        for (unsigned i = 0; i < count; ++i)
            latest[i] = prev[i] = FxAdd(prev[i], d);
        jump = true;
    }
    m_framePrev = jump ? r : m_frame;
    m_frame     = r;
    float scale = GrMatrixGetMaxScale(r);
    if (fabsf(scale - m_frameScale) > 1e-8f) {
        ScaleRestLengths(scale / m_frameScale);
        m_frameScale = scale;
    }
    MathVec3 v     = FxSub(FxTranslation(m_frame), FxTranslation(m_framePrev));
    float    speed = FxDot(v, v);
    MathSqrt(&speed);
    if (speed > 1e-8f && !jump)
        a = FxAdd(a, FxScale(v, -1 / h / mass));
    GR_FX_ASSERT(m_vertGroups.Count() >= m_numLockedVerts, "m_vertGroups.Count() >= m_numLockedVerts");

    MathVec3 * prev   = set.PrevPositions();
    MathVec3 * latest = set.Positions();
    MathVec3   ah     = FxScale(a, hSq);
    for (unsigned i = 0; i < count; ++i)
        prev[i] = FxAdd(FxSub(FxScale(latest[i], 2), prev[i]), ah);
    set.m_latest ^= 1;
    MathVec3 * p = set.Positions();

    for (unsigned i = 0; i < m_numLockedVerts; ++i) {
        ASSERT(m_vertGroups[i] < groupCount);
        set.m_lockedWorld[i] = GrMatrixTransformPoint(g[m_vertGroups[i]], set.m_lockedRest[i]);
    }

    for (unsigned pass = 0; pass < iterations; ++pass) {
        for (const GrClothConstraint & c : set.m_constraints) {
            MathVec3 & pi = p[c.index[0]];
            MathVec3 & pj = p[c.index[1]];
            MathVec3   dd = FxSub(pj, pi);
            float      l  = c.restLength;
            float      f  = l * l + FxDot(dd, dd);
            float      rf = f;
            float      rl = 2 * l;
            MathReciprocal(&rf);
            MathReciprocal(&rl);
            float e = f * rl;
            float k = std::min(2 * l * rf, 1.0f) * (e - l) * 0.5f;
            pi      = FxAdd(pi, FxScale(dd, k));
            pj      = FxSub(pj, FxScale(dd, k));
        }
        for (const GrClothCollider & collider : m_colliders) {
            const GrMatrix * m = GrModelGetWorldMatrix(model, collider.group);
            MathVec3         c = GrMatrixTransformPoint(*m, collider.point);
            MathVec3         axis;
            GrMatrixRotateVector(*m, &axis, collider.axis);
            float inv = FxDot(axis, axis);
            MathInvSqrt(&inv);
            axis    = FxScale(axis, inv);
            float r = collider.size * GrMatrixGetMaxScale(*m);
            for (unsigned i = m_numLockedVerts; i < count; ++i) {
                switch (collider.type) {
                case GR_CLOTH_COLLIDER_CYLINDER: {
                    float u = FxDot(FxSub(p[i], c), axis);
                    if (u >= 0) {
                        MathVec3 onAxis = FxAdd(c, FxScale(axis, u));
                        ClothPushOut(&p[i], onAxis, FxSub(p[i], onAxis), r);
                    }
                    break;
                }
                case GR_CLOTH_COLLIDER_PLANE: {
                    float d0 = FxDot(axis, c);
                    float s  = FxDot(axis, p[i]);
                    if (s < d0)
                        p[i] = FxAdd(p[i], FxScale(axis, d0 - s));
                    break;
                }
                case GR_CLOTH_COLLIDER_SPHERE:
                    ClothPushOut(&p[i], c, FxSub(p[i], c), r);
                    break;
                default:
                    GR_FX_ASSERT(false, "No valid case for switch variable 'curr->type'");
                }
            }
        }
        for (unsigned i = 0; i < m_numLockedVerts; ++i)
            p[i] = set.m_lockedWorld[i];
    }
    if (jump)
        MemCopy(set.PrevPositions(), p, count * sizeof(MathVec3));

    MathVec3 boxMin, boxMax;
    FxBoxEmpty(&boxMin, &boxMax);
    for (unsigned i = 0; i < count; ++i)
        FxBoxAdd(&boxMin, &boxMax, p[i]);
    GrMatrix inverse = m_frame;
    GrMatrixInvert(&inverse);
    GrGeometrySetBounds(this, GrMatrixTransformPoint(inverse, boxMin), GrMatrixTransformPoint(inverse, boxMax));
    ComputeNormals();
}

void CGrCloth::SetLod (unsigned level) {
    level = std::min(level, m_numLodLevels - 1);
    if (level == m_lodLevel)
        return;
    m_stepTimeLeft = 0;
    m_normals.SetCount(m_lodVertexCount[level]);
    m_normalsPrev.SetCount(m_lodVertexCount[level]);
    GrClothParticleSet & from = m_cps[m_lodLevel];
    GrClothParticleSet & to   = m_cps[level];
    unsigned             keep = std::min(from.m_count, to.m_count);
    MemCopy(to.Positions(), from.Positions(), keep * sizeof(MathVec3));
    MemCopy(to.PrevPositions(), from.PrevPositions(), keep * sizeof(MathVec3));
    if (level < m_lodLevel) {
        GR_FX_ASSERT(level == 0 && m_lodLevel == 1, "newLod == 0 && m_lodLevel == 1");
        const MathVec3 * coarse = from.Positions();
        for (unsigned j = 0; j < m_lodRebuild.Count(); ++j) {
            const GrClothLodVertex & lv = m_lodRebuild[j];
            MathVec3 point              = FxAdd(FxAdd(FxScale(coarse[lv.index[0]], lv.weight[0]),
                                                      FxScale(coarse[lv.index[1]], lv.weight[1])),
                                                FxScale(coarse[lv.index[2]], lv.weight[2]));
            to.Positions()[from.m_count + j]     = point;
            to.PrevPositions()[from.m_count + j] = point;
        }
    }
    m_lodLevel = level;
}

void CGrCloth::OutputVertices (unsigned, void * vertices, uint32_t vertexFvf, unsigned indexCount,
                               uint16_t * indices, const GrMatrix * groupMatrices, const GrViewProjection *,
                               bool * transformed, unsigned) {
    GR_FX_ASSERT(vertexFvf == m_fvf, "vertexFvf == m_fvf");
    GR_FX_ASSERT(indexCount == m_ib[m_lodLevel].Count(), "indexCount == m_ib[m_lodLevel].Count()");
    *transformed     = true;
    unsigned verts   = m_lodVertexCount[m_lodLevel];
    GR_FX_ASSERT(verts <= m_restPositions.Count(), "verts <= m_restPositions.Count()");
    GR_FX_ASSERT(verts == m_normals.Count() && verts == m_normalsPrev.Count(),
                 "verts == m_normals.Count() && verts == m_normalsPrev.Count()");

    float    alpha = 1 - m_stepTimeLeft / GR_CLOTH_STEP;
    GrMatrix f;
    for (unsigned r = 0; r < 3; ++r) {
        for (unsigned c = 0; c < 4; ++c)
            f.m[r][c] = m_framePrev.m[r][c] + alpha * (m_frame.m[r][c] - m_framePrev.m[r][c]);
    }
    f.flags = m_frame.flags | m_framePrev.flags;
    GrMatrixInvert(&f);
    GrMatrix t;
    GrMatrixMultiply(&t, groupMatrices[0], f);

    if (s_clothScratchPositions.Count() < verts) {
        s_clothScratchPositions.SetCount(verts);
        s_clothScratchNormals.SetCount(verts);
    }
    MathVec3 *       pos     = s_clothScratchPositions.Ptr();
    MathVec3 *       nrm     = s_clothScratchNormals.Ptr();
    GrClothParticleSet & set = m_cps[m_lodLevel];
    const MathVec3 * latest  = set.Positions();
    const MathVec3 * prev    = set.PrevPositions();
    GR_FX_ASSERT(m_vertGroups.Count() >= m_numLockedVerts, "m_vertGroups.Count() >= m_numLockedVerts");
    for (unsigned i = 0; i < m_numLockedVerts; ++i)
        pos[i] = GrMatrixTransformPoint(groupMatrices[m_vertGroups[i]], m_restPositions[i]);
    bool soft = (m_flags & GR_CLOTH_SOFT_LOCK) != 0;
    if (soft) {
        GR_FX_ASSERT(m_vertGroups.Count() >= verts, "m_vertGroups.Count() >= verts");
        GR_FX_ASSERT(m_softLock.Count() == m_cps[0].GetPositionCount() - m_numLockedVerts,
                     "m_softLock.Count() == m_cps[0].GetPositionCount() - m_numLockedVerts");
    }
    for (unsigned i = m_numLockedVerts; i < verts; ++i) {
        pos[i] = GrMatrixTransformPoint(t, ClothLerp(prev[i], latest[i], alpha));
        if (soft) {
            MathVec3 skinned = GrMatrixTransformPoint(groupMatrices[m_vertGroups[i]], m_restPositions[i]);
            pos[i]           = ClothLerp(pos[i], skinned, m_softLock[i - m_numLockedVerts]);
        }
    }
    for (unsigned i = 0; i < verts; ++i) {
        MathVec3 n = m_lodLevel == 0 ? ClothLerp(m_normalsPrev[i], m_normals[i], alpha) : m_normals[i];
        GrMatrixRotateVector(t, &nrm[i], n);
    }

    const GrVertexPacker * packer = GrVertexPackerFind(m_texSetCount, false);
    GR_FX_ASSERT(packer, "output");
    packer->Pack(vertices, &pos[0].x, &nrm[0].x, &m_texCoords.Ptr()->x, verts);
    if (m_doubleSided) {
        const GrVertexPacker * flipped = GrVertexPackerFind(m_texSetCount, true);
        GR_FX_ASSERT(flipped, "output");
        flipped->Pack((uint8_t *) vertices + (size_t) verts * m_vertexSize, &pos[0].x, &nrm[0].x,
                      &m_texCoords.Ptr()->x, verts);
    }
    if (indexCount)
        MemCopy(indices, m_ib[m_lodLevel].Ptr(), indexCount * sizeof(uint16_t));
}

// ---------------------------------------------------------------------------
// Interface
// ---------------------------------------------------------------------------

HGrCloth GrClothCreate (unsigned texSetCount, unsigned vertexCount, const void * vertices, unsigned indexCount,
                        const uint16_t indices[], unsigned lockedCount, const uint32_t groups[], unsigned groupCount,
                        const uint32_t groupTransformCounts[], unsigned matrixCount, const uint32_t matrixIndices[],
                        unsigned flags) {
    auto * ptr = new CGrCloth(groupCount, groupTransformCounts, matrixCount, matrixIndices);
    ptr->m_flags          = flags;
    ptr->m_doubleSided    = flags & GR_CLOTH_DOUBLE_SIDED;
    ptr->m_texSetCount    = texSetCount;
    ptr->m_fvf            = ((1u << texSetCount) - 1) << 8 | GR_FVF_POSITION | GR_FVF_NORMAL;
    ptr->m_vertexSize     = GrFvfGetVertexSize(ptr->m_fvf);
    ptr->m_numLockedVerts = lockedCount;
    unsigned stride       = 12 + 8 * texSetCount;
    ptr->m_restPositions.SetCount(vertexCount);
    ptr->m_texCoords.SetCount(vertexCount * texSetCount);
    for (unsigned i = 0; i < vertexCount; ++i) {
        const uint8_t * vertex = (const uint8_t *) vertices + (size_t) i * stride;
        memcpy(&ptr->m_restPositions[i], vertex, sizeof(MathVec3));
        if (texSetCount)
            memcpy(&ptr->m_texCoords[i * texSetCount], vertex + 12, 8 * texSetCount);
    }
    unsigned groupEntries = (flags & GR_CLOTH_SOFT_LOCK) ? vertexCount : lockedCount;
    ptr->m_vertGroups.SetCount(groupEntries);
    for (unsigned i = 0; i < groupEntries; ++i)
        ptr->m_vertGroups[i] = groups ? groups[i] : 0;
    ptr->m_normals.SetCount(vertexCount);
    ptr->m_normals.ZeroRange(0, vertexCount);
    ptr->m_normalsPrev.SetCount(vertexCount);
    ptr->m_normalsPrev.ZeroRange(0, vertexCount);
    ptr->BuildLevel(0, vertexCount, stride, vertices, indexCount, indices);
    ASSERT(PropIsInteractive());
    return (HGrCloth) HandleCreate(ptr, "HGrCloth", GR_GEOMETRY_KEY, nullptr, nullptr);
}

void GrClothAddCollider (HGrCloth cloth, unsigned type, unsigned group, const MathVec3 & point, const MathVec3 & axis,
                         float size) {
    GrClothFromHandle(cloth)->m_colliders.Add({ type, group, point, axis, size });
}

void GrClothSetConstraints (HGrCloth cloth, unsigned level, unsigned count, const uint16_t pairs[][2],
                            const float restLengths[]) {
    CGrCloth *           ptr = GrClothFromHandle(cloth);
    ASSERT(level < ptr->m_numLodLevels);
    GrClothParticleSet & set = ptr->m_cps[level];
    set.m_constraints.SetCount(count);
    for (unsigned i = 0; i < count; ++i) {
        GrClothConstraint * curr = &set.m_constraints[i];
        *curr                    = { { pairs[i][0], pairs[i][1] }, restLengths[i] };
        GR_FX_ASSERT(curr->index[0] < set.m_count, "curr->index[0] < m_count");
        GR_FX_ASSERT(curr->index[1] < set.m_count, "curr->index[1] < m_count");
    }
    if (count >= 2) {
        std::stable_sort(set.m_constraints.begin(), set.m_constraints.end(),
                         [] (const GrClothConstraint & a, const GrClothConstraint & b) {
                             return a.index[0] != b.index[0] ? a.index[0] < b.index[0] : a.index[1] < b.index[1];
                         });
    }
}

void GrClothSetCoarseLod (HGrCloth cloth, unsigned vertexCount, unsigned indexCount, const uint16_t indices[],
                          const float weights[][3], const uint16_t sources[][3]) {
    CGrCloth * ptr = GrClothFromHandle(cloth);
    GR_FX_ASSERT(vertexCount >= ptr->m_numLockedVerts, "vertexCount >= m_numLockedVerts");
    GR_FX_ASSERT(vertexCount <= ptr->m_cps[0].GetPositionCount(), "vertexCount <= m_cps[0].GetPositionCount()");
    GR_FX_ASSERT(ptr->m_numLodLevels == 1, "m_numLodLevels == 1");
    ptr->BuildLevel(1, vertexCount, sizeof(MathVec3), ptr->m_cps[0].Positions(), indexCount, indices);
    unsigned extra = ptr->m_cps[0].GetPositionCount() - vertexCount;
    ptr->m_lodRebuild.SetCount(extra);
    for (unsigned j = 0; j < extra; ++j) {
        GrClothLodVertex & lv = ptr->m_lodRebuild[j];
        for (unsigned k = 0; k < 3; ++k) {
            ASSERT(sources[j][k] < vertexCount);
            lv.weight[k] = weights[j][k];
            lv.index[k]  = sources[j][k];
        }
    }
    ptr->m_numLodLevels = 2;
}

void GrClothSetSoftLockWeights (HGrCloth cloth, unsigned count, const float weights[]) {
    CGrCloth * ptr = GrClothFromHandle(cloth);
    GR_FX_ASSERT(count == ptr->m_cps[0].GetPositionCount() - ptr->m_numLockedVerts,
                 "count == m_cps[0].GetPositionCount() - m_numLockedVerts");
    ptr->m_softLock.SetCount(count);
    if (count)
        MemCopy(ptr->m_softLock.Ptr(), weights, count * sizeof(float));
    ptr->m_flags |= GR_CLOTH_SOFT_LOCK;
}

void GrClothSetLod (HGrCloth cloth, unsigned level) {
    GrClothFromHandle(cloth)->SetLod(level);
}

void GrClothSimulate (HGrCloth cloth, float seconds, unsigned iterations, HGrModel model, unsigned submodel,
                      const MathVec3 * acceleration, float mass) {
    GrClothFromHandle(cloth)->Simulate(seconds, iterations, GrModelFromHandle(model), submodel,
                                       acceleration ? *acceleration : MathVec3 { 0, 0, 0 }, mass);
}

void GrClothEnable (bool enable) {
    s_clothEnabled = enable;
}
