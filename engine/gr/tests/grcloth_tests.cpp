#include "engine/gr/grfxlocal.h"
#include "engine/gr/tests/grgeotest.h"
#include "engine/gr/tests/grmodeltest.h"

#include <array>
#include <vector>

namespace {

// A square of side 1 hanging down from two locked corners at z = 0:
//   0 (0,0,0)   1 (1,0,0)   locked
//   2 (0,0,-1)  3 (1,0,-1)
struct ClothVertex {
    MathVec3 position;
    float    uv[2];
};
const ClothVertex CLOTH_SQUARE[4] = {
    { { 0, 0, 0 }, { 0, 0 } }, { { 1, 0, 0 }, { 1, 0 } }, { { 0, 0, -1 }, { 0, 1 } }, { { 1, 0, -1 }, { 1, 1 } },
};
const uint16_t CLOTH_TRIANGLES[6]  = { 0, 2, 1, 1, 2, 3 };
const uint16_t CLOTH_PAIRS[4][2]   = { { 2, 3 }, { 0, 2 }, { 1, 3 }, { 0, 1 } };
const float    CLOTH_LENGTHS[4]    = { 1, 1, 1, 1 };

// Position, normal, one texture set.
struct ClothOut {
    MathVec3 position;
    MathVec3 normal;
    float    uv[2];
};

class GrCloth : public modeltest::GrModelTest {
protected:
    void SetUp () override {
        modeltest::GrModelTest::SetUp();
        GrMatrixIdentity(&m_identity);
    }
    void TearDown () override {
        GrClothEnable(true);
        for (HGrCloth cloth : m_cloths)
            HandleClose(cloth);
        modeltest::GrModelTest::TearDown();
    }
    // The cloth as the only submodel of a model, at the world translation.
    HGrCloth Cloth (unsigned flags = 0, unsigned vertexCount = 4, const ClothVertex * vertices = CLOTH_SQUARE) {
        HGrCloth cloth = GrClothCreate(1, vertexCount, vertices, 6, CLOTH_TRIANGLES, 2, nullptr, 1, nullptr, 1,
                                       nullptr, flags);
        m_cloths.push_back(cloth);
        GrClothSetConstraints(cloth, 0, 4, CLOTH_PAIRS, CLOTH_LENGTHS);
        HGrGeometry geometry = (HGrGeometry) cloth;
        HGrMaterial material = Material(1);
        m_model              = GrModelCreate(1, &geometry, &material, nullptr, nullptr);
        m_models.push_back(m_model);
        Place({ 0, 0, 0 });
        return cloth;
    }
    void Place (MathVec3 at, float scale = 1) {
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
        GrTransformTranslate(GR_TRANSFORM_WORLD, at);
        GrTransformScale(GR_TRANSFORM_WORLD, scale);
        GrModelSetWorldTransform(m_model, 0);
    }
    void Step (HGrCloth cloth, float t, unsigned iterations = 4, MathVec3 gravity = { 0, 0, 0 }) {
        GrClothSimulate(cloth, t, iterations, m_model, 0, &gravity, 1);
    }
    // As the back end asks, with the model's group matrices.
    std::vector<ClothOut> Output (HGrCloth cloth, std::vector<uint16_t> * indices = nullptr) {
        CGrCloth *       ptr = GrClothFromHandle(cloth);
        unsigned         count;
        const GrMatrix * groups;
        GrModelGetSubmodelTransforms(GrModelFromHandle(m_model), 0, &count, &groups);
        EXPECT_EQ(0x105u, ptr->GetFvf());
        std::vector<ClothOut> out(ptr->GetVertexCount());
        std::vector<uint16_t> ib(ptr->GetIndexCount());
        bool                  transformed = false;
        ptr->OutputVertices((unsigned) out.size(), out.data(), ptr->GetFvf(), (unsigned) ib.size(), ib.data(), groups,
                            nullptr, &transformed, 0);
        EXPECT_TRUE(transformed);
        if (indices)
            *indices = ib;
        return out;
    }
    static const MathVec3 & Particle (HGrCloth cloth, unsigned i) {
        CGrCloth * ptr = GrClothFromHandle(cloth);
        return ptr->m_cps[ptr->m_lodLevel].Positions()[i];
    }

    GrMatrix              m_identity;
    HGrModel              m_model = nullptr;
    std::vector<HGrCloth> m_cloths;
};

TEST_F(GrCloth, StepsComeAtThirtyAHertzOneAtMostPerUpdate) {
    struct Update {
        float t;
        bool  steps;
        float timerAfter;
    };
    const Update updates[] = {
        { 0, true, 1.0f / 30 },        // the first update steps even with no time
        { 0, false, 1.0f / 30 },
        { 0.0333f, false, 0.0000333f },
        { 0.02f, true, 0.0133667f },
        { 0.02f, true, 0.0267f },
        { 1, true, 0 },                // time beyond one step is dropped
    };
    HGrCloth   cloth = Cloth();
    CGrCloth * ptr   = GrClothFromHandle(cloth);
    for (const Update & update : updates) {
        unsigned latest = ptr->m_cps[0].m_latest;
        Step(cloth, update.t);
        EXPECT_EQ(update.steps, latest != ptr->m_cps[0].m_latest) << update.t;
        if (update.timerAfter >= 0) {
            EXPECT_NEAR(update.timerAfter, ptr->m_stepTimeLeft, 1e-5f) << update.t;
        }
    }

    // From creation: three updates of 0.02 s step, step and rest.
    HGrCloth   fresh   = Cloth();
    CGrCloth * freshPtr = GrClothFromHandle(fresh);
    const float timers[3] = { 0.0133333f, 0.0266667f, 0.0066667f };
    const bool  stepped[3] = { true, true, false };
    for (unsigned i = 0; i < 3; ++i) {
        unsigned latest = freshPtr->m_cps[0].m_latest;
        Step(fresh, 0.02f);
        EXPECT_EQ(stepped[i], latest != freshPtr->m_cps[0].m_latest) << i;
        EXPECT_NEAR(timers[i], freshPtr->m_stepTimeLeft, 1e-5f) << i;
    }
}

TEST_F(GrCloth, ADisabledClothNeitherStepsNorDraws) {
    HGrCloth   cloth = Cloth();
    CGrCloth * ptr   = GrClothFromHandle(cloth);
    Step(cloth, 0);
    EXPECT_EQ(4u, ptr->GetVertexCount());
    EXPECT_EQ(6u, ptr->GetIndexCount());
    GrClothEnable(false);
    EXPECT_EQ(0u, ptr->GetVertexCount());
    EXPECT_EQ(0u, ptr->GetIndexCount());
    MathVec3 before = Particle(cloth, 3);
    float    timer  = ptr->m_stepTimeLeft;
    Step(cloth, 1, 4, { 0, 0, -100 });
    EXPECT_EQ(timer, ptr->m_stepTimeLeft);
    ExpectVecNear(before, Particle(cloth, 3), 0);
    GrClothEnable(true);
    EXPECT_EQ(4u, ptr->GetVertexCount());
}

// After a step at rest, the model moves along +x and the cloth steps again.
TEST_F(GrCloth, AMoveOfMoreThanFortyUnitsCarriesTheClothRigidly) {
    struct Case {
        float move;
        bool  rigid;
    };
    const Case cases[] = { { 40.5f, true }, { 40, false }, { 10, false } };
    for (const Case & c : cases) {
        HGrCloth cloth = Cloth();
        Step(cloth, 0);
        Place({ c.move, 0, 0 });
        Step(cloth, 1);
        MathVec3 hanging = Particle(cloth, 2);
        if (c.rigid) {
            ExpectVecNear({ c.move, 0, -1 }, hanging, 1e-2f);
            CGrCloth * ptr = GrClothFromHandle(cloth);
            ExpectVecNear(hanging, ptr->m_cps[0].PrevPositions()[2], 0);
        } else {
            // The locked corner jumped; the hanging one swings behind it.
            EXPECT_LT(hanging.x, c.move - 1) << c.move;
        }
    }
}

TEST_F(GrCloth, ScalingTheModelScalesTheRestLengthsOnce) {
    HGrCloth   cloth = Cloth();
    CGrCloth * ptr   = GrClothFromHandle(cloth);
    Step(cloth, 0);
    // The frame's scale comes from the table square root: within 1%.
    const float scales[]  = { 2, 2, 1 };
    const float lengths[] = { 2, 2, 1 };
    float       previous  = 0;
    for (unsigned i = 0; i < 3; ++i) {
        Place({ 0, 0, 0 }, scales[i]);
        Step(cloth, 1);
        for (const GrClothConstraint & c : ptr->m_cps[0].m_constraints)
            EXPECT_NEAR(lengths[i], c.restLength, 0.01f * lengths[i]) << i;
        if (i == 1) {
            EXPECT_EQ(previous, ptr->m_cps[0].m_constraints[0].restLength) << "an unchanged scale changes nothing";
        }
        previous = ptr->m_cps[0].m_constraints[0].restLength;
    }
}

// One free particle at (0.5, 0, -1) against colliders at the origin.
TEST_F(GrCloth, CollidersPushParticlesOut) {
    struct Case {
        const char * name;
        unsigned     type;
        MathVec3     axis;
        float        size;
        MathVec3     expected;
    };
    const Case cases[] = {
        { "cylinder behind its start", GR_CLOTH_COLLIDER_CYLINDER, { 0, 0, 1 }, 2, { 0.5f, 0, -1 } },
        // One pass of the first-order push: 0.5 x 2 / ((0.25 + 4) / 4).
        { "cylinder along it", GR_CLOTH_COLLIDER_CYLINDER, { 0, 0, -1 }, 2, { 0.9411765f, 0, -1 } },
        { "plane in front", GR_CLOTH_COLLIDER_PLANE, { 0, 0, 1 }, 0, { 0.5f, 0, 0 } },
        { "plane behind", GR_CLOTH_COLLIDER_PLANE, { 0, 0, -1 }, 0, { 0.5f, 0, -1 } },
        { "sphere out of reach", GR_CLOTH_COLLIDER_SPHERE, { 0, 0, 1 }, 0.5f, { 0.5f, 0, -1 } },
        { "sphere", GR_CLOTH_COLLIDER_SPHERE, { 0, 0, 1 }, 2, { 0.5f * 2 / 1.3125f, 0, -2 / 1.3125f } },
    };
    const ClothVertex free[4] = {
        { { 0, 0, 10 }, { 0, 0 } }, { { 1, 0, 10 }, { 0, 0 } }, { { 0.5f, 0, -1 }, { 0, 0 } }, { { 9, 0, 9 }, { 0, 0 } },
    };
    for (const Case & c : cases) {
        HGrCloth cloth = Cloth(0, 4, free);
        GrClothSetConstraints(cloth, 0, 0, nullptr, nullptr);
        GrClothAddCollider(cloth, c.type, 0, { 0, 0, 0 }, c.axis, c.size);
        Step(cloth, 0, 1);
        MathVec3 p = Particle(cloth, 2);
        // The axis is normalised by the table inverse square root.
        ExpectVecNear(c.expected, p, 0.01f, c.name);
    }
    HGrCloth cloth = Cloth(0, 4, free);
    GrClothAddCollider(cloth, 7, 0, { 0, 0, 0 }, { 0, 0, 1 }, 1);
    EXPECT_ASSERT(Step(cloth, 0, 1), "No valid case for switch variable 'curr->type'");
}

TEST_F(GrCloth, DoubleSidedClothDrawsABackCopyWithNegatedNormals) {
    HGrCloth cloth = Cloth(GR_CLOTH_DOUBLE_SIDED | GR_CLOTH_NORMALIZE_NORMALS);
    Step(cloth, 0);
    Step(cloth, 1);
    std::vector<uint16_t> indices;
    std::vector<ClothOut> out = Output(cloth, &indices);
    ASSERT_EQ(8u, out.size());
    ASSERT_EQ(12u, indices.size());
    const uint16_t back[6] = { 5, 6, 4, 7, 6, 5 };
    for (unsigned k = 0; k < 6; ++k)
        EXPECT_EQ(back[k], indices[6 + k]);
    for (unsigned i = 0; i < 4; ++i) {
        ExpectVecNear(out[i].position, out[4 + i].position, 0);
        ExpectVecNear(FxScale(out[i].normal, -1), out[4 + i].normal, 0);
        // The square faces -y; the estimate normalises to within a few percent.
        EXPECT_NEAR(-1, out[i].normal.y, 0.05f) << i;
    }
}

// The model moves by 5; the unlocked vertices lag in the simulation.
TEST_F(GrCloth, SoftLockWeightsBlendTheSimulationWithTheAnimation) {
    const float weights[] = { 0, 1 };
    const uint32_t groups[4] = { 0, 0, 0, 0 };
    HGrCloth cloth = GrClothCreate(1, 4, CLOTH_SQUARE, 6, CLOTH_TRIANGLES, 2, groups, 1, nullptr, 1, nullptr,
                                   GR_CLOTH_SOFT_LOCK);
    m_cloths.push_back(cloth);
    GrClothSetConstraints(cloth, 0, 4, CLOTH_PAIRS, CLOTH_LENGTHS);
    HGrGeometry geometry = (HGrGeometry) cloth;
    HGrMaterial material = Material(1);
    m_model              = GrModelCreate(1, &geometry, &material, nullptr, nullptr);
    m_models.push_back(m_model);
    Place({ 0, 0, 0 });
    GrClothSetSoftLockWeights(cloth, 2, weights);
    Step(cloth, 0);
    Place({ 5, 0, 0 });
    Step(cloth, 1);
    std::vector<ClothOut> out = Output(cloth);
    ExpectVecNear({ 6, 0, -1 }, out[3].position, 1e-5f, "weight 1 follows the animation");
    EXPECT_LT(out[2].position.x, 4.5f) << "weight 0 follows the simulation";
    EXPECT_ASSERT(GrClothSetSoftLockWeights(cloth, 3, weights), "count == m_cps[0].GetPositionCount() - m_numLockedVerts");
}

// Level 1 keeps the locked corners and one hanging one; particle 3 is
// rebuilt from the coarse ones.
TEST_F(GrCloth, ReturningToTheFineLevelRebuildsTheExtraParticlesAtRest) {
    HGrCloth   cloth = Cloth();
    CGrCloth * ptr   = GrClothFromHandle(cloth);
    const uint16_t coarse[3]     = { 0, 2, 1 };
    const float    weights[1][3] = { { -1, 1, 1 } };
    const uint16_t sources[1][3] = { { 0, 1, 2 } };
    GrClothSetCoarseLod(cloth, 3, 3, coarse, weights, sources);
    EXPECT_ASSERT(GrClothSetCoarseLod(cloth, 3, 3, coarse, weights, sources), "m_numLodLevels == 1");
    Step(cloth, 0);
    GrClothSetLod(cloth, 5);
    EXPECT_EQ(1u, ptr->m_lodLevel) << "clamped to the last level";
    EXPECT_EQ(3u, ptr->GetVertexCount());
    EXPECT_EQ(0.0f, ptr->m_stepTimeLeft);
    Step(cloth, 0);
    Place({ 0, 2, 0 });
    Step(cloth, 0.04f);
    GrClothSetLod(cloth, 0);
    MathVec3 expected = FxAdd(FxSub(Particle(cloth, 1), Particle(cloth, 0)), Particle(cloth, 2));
    ExpectVecNear(expected, Particle(cloth, 3), 1e-5f);
    ExpectVecNear(expected, ptr->m_cps[0].PrevPositions()[3], 1e-5f);
    EXPECT_EQ(4u, ptr->GetVertexCount());
    EXPECT_EQ(4u, ptr->m_normals.Count());
}

TEST_F(GrCloth, MisuseIsAnAssertion) {
    HGrCloth cloth = Cloth();
    const uint16_t bad[1][2] = { { 0, 4 } };
    const float    length    = 1;
    EXPECT_ASSERT(GrClothSetConstraints(cloth, 0, 1, bad, &length), "curr->index[1] < m_count");
    CGrCloth * ptr = GrClothFromHandle(cloth);
    ClothOut   out[4];
    uint16_t   ib[6];
    bool       transformed;
    EXPECT_ASSERT(ptr->OutputVertices(4, out, 0x102, 6, ib, &m_identity, nullptr, &transformed, 0),
                  "vertexFvf == m_fvf");
    EXPECT_ASSERT(ptr->OutputVertices(4, out, 0x105, 3, ib, &m_identity, nullptr, &transformed, 0),
                  "indexCount == m_ib[m_lodLevel].Count()");
}

TEST_F(GrCloth, AFixedSceneGivesTheGoldenOutput) {
    // A 4 x 4 sheet locked along its top row, falling against a sphere while
    // the model drifts; constraints along rows, columns and diagonals.
    std::vector<ClothVertex> sheet;
    for (unsigned y = 0; y < 4; ++y) {
        for (unsigned x = 0; x < 4; ++x)
            sheet.push_back({ { (float) x, 0, -(float) y }, { (float) x / 3, (float) y / 3 } });
    }
    std::vector<uint16_t>    triangles;
    std::vector<std::array<uint16_t, 2>> pairs;
    std::vector<float>       lengths;
    for (uint16_t y = 0; y < 4; ++y) {
        for (uint16_t x = 0; x < 4; ++x) {
            uint16_t i = (uint16_t) (4 * y + x);
            if (x < 3) {
                pairs.push_back({ i, (uint16_t) (i + 1) });
                lengths.push_back(1);
            }
            if (y < 3) {
                pairs.push_back({ i, (uint16_t) (i + 4) });
                lengths.push_back(1);
            }
            if (x < 3 && y < 3) {
                pairs.push_back({ (uint16_t) (i + 5), i });
                lengths.push_back(1.4142135f);
                const uint16_t quad[6] = { i, (uint16_t) (i + 4), (uint16_t) (i + 1), (uint16_t) (i + 1),
                                           (uint16_t) (i + 4), (uint16_t) (i + 5) };
                triangles.insert(triangles.end(), quad, quad + 6);
            }
        }
    }
    HGrCloth cloth = GrClothCreate(1, 16, sheet.data(), (unsigned) triangles.size(), triangles.data(), 4, nullptr, 1,
                                   nullptr, 1, nullptr, GR_CLOTH_NORMALIZE_NORMALS);
    m_cloths.push_back(cloth);
    GrClothSetConstraints(cloth, 0, (unsigned) pairs.size(), (const uint16_t (*)[2]) pairs.data(), lengths.data());
    EXPECT_EQ(0u, GrClothFromHandle(cloth)->m_cps[0].m_constraints[0].index[0]);
    EXPECT_EQ(4u, GrClothFromHandle(cloth)->m_cps[0].m_constraints[1].index[1]) << "sorted by both indices";
    EXPECT_EQ(1u, GrClothFromHandle(cloth)->m_cps[0].m_constraints[2].index[0]);
    GrClothAddCollider(cloth, GR_CLOTH_COLLIDER_SPHERE, 0, { 1.5f, 0.5f, -2 }, { 0, 0, 1 }, 1);
    HGrGeometry geometry = (HGrGeometry) cloth;
    HGrMaterial material = Material(1);
    m_model              = GrModelCreate(1, &geometry, &material, nullptr, nullptr);
    m_models.push_back(m_model);
    for (unsigned frame = 0; frame < 30; ++frame) {
        Place({ 0.05f * (float) frame, 0, 0 });
        Step(cloth, 0.025f, 6, { 0, 0.5f, -9.8f });
    }
    std::vector<uint16_t> indices;
    std::vector<ClothOut> out = Output(cloth, &indices);
    ASSERT_EQ(16u, out.size());
    uint32_t hash = 2166136261u;
    for (uint8_t byte : std::vector<uint8_t>((const uint8_t *) out.data(), (const uint8_t *) (out.data() + 16)))
        hash = (hash ^ byte) * 16777619u;
    for (uint16_t index : indices)
        hash = (hash ^ index) * 16777619u;
    EXPECT_EQ(0xFCFF4E5Du, hash);
}

} // namespace
