#pragma once
// The effect objects and what they share: vector arithmetic, ranges stored as
// {min, span}, random vectors and sampled colour ramps.

#include "engine/gr/grfx.h"
#include "engine/gr/grmodellocal.h"

// An assertion reported with the name callers know the condition by.
#define GR_FX_ASSERT(expr, text) ((expr) ? (void) 0 : ErrorAssert(text, __FILE__, __LINE__))

inline MathVec3 FxAdd (const MathVec3 & a, const MathVec3 & b) { return { a.x + b.x, a.y + b.y, a.z + b.z }; }
inline MathVec3 FxSub (const MathVec3 & a, const MathVec3 & b) { return { a.x - b.x, a.y - b.y, a.z - b.z }; }
inline MathVec3 FxScale (const MathVec3 & a, float s) { return { a.x * s, a.y * s, a.z * s }; }
inline float    FxDot (const MathVec3 & a, const MathVec3 & b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline MathVec3 FxCross (const MathVec3 & a, const MathVec3 & b) {
    return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
}
inline MathVec3 FxTranslation (const GrMatrix & m) { return { m.m[0][3], m.m[1][3], m.m[2][3] }; }
inline MathVec3 FxRow (const GrMatrix & m, unsigned row) { return { m.m[row][0], m.m[row][1], m.m[row][2] }; }
// The rotation part's transpose times the vector.
inline MathVec3 FxRotateInverse (const GrMatrix & m, const MathVec3 & v) {
    return FxAdd(FxAdd(FxScale(FxRow(m, 0), v.x), FxScale(FxRow(m, 1), v.y)), FxScale(FxRow(m, 2), v.z));
}

// Box corners that any point replaces.
void FxBoxEmpty (MathVec3 * min, MathVec3 * max);
void FxBoxAdd (MathVec3 * min, MathVec3 * max, const MathVec3 & point);

// {min, span}: a value is min when span is 0, else min + r x span / 32767.
struct GrFxRange {
    float min;
    float span;
};
GrFxRange GrFxRangeMake (const GrRange & range);
float     GrFxRangeValue (const GrFxRange & range);
bool      GrFxRangeIsZero (const GrFxRange & range);
// With min 0 a point inside the ball of radius span, else a random direction
// times a value of the range.
MathVec3  GrFxRandomVector (const GrFxRange & range);
// Negated when it points away from the normal.
MathVec3  GrFxTurnTo (const MathVec3 & vector, const MathVec3 & normal);
// ARGB channels halved, for the half-colour draw flag.
inline uint32_t GrFxHalfColor (uint32_t color) { return (color >> 1) & 0x7F7F7F7F; }

// Samples keys over count entries of ages j / rate: each entry between the
// keys around its age, channels rounded.
void GrFxSampleColors (TArray<uint32_t> * table, unsigned count, float rate, unsigned keyCount,
                       const float keyTimes[], const uint32_t keyColors[]);
void GrFxSampleScales (TArray<float> * table, unsigned count, float rate, unsigned keyCount, const float keyTimes[],
                       const float keyScales[]);

// The handle's dynamic geometry, asserted to be one.
GrGeometry * GrFxFromHandle (const void * handle);

// ---------------------------------------------------------------------------
// Particle clouds
// ---------------------------------------------------------------------------

struct GrCloudEmitter {
    unsigned             shape;
    float                m_time;
    float                period;
    GrFxRange            size;
    MathVec3             m_baseVelocity;
    GrFxRange            inherit;
    GrFxRange            radial;
    GrFxRange            random;
    GrFxRange            particleMass;
    MathVec3             m_prevPosition;
    MathVec3             m_prevVelocity;
    CGrModel *           m_model;
    unsigned             m_submodelCount;  // submodels 0 .. count - 1 emit
    GrMatrix             m_transform;
};

struct GrCloudParticle {
    MathVec3 position;
    MathVec3 velocity;
    MathVec3 acceleration;
    float    inverseMass;
    float    age;
    float    lifetime;
    unsigned variation;
};

struct GrCloudObstacle {
    MathPlane plane;
    unsigned  type;
    float     damping;
};

struct GrCloudFlipbook {
    unsigned         across;
    unsigned         down;
    unsigned         firstFrame;
    unsigned         frameCount;
    float            framesPerSecond;
    TArray<MathVec2> texCoords { 16 };  // four corners per frame
};

class CGrCloud final : public GrGeometry {
public:
    CGrCloud (unsigned matrixIndex);
    ~CGrCloud () override;

    uint32_t GetFvf () const override { return GR_FX_VERTEX_FVF; }
    void     OutputVertices (unsigned vertexCount, void * vertices, uint32_t vertexFvf, unsigned indexCount,
                             uint16_t * indices, const GrMatrix * groupMatrices, const GrViewProjection * view,
                             bool * transformed, unsigned drawFlags) override;
    unsigned GetIndexCount () const override;
    unsigned GetVertexCount () const override;

    void StepParticles (float t, unsigned first, MathVec3 * boxMin, MathVec3 * boxMax);
    void Emit (GrCloudEmitter * emitter, float t, MathVec3 * boxMin, MathVec3 * boxMax);
    float MaxLifetime () const { return particleLifetime.min + particleLifetime.span; }

    unsigned                 m_advanced = 0;
    MathVec3                 m_force = {};
    MathVec3                 m_acceleration = {};
    float                    m_drag = 0;
    GrFxRange                particleLifetime = {};
    float                    m_rebirthProbability = 0;
    CGrCloud *               rebirthCloudPtr = nullptr;
    unsigned                 m_flags = 0;
    GrCloudFlipbook *        m_flipbook = nullptr;
    TArray<GrCloudEmitter>   m_emitters { 1 };
    TArray<GrCloudParticle>  m_particleArray { 4 };
    TArray<GrCloudObstacle>  m_obstacles { 4 };
    TArray<uint32_t>         m_colorTable { 16 };
    TArray<float>            m_scaleTable { 16 };
    float                    m_scale = 0;
    float                    m_rampRate = 0;
    TArray<uint8_t>          m_modelVertices { 256 };  // emission scratch, kept
};

CGrCloud * GrCloudFromHandle (HGrCloud cloud);

// ---------------------------------------------------------------------------
// Cloth
// ---------------------------------------------------------------------------

struct GrClothConstraint {
    uint32_t index[2];
    float    restLength;
};

struct GrClothCollider {
    uint32_t type;
    uint32_t group;
    MathVec3 point;
    MathVec3 axis;
    float    size;
};

struct GrClothLodVertex {
    float    weight[3];
    uint16_t index[3];
};

// The latest positions are m_pos[m_latest], the previous ones the other.
struct GrClothParticleSet {
    TArray<MathVec3>          m_pos[2];
    unsigned                  m_latest = 0;
    unsigned                  m_count = 0;
    TArray<GrClothConstraint> m_constraints { 21 };
    TArray<MathVec3>          m_lockedRest { 21 };
    TArray<MathVec3>          m_lockedWorld { 21 };

    MathVec3 * Positions () { return m_pos[m_latest].Ptr(); }
    MathVec3 * PrevPositions () { return m_pos[m_latest ^ 1].Ptr(); }
    unsigned   GetPositionCount () const { return m_count; }
};

class CGrCloth final : public GrGeometry {
public:
    CGrCloth (unsigned groupCount, const uint32_t * groupTransformCounts, unsigned matrixCount,
              const uint32_t * matrixIndices);

    uint32_t GetTag () const override { return m_modelTag; }
    uint32_t GetFvf () const override { return m_fvf; }
    void     OutputVertices (unsigned vertexCount, void * vertices, uint32_t vertexFvf, unsigned indexCount,
                             uint16_t * indices, const GrMatrix * groupMatrices, const GrViewProjection * view,
                             bool * transformed, unsigned drawFlags) override;
    unsigned GetIndexCount () const override;
    unsigned GetVertexCount () const override;

    void BuildLevel (unsigned level, unsigned count, unsigned stride, const void * positions, unsigned indexCount,
                     const uint16_t * indices);
    void Simulate (float t, unsigned iterations, CGrModel * model, unsigned submodel, MathVec3 a, float mass);
    void SetLod (unsigned level);
    void ScaleRestLengths (float factor);
    void ComputeNormals ();

    GrClothParticleSet m_cps[2];
    uint32_t           m_modelTag = 0;
    unsigned           m_doubleSided = 0;
    unsigned           m_reset = 1;
    unsigned           m_flags = 0;
    uint32_t           m_fvf = 0;
    TArray<uint16_t>   m_ib[2] = { TArray<uint16_t>(128), TArray<uint16_t>(128) };
    GrMatrix           m_frame;
    GrMatrix           m_framePrev;
    float              m_frameScale = 1;
    unsigned           m_lodLevel = 0;
    float              m_stepTimeLeft = 0;
    TArray<MathVec3>   m_normals { 21 };
    TArray<MathVec3>   m_normalsPrev { 21 };
    unsigned           m_numLockedVerts = 0;
    unsigned           m_numLodLevels = 1;
    TArray<GrClothCollider>  m_colliders { 7 };
    unsigned           m_vertexSize = 0;
    TArray<MathVec2>   m_texCoords { 64 };
    unsigned           m_texSetCount = 0;
    TArray<GrClothLodVertex> m_lodRebuild { 12 };
    unsigned           m_lodVertexCount[2] = {};
    TArray<uint32_t>   m_vertGroups { 64 };
    TArray<MathVec3>   m_restPositions { 64 };
    TArray<float>      m_softLock { 64 };
};

CGrCloth * GrClothFromHandle (HGrCloth cloth);
// The fixed step, 1/30 s.
constexpr float GR_CLOTH_STEP = 1.0f / 30;

// ---------------------------------------------------------------------------
// Lightning bolts
// ---------------------------------------------------------------------------

struct GrLightningSource {
    MathVec3  position;
    unsigned  shape;
    GrFxRange radius;
    float     phase;
    float     period;
    uint32_t  targetMask;
};

struct GrLightningTarget {
    MathVec3  position;
    unsigned  shape;
    GrFxRange radius;
};

struct GrLightningBolt {
    MathVec3   start;
    MathVec3   end;
    float      age;
    float      lifetime;
    MathVec2 * offsets;  // numSegments + 2, owned
    float      texPhase;
    unsigned   source;
    unsigned   target;
};

struct GrLightningParams {
    float    lifetime[2];
    unsigned flags;
    float    flickerRate;
    unsigned numSegments;
    float    scrollRate;
    float    texLength;
    float    halfWidth;
    float    jitter;
};

class CGrLightning final : public GrGeometry {
public:
    explicit CGrLightning (unsigned matrixIndex);
    ~CGrLightning () override;

    uint32_t GetFvf () const override { return GR_FX_VERTEX_FVF; }
    void     OutputVertices (unsigned vertexCount, void * vertices, uint32_t vertexFvf, unsigned indexCount,
                             uint16_t * indices, const GrMatrix * groupMatrices, const GrViewProjection * view,
                             bool * transformed, unsigned drawFlags) override;
    unsigned GetIndexCount () const override { return m_bolts.Count() * m_params.numSegments * 6; }
    unsigned GetVertexCount () const override { return m_bolts.Count() * (m_params.numSegments + 1) * 2; }

    void Shape (GrLightningBolt * bolt);
    void Spawn (unsigned source, uint32_t targetMask);

    TArray<GrLightningBolt>   m_bolts { 5 };
    TArray<uint32_t>          m_colorTable { 16 };
    uint32_t                  m_targetBits = 0;
    float                     m_flickerTime = 0;
    TArray<MathVec2 *>        m_freeBuffers { 64 };
    GrLightningParams         m_params = {};
    float                     m_colorRate = 0;
    TArray<GrLightningSource> m_sources { 7 };
    TArray<GrLightningTarget> m_targets { 10 };
    float                     m_flickerOffset = 0;
};

CGrLightning * GrLightningFromHandle (HGrLightning lightning);

// ---------------------------------------------------------------------------
// Streaks
// ---------------------------------------------------------------------------

struct GrStreakSegment {
    MathVec3 edge[2];
    MathVec3 velocity[2];
    float    life;
    float    texPos;
};

struct GrStreakEmitter {
    uint32_t          color = 0xFFFFFFFF;
    float             m_time = 0;
    float             dropPeriod = 0;
    unsigned          m_reset = 1;
    unsigned          flags = 0;
    MathVec3          m_prevPrev[2] = {};
    MathVec3          m_prev[2] = {};
    float             lifeTime = 0;
    MathVec3          m_boxMax = {};
    MathVec3          m_boxMin = {};
    unsigned          m_capacity = 0;
    unsigned          m_live = 0;
    GrStreakSegment * m_ring = nullptr;
    unsigned          m_oldest = 0;
    float             m_texScale = 0;
    float             m_texAccum = 0;

    GrStreakSegment & At (unsigned i) { return m_ring[(m_oldest + i) % m_capacity]; }
    void              Update (float t, const MathVec3 p[2], const MathVec3 v[2]);
    void              Append (const GrStreakSegment & segment);
};

class CGrStreak final : public GrGeometry {
public:
    explicit CGrStreak (unsigned matrixIndex) : GrGeometry(matrixIndex) {}
    ~CGrStreak () override;

    uint32_t GetFvf () const override { return GR_FX_VERTEX_FVF; }
    void     OutputVertices (unsigned vertexCount, void * vertices, uint32_t vertexFvf, unsigned indexCount,
                             uint16_t * indices, const GrMatrix * groupMatrices, const GrViewProjection * view,
                             bool * transformed, unsigned drawFlags) override;
    unsigned GetIndexCount () const override;
    unsigned GetVertexCount () const override { return 2 * m_totalSegments; }

    TArray<GrStreakEmitter *> m_emitters { 64 };
    unsigned                  m_totalSegments = 0;
};

CGrStreak * GrStreakFromHandle (HGrStreak streak);
