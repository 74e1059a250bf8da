// Particle clouds: particles born along each emitter's path through the step,
// moved with constant acceleration and linear drag, stopped or killed by
// planes, and drawn as camera-facing sprites coloured and sized from tables
// sampled over their age.

#include "engine/gr/grfxlocal.h"
#include "base/rtl/prop.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float CLOUD_PI = 3.1415927f;

// The flat quads' corners: (0.5 cos(k pi / 8), -0.5 sin(k pi / 8), 0).
struct CloudCornerTable {
    MathVec3 corner[16];
    CloudCornerTable () {
        for (unsigned k = 0; k < 16; ++k)
            corner[k] = { 0.5f * cosf((float) k * CLOUD_PI / 8), -0.5f * sinf((float) k * CLOUD_PI / 8), 0 };
    }
};

const CloudCornerTable s_cloudCorners;

// The ramp tables' size and rate for the cloud's longest life.
void CloudRampSize (const CGrCloud * cloud, unsigned * count, float * rate) {
    float maxLife = cloud->MaxLifetime();
    *count        = std::min(MathFloorUnsigned(maxLife * 60) + 1, 256u);
    *rate         = (float) (*count - 1) / maxLife;
}

} // namespace

CGrCloud::CGrCloud (unsigned matrixIndex) : GrGeometry(matrixIndex) {
    m_colorTable.Add(0xFFFFFFFF);
}

CGrCloud::~CGrCloud () {
    for (GrCloudEmitter & emitter : m_emitters) {
        if (emitter.m_model)
            emitter.m_model->Release();
    }
    if (rebirthCloudPtr)
        rebirthCloudPtr->Release();
    delete m_flipbook;
}

CGrCloud * GrCloudFromHandle (HGrCloud cloud) {
    return static_cast<CGrCloud *>(GrFxFromHandle(cloud));
}

unsigned CGrCloud::GetIndexCount () const {
    return (m_flags & GR_CLOUD_QUAD_GEOMETRY) ? 6 * m_particleArray.Count() : 0;
}

unsigned CGrCloud::GetVertexCount () const {
    return ((m_flags & GR_CLOUD_QUAD_GEOMETRY) ? 4 : 3) * m_particleArray.Count();
}

// ---------------------------------------------------------------------------
// Simulation
// ---------------------------------------------------------------------------

void CGrCloud::StepParticles (float t, unsigned first, MathVec3 * boxMin, MathVec3 * boxMax) {
    for (unsigned i = m_particleArray.Count(); i-- > first;) {
        GrCloudParticle & p = m_particleArray[i];
        p.age += t;
        bool dead = p.age > p.lifetime;
        if (!dead) {
            MathVec3 p0 = p.position;
            MathVec3 v0 = p.velocity;
            MathVec3 dv = FxScale(FxSub(p.acceleration, FxScale(p.velocity, m_drag)), t);
            p.position  = FxAdd(p.position, FxScale(FxAdd(p.velocity, FxScale(dv, 0.5f)), t));
            p.velocity  = FxAdd(p.velocity, dv);
            for (const GrCloudObstacle & obstacle : m_obstacles) {
                MathVec3 n  = { obstacle.plane.x, obstacle.plane.y, obstacle.plane.z };
                float    s0 = FxDot(n, p0) + obstacle.plane.d;
                float    s1 = FxDot(n, p.position) + obstacle.plane.d;
                if (!(s0 > 0 && s1 <= 0))
                    continue;
                if (obstacle.type == GR_CLOUD_OBSTACLE_KILL) {
                    dead = true;
                    break;
                }
                float f    = s0 / (s0 - s1);
                p.position = FxAdd(p0, FxScale(FxSub(p.position, p0), f));
                p.velocity = FxAdd(v0, FxScale(FxSub(p.velocity, v0), f));
                if (FxDot(FxAdd(p.position, p.velocity), n) + obstacle.plane.d > 0) {
                    p.velocity     = FxSub(p.velocity, FxScale(n, FxDot(p.velocity, n)));
                    v0             = FxSub(v0, FxScale(n, FxDot(v0, n)));
                    p.acceleration = FxSub(p.acceleration, FxScale(n, FxDot(p.acceleration, n)));
                }
                switch (obstacle.type) {
                case GR_CLOUD_OBSTACLE_BOUNCE:
                    p.velocity = FxSub(p.velocity, FxScale(n, 2 * FxDot(p.velocity, n)));
                    v0         = FxSub(v0, FxScale(n, 2 * FxDot(v0, n)));
                    break;
                case GR_CLOUD_OBSTACLE_PASS:
                    break;
                case GR_CLOUD_OBSTACLE_STOP:
                    p.velocity = v0 = p.acceleration = { 0, 0, 0 };
                    continue;
                default:
                    GR_FX_ASSERT(false, "No valid case for switch variable 'obstacle->type'");
                }
                p.velocity = FxScale(p.velocity, 1 - obstacle.damping);
                v0         = FxScale(v0, 1 - obstacle.damping);
                p.position = FxAdd(p.position, FxScale(p.velocity, t * (1 - f)));
            }
        }
        if (dead) {
            m_particleArray[i] = m_particleArray[m_particleArray.Count() - 1];
            m_particleArray.SetCount(m_particleArray.Count() - 1);
            continue;
        }
        FxBoxAdd(boxMin, boxMax, p.position);
    }
}

void CGrCloud::Emit (GrCloudEmitter * emitter, float t, MathVec3 * boxMin, MathVec3 * boxMax) {
    if (emitter->m_time + t < emitter->period) {
        emitter->m_time += t;
        return;
    }
    MathVec3 p1 = FxTranslation(emitter->m_transform);
    MathVec3 v1 = FxScale(FxSub(p1, emitter->m_prevPosition), 1 / t);

    // Vertices of a model shape, with normals, placed by the submodel's groups.
    unsigned modelVertexCount = 0;
    if (emitter->shape == GR_CLOUD_SHAPE_MODEL && emitter->m_model) {
        unsigned submodel = GrFxRand() % emitter->m_submodelCount;
        unsigned matrixCount;
        const GrMatrix * matrices;
        GrModelGetSubmodelTransforms(emitter->m_model, submodel, &matrixCount, &matrices);
        GrIdObject * geometry = GrModelGetSubmodelGeometry(emitter->m_model, submodel);
        if (geometry && geometry->GetType() == DDI_ID_GEOSET) {
            const GrGeosetData * data = static_cast<CGrGeoset *>(geometry)->m_data;
            modelVertexCount          = data->vertexCount;
            m_modelVertices.SetCount(modelVertexCount * 6 * sizeof(float));
            GrFvfConvertVertices(m_modelVertices.Ptr(), GR_FVF_POSITION | GR_FVF_NORMAL, data->vertices.Ptr(),
                                 data->fvf, modelVertexCount, (const float *) matrices);
        }
    }

    MathVec3 c0 = emitter->m_prevPosition;
    MathVec3 c1 = FxScale(emitter->m_prevVelocity, t);
    MathVec3 t1 = FxScale(v1, t);
    MathVec3 c2 = FxSub(FxSub(FxSub(FxScale(p1, 3), FxScale(c0, 3)), FxScale(c1, 2)), t1);
    MathVec3 c3 = FxAdd(FxAdd(FxSub(FxScale(c0, 2), FxScale(p1, 2)), c1), t1);

    float maxLife = MaxLifetime();
    emitter->m_time += t;
    if (emitter->m_time > maxLife)
        emitter->m_time -= emitter->period * MathRoundF((emitter->m_time - maxLife) / emitter->period);

    MathVec3 r0 = FxRow(emitter->m_transform, 0);
    MathVec3 r1 = FxRow(emitter->m_transform, 1);
    while (emitter->m_time >= emitter->period) {
        emitter->m_time -= emitter->period;
        float    u      = (t - emitter->m_time) / t;
        MathVec3 base   = FxAdd(FxAdd(c0, FxScale(c1, u)), FxAdd(FxScale(c2, u * u), FxScale(c3, u * u * u)));
        MathVec3 offset = { 0, 0, 0 };
        bool     sized  = !GrFxRangeIsZero(emitter->size);
        switch (emitter->shape) {
        case GR_CLOUD_SHAPE_DISK:
            if (sized) {
                float theta = (float) GrFxRand() / (float) GR_FX_RAND_MAX * 2 * CLOUD_PI;
                float rho   = GrFxRangeValue(emitter->size);
                offset      = FxScale(FxAdd(FxScale(r0, cosf(theta)), FxScale(r1, sinf(theta))), rho);
            }
            break;
        case GR_CLOUD_SHAPE_LINE:
            if (sized)
                offset = FxScale(r0, GrFxRangeValue(emitter->size));
            break;
        case GR_CLOUD_SHAPE_MODEL:
            if (modelVertexCount) {
                const float * vertex = (const float *) m_modelVertices.Ptr() + 6 * (GrFxRand() % modelVertexCount);
                base                 = { vertex[0], vertex[1], vertex[2] };
                if (sized)
                    offset = GrFxTurnTo(GrFxRandomVector(emitter->size), { vertex[3], vertex[4], vertex[5] });
            }
            break;
        case GR_CLOUD_SHAPE_RECT:
            if (sized) {
                float a = ((float) GrFxRand() / (float) GR_FX_RAND_MAX - 0.5f) * 2;
                float b = ((float) GrFxRand() / (float) GR_FX_RAND_MAX - 0.5f) * 2;
                offset  = FxAdd(FxScale(r0, (emitter->size.min + emitter->size.span) * a),
                                FxScale(r1, emitter->size.min * b));
            }
            break;
        case GR_CLOUD_SHAPE_BALL:
            offset = GrFxRandomVector(emitter->size);
            break;
        default:
            GR_FX_ASSERT(false, "No valid case for switch variable 'emitter->shape'");
        }

        GrCloudParticle p;
        p.position = FxAdd(base, offset);
        p.velocity = emitter->m_baseVelocity;
        if (!GrFxRangeIsZero(emitter->inherit)) {
            MathVec3 tangent = FxAdd(FxAdd(c1, FxScale(c2, 2 * u)), FxScale(c3, 3 * u * u));
            p.velocity       = FxAdd(p.velocity, FxScale(tangent, GrFxRangeValue(emitter->inherit) / t));
        }
        if (!GrFxRangeIsZero(emitter->radial))
            p.velocity = FxAdd(p.velocity, FxScale(offset, GrFxRangeValue(emitter->radial)));
        p.velocity     = FxAdd(p.velocity, GrFxRandomVector(emitter->random));
        p.inverseMass  = 1 / GrFxRangeValue(emitter->particleMass);
        p.age          = 0;
        p.lifetime     = GrFxRangeValue(particleLifetime);
        p.acceleration = FxAdd(FxScale(m_force, p.inverseMass), m_acceleration);
        p.variation    = GrFxRand() & 15;
        m_particleArray.Add(p);
        StepParticles(emitter->m_time, m_particleArray.Count() - 1, boxMin, boxMax);
    }
    emitter->m_prevPosition = p1;
    emitter->m_prevVelocity = v1;
}

// ---------------------------------------------------------------------------
// Output
// ---------------------------------------------------------------------------

void CGrCloud::OutputVertices (unsigned vertexCount, void * vertices, uint32_t vertexFvf, unsigned indexCount,
                               uint16_t * indices, const GrMatrix * groupMatrices, const GrViewProjection * view,
                               bool * transformed, unsigned drawFlags) {
    bool     quads = (m_flags & GR_CLOUD_QUAD_GEOMETRY) != 0;
    unsigned count = m_particleArray.Count();
    GR_FX_ASSERT(vertexFvf == GR_FX_VERTEX_FVF, "vertexFvf == CloudVertex::Fvf");
    GR_FX_ASSERT(vertexCount == (quads ? 4 * count : 3 * count),
                 "vertexCount == ((m_flags & GR_CLOUD_QUAD_GEOMETRY) ? 4 * m_particleArray.Count() : 3 * "
                 "m_particleArray.Count())");
    GR_FX_ASSERT(indexCount == (quads ? 6 * count : 0),
                 "indexCount == ((m_flags & GR_CLOUD_QUAD_GEOMETRY) ? 6 * m_particleArray.Count() : 0)");
    *transformed = true;
    if (!count)
        return;

    const GrMatrix & g    = groupMatrices[0];
    const GrMatrix & v    = view->m_view;
    if (drawFlags & GR_FX_DRAW_SORT_MASK) {
        MathVec3 depthDir = FxRotateInverse(g, FxRow(v, 2));
        std::sort(m_particleArray.begin(), m_particleArray.end(),
                  [&] (const GrCloudParticle & a, const GrCloudParticle & b) {
                      return FxDot(a.position, depthDir) > FxDot(b.position, depthDir);
                  });
    }

    float s = FxDot(FxRow(g, 0), FxRow(g, 0));
    MathSqrt(&s);
    static const float kCornerUv[4][2] = { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } };
    static const float kTriUv[3][2]    = { { 0.5f, -1 }, { 1.5f, 1 }, { -0.5f, 1 } };
    MathVec3 viewCorner[4];
    const MathVec3 quadCorner[4] = { { -0.5f, 0.5f, 0 }, { 0.5f, 0.5f, 0 }, { 0.5f, -0.5f, 0 }, { -0.5f, -0.5f, 0 } };
    for (unsigned c = 0; c < 4; ++c)
        viewCorner[c] = FxRotateInverse(v, FxScale(quadCorner[c], s));
    const MathVec3 triCorner[3] = { { 0, 1.5f, 0 }, { 1, -0.5f, 0 }, { -1, -0.5f, 0 } };
    MathVec3 viewTri[3];
    for (unsigned c = 0; c < 3; ++c)
        viewTri[c] = FxRotateInverse(v, FxScale(triCorner[c], s));

    auto * out = (GrFxVertex *) vertices;
    for (unsigned i = 0; i < count; ++i) {
        const GrCloudParticle & p = m_particleArray[i];
        unsigned k = std::min((unsigned) std::max(MathRoundInt(p.age * m_rampRate), 0), m_colorTable.Count() - 1);
        uint32_t color = m_colorTable[k];
        if (drawFlags & GR_FX_DRAW_HALF_COLOR)
            color = GrFxHalfColor(color);
        float size = m_scaleTable.Count() ? m_scaleTable[std::min(k, m_scaleTable.Count() - 1)] : m_scale;
        MathVec3 centre = GrMatrixTransformPoint(g, p.position);
        if (!quads) {
            for (unsigned c = 0; c < 3; ++c) {
                MathVec3 at = FxAdd(centre, FxScale(viewTri[c], size));
                *out++      = { { at.x, at.y, at.z }, color, kTriUv[c][0], kTriUv[c][1] };
            }
            continue;
        }
        const MathVec2 * uv = nullptr;
        if (m_flipbook && m_flipbook->frameCount) {
            unsigned frame = (unsigned) std::max(MathRoundInt(m_flipbook->framesPerSecond * p.age), 0) %
                             m_flipbook->frameCount;
            uv = &m_flipbook->texCoords[4 * frame];
        }
        for (unsigned c = 0; c < 4; ++c) {
            MathVec3 offset = (m_flags & GR_CLOUD_FLAT_QUADS)
                                  ? FxScale(s_cloudCorners.corner[(p.variation + 4 * c) & 15], s)
                                  : viewCorner[c];
            MathVec3 at     = FxAdd(centre, FxScale(offset, size));
            *out++          = { { at.x, at.y, at.z }, color, uv ? uv[c].x : kCornerUv[c][0],
                                uv ? uv[c].y : kCornerUv[c][1] };
        }
        uint16_t b = (uint16_t) (4 * i);
        const uint16_t quad[6] = { b, (uint16_t) (b + 1), (uint16_t) (b + 3), (uint16_t) (b + 3), (uint16_t) (b + 1),
                                   (uint16_t) (b + 2) };
        MemCopy(indices + 6 * i, quad, sizeof(quad));
    }
}

// ---------------------------------------------------------------------------
// Interface
// ---------------------------------------------------------------------------

HGrCloud GrCloudCreate (unsigned matrixIndex, float scale, const MathVec3 & force, const MathVec3 & acceleration,
                        float drag, const GrRange & lifetime, float rebirthProbability, HGrCloud rebirthCloud,
                        unsigned flags) {
    CGrCloud * rebirth = rebirthCloud ? GrCloudFromHandle(rebirthCloud) : nullptr;
    GR_FX_ASSERT(rebirth || !rebirthProbability, "rebirthCloudPtr || !rebirthProbability");
    GR_FX_ASSERT(lifetime.min > 0, "particleLifetime.min > 0");
    GrFxRange life = GrFxRangeMake(lifetime);
    auto *    ptr  = new CGrCloud(matrixIndex);
    ptr->m_scale              = scale;
    ptr->m_force              = force;
    ptr->m_acceleration       = acceleration;
    ptr->m_drag               = drag;
    ptr->particleLifetime     = life;
    ptr->m_rebirthProbability = rebirthProbability;
    ptr->m_flags              = (flags & GR_CLOUD_FLAT_QUADS) ? flags | GR_CLOUD_QUAD_GEOMETRY : flags;
    if (rebirth) {
        rebirth->AddRef();
        ptr->rebirthCloudPtr = rebirth;
    }
    ASSERT(PropIsInteractive());
    return (HGrCloud) HandleCreate(ptr, "HGrCloud", GR_GEOMETRY_KEY, nullptr, nullptr);
}

unsigned GrCloudAddEmitter (HGrCloud cloud, unsigned shape, float period, const GrRange & size,
                            const MathVec3 & baseVelocity, const GrRange & inherit, const GrRange & radial,
                            const GrRange & random, const GrRange & mass) {
    CGrCloud * ptr = GrCloudFromHandle(cloud);
    GR_FX_ASSERT(period > 0, "period > 0");
    GR_FX_ASSERT(mass.min > 0, "particleMass.min > 0");
    GrCloudEmitter emitter = {};
    emitter.shape          = shape;
    emitter.m_time         = period;
    emitter.period         = period;
    emitter.size           = GrFxRangeMake(size);
    emitter.m_baseVelocity = baseVelocity;
    emitter.inherit        = GrFxRangeMake(inherit);
    emitter.radial         = GrFxRangeMake(radial);
    emitter.random         = GrFxRangeMake(random);
    emitter.particleMass   = GrFxRangeMake(mass);
    GrMatrixIdentity(&emitter.m_transform);
    unsigned index = ptr->m_emitters.Add(emitter);

    unsigned reserve = 0;
    for (const GrCloudEmitter & each : ptr->m_emitters)
        reserve += std::min(128u, MathFloorUnsigned(ptr->MaxLifetime() / each.period) + 1);
    ptr->m_particleArray.Reserve(reserve);
    return index;
}

void GrCloudSetEmitterTransform (HGrCloud cloud, unsigned emitter) {
    CGrCloud * ptr = GrCloudFromHandle(cloud);
    if (emitter >= ptr->m_emitters.Count())
        return;
    GrCloudEmitter & e = ptr->m_emitters[emitter];
    e.m_transform      = *GrTransformGetMatrix(GR_TRANSFORM_WORLD);
    if (!ptr->m_advanced)
        e.m_prevPosition = FxTranslation(e.m_transform);
}

unsigned GrCloudSetEmitterModel (HGrCloud cloud, unsigned emitter, HGrModel model, unsigned submodelCount,
                                 const unsigned submodels[]) {
    CGrCloud * ptr      = GrCloudFromHandle(cloud);
    CGrModel * modelPtr = model ? GrIdDerefHandleAs<CGrModel>(model, GR_MODEL_KEY, DDI_ID_MODEL) : nullptr;
    GR_FX_ASSERT(!model || modelPtr, "!model || modelPtr");
    GR_FX_ASSERT(emitter != (unsigned) -1, "emitter != (unsigned)-1");
    GR_FX_ASSERT(submodelCount && submodels, "submodelCount && submodel");
    GrCloudEmitter & e = ptr->m_emitters[emitter];
    if (e.m_model)
        e.m_model->Release();
    e.m_submodelCount = submodelCount;
    e.m_model         = modelPtr;
    if (modelPtr)
        modelPtr->AddRef();
    return 0;
}

void GrCloudSetColorRamp (HGrCloud cloud, unsigned keyCount, const float keyTimes[], const uint32_t keyColors[]) {
    CGrCloud * ptr = GrCloudFromHandle(cloud);
    GR_FX_ASSERT(keyCount, "rampKeyCount");
    GR_FX_ASSERT(keyTimes, "rampTime");
    GR_FX_ASSERT(keyColors, "rampColor");
    if (!keyCount || !keyTimes || !keyColors)
        return;
    if (keyCount < 2 && !ptr->m_scaleTable.Count()) {
        ptr->m_colorTable.SetCount(1);
        ptr->m_colorTable[0] = keyColors[0];
        ptr->m_rampRate      = 0;
        return;
    }
    unsigned count;
    CloudRampSize(ptr, &count, &ptr->m_rampRate);
    GrFxSampleColors(&ptr->m_colorTable, count, ptr->m_rampRate, keyCount, keyTimes, keyColors);
}

void GrCloudSetScaleRamp (HGrCloud cloud, unsigned keyCount, const float keyTimes[], const float keyScales[]) {
    CGrCloud * ptr = GrCloudFromHandle(cloud);
    GR_FX_ASSERT(keyCount, "rampKeyCount");
    GR_FX_ASSERT(keyTimes, "rampTime");
    GR_FX_ASSERT(keyScales, "rampScale");
    if (!keyCount || !keyTimes || !keyScales)
        return;
    if (keyCount < 2) {
        ptr->m_scaleTable.Destroy();
        ptr->m_scale = keyScales[0];
        return;
    }
    unsigned count;
    CloudRampSize(ptr, &count, &ptr->m_rampRate);
    GrFxSampleScales(&ptr->m_scaleTable, count, ptr->m_rampRate, keyCount, keyTimes, keyScales);
    if (ptr->m_colorTable.Count() != count) {
        uint32_t first = ptr->m_colorTable[0];
        ptr->m_colorTable.SetCount(count);
        for (uint32_t & color : ptr->m_colorTable)
            color = first;
    }
    ptr->m_scale = 0;
    for (unsigned k = 0; k < keyCount; ++k)
        ptr->m_scale = std::max(ptr->m_scale, keyScales[k]);
}

void GrCloudSetObstacles (HGrCloud cloud, unsigned count, const MathPlane planes[], const unsigned types[],
                          const float dampings[]) {
    CGrCloud * ptr = GrCloudFromHandle(cloud);
    ptr->m_obstacles.SetCount(count);
    for (unsigned i = 0; i < count; ++i)
        ptr->m_obstacles[i] = { planes[i], types[i], dampings[i] };
}

void GrCloudSetQuadGeometry (HGrCloud cloud, unsigned cellsAcross, unsigned cellsDown, unsigned firstFrame,
                             unsigned frameCount, float framesPerSecond) {
    CGrCloud * ptr = GrCloudFromHandle(cloud);
    ASSERT(cellsAcross && cellsDown);
    if (!ptr->m_flipbook)
        ptr->m_flipbook = new GrCloudFlipbook;
    GrCloudFlipbook * book = ptr->m_flipbook;
    ptr->m_flags |= GR_CLOUD_QUAD_GEOMETRY;
    book->across          = cellsAcross;
    book->down            = cellsDown;
    book->firstFrame      = firstFrame;
    book->frameCount      = frameCount;
    book->framesPerSecond = framesPerSecond;
    book->texCoords.SetCount(4 * frameCount);
    for (unsigned f = 0; f < frameCount; ++f) {
        unsigned frame = firstFrame + f;
        float    u0    = (float) (frame % cellsAcross) / (float) cellsAcross;
        float    v0    = (float) (frame / cellsAcross) / (float) cellsDown;
        float    u1    = u0 + 1 / (float) cellsAcross;
        float    v1    = v0 + 1 / (float) cellsDown;
        book->texCoords[4 * f + 0] = { u0, v0 };
        book->texCoords[4 * f + 1] = { u1, v0 };
        book->texCoords[4 * f + 2] = { u1, v1 };
        book->texCoords[4 * f + 3] = { u0, v1 };
    }
}

bool GrCloudAdvance (HGrCloud cloud, float seconds, const MathVec3 *, unsigned emitterCount,
                     const unsigned enabled[]) {
    CGrCloud * ptr   = GrCloudFromHandle(cloud);
    ptr->m_advanced  = 1;
    if (seconds == 0)
        return ptr->m_particleArray.Count() != 0;
    MathVec3 boxMin, boxMax;
    FxBoxEmpty(&boxMin, &boxMax);
    ptr->StepParticles(seconds, 0, &boxMin, &boxMax);
    for (unsigned e = std::min(emitterCount, ptr->m_emitters.Count()); e-- > 0;) {
        if (enabled[e])
            ptr->Emit(&ptr->m_emitters[e], seconds, &boxMin, &boxMax);
    }
    float widen = 1.5f * ptr->m_scale;
    if (fabsf(boxMin.x) < 1e6f && fabsf(boxMin.y) < 1e6f && fabsf(boxMin.z) < 1e6f && fabsf(boxMax.x) < 1e6f &&
        fabsf(boxMax.y) < 1e6f && fabsf(boxMax.z) < 1e6f)
        GrGeometrySetBounds(ptr, FxSub(boxMin, { widen, widen, widen }), FxAdd(boxMax, { widen, widen, widen }));
    else
        GrGeometryClearBounds(ptr);
    return ptr->m_particleArray.Count() != 0;
}

float GrCloudRemoveEmitters (HGrCloud cloud) {
    CGrCloud * ptr = GrCloudFromHandle(cloud);
    for (GrCloudEmitter & emitter : ptr->m_emitters) {
        if (emitter.m_model)
            emitter.m_model->Release();
    }
    ptr->m_emitters.Destroy();
    float longest = 0;
    for (const GrCloudParticle & p : ptr->m_particleArray)
        longest = std::max(longest, p.lifetime - p.age);
    return longest;
}
