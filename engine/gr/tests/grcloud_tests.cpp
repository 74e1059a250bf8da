#include "engine/gr/tests/grfxtest.h"

namespace {

constexpr GrRange CLOUD_ZERO = { 0, 0 };
constexpr GrRange CLOUD_ONE  = { 1, 1 };

class GrCloud : public GrFxTest {
protected:
    HGrCloud Cloud (float lifetime = 100, unsigned flags = 0, MathVec3 acceleration = { 0, 0, 0 }) {
        return Keep(GrCloudCreate(0, 1, { 0, 0, 0 }, acceleration, 0, { lifetime, lifetime }, 0, nullptr, flags));
    }
    unsigned Emitter (HGrCloud cloud, float period, MathVec3 velocity = { 0, 0, 0 }) {
        return GrCloudAddEmitter(cloud, GR_CLOUD_SHAPE_DISK, period, CLOUD_ZERO, velocity, CLOUD_ZERO, CLOUD_ZERO,
                                 CLOUD_ZERO, CLOUD_ONE);
    }
    // One particle at the position with the velocity.
    void Place (HGrCloud cloud, MathVec3 position, MathVec3 velocity) {
        GrCloudParticle p = {};
        p.position        = position;
        p.velocity        = velocity;
        p.lifetime        = 100;
        GrCloudFromHandle(cloud)->m_particleArray.Add(p);
    }
};

TEST_F(GrCloud, AnAdvanceOfNothingOnlyMarksTheCloudAdvanced) {
    HGrCloud   cloud   = Cloud();
    CGrCloud * ptr     = GrCloudFromHandle(cloud);
    unsigned   enabled = 1;
    Emitter(cloud, 0.01f);
    Place(cloud, { 1, 2, 3 }, { 1, 0, 0 });
    EXPECT_TRUE(GrCloudAdvance(cloud, 0, nullptr, 1, &enabled));
    EXPECT_EQ(1u, ptr->m_advanced);
    ASSERT_EQ(1u, ptr->m_particleArray.Count());
    EXPECT_EQ(1.0f, ptr->m_particleArray[0].position.x);
    EXPECT_EQ(0.01f, ptr->m_emitters[0].m_time);
}

// Emitter from the origin (at rest) to x = 1: the path is x = 2u^2 - u^3.
TEST_F(GrCloud, ParticlesAreBornAlongTheStepAndAgedForTheirRest) {
    HGrCloud   cloud   = Cloud();
    CGrCloud * ptr     = GrCloudFromHandle(cloud);
    unsigned   enabled = 1;
    Emitter(cloud, 0.1f);
    GrCloudSetEmitterTransform(cloud, 0);
    GrCloudAdvance(cloud, 0, nullptr, 1, &enabled);
    GrTransformTranslate(GR_TRANSFORM_WORLD, { 1, 0, 0 });
    GrCloudSetEmitterTransform(cloud, 0);
    EXPECT_TRUE(GrCloudAdvance(cloud, 0.35f, nullptr, 1, &enabled));
    ASSERT_EQ(4u, ptr->m_particleArray.Count());
    const float births[4] = { 0, 2.0f / 7, 4.0f / 7, 6.0f / 7 };
    const float ages[4]   = { 0.35f, 0.25f, 0.15f, 0.05f };
    for (unsigned i = 0; i < 4; ++i) {
        float u = births[i];
        EXPECT_NEAR(ages[i], ptr->m_particleArray[i].age, 1e-6f) << i;
        EXPECT_NEAR(2 * u * u - u * u * u, ptr->m_particleArray[i].position.x, 1e-5f) << i;
    }
    EXPECT_NEAR(0.05f, ptr->m_emitters[0].m_time, 1e-6f);
    // A disabled emitter only lets its particles age.
    enabled = 0;
    EXPECT_TRUE(GrCloudAdvance(cloud, 0.35f, nullptr, 1, &enabled));
    EXPECT_EQ(4u, ptr->m_particleArray.Count());
    EXPECT_NEAR(0.05f, ptr->m_emitters[0].m_time, 1e-6f);
}

TEST_F(GrCloud, TimeBeyondTheLongestLifeEmitsNoDeadParticles) {
    HGrCloud   cloud   = Cloud(0.5f);
    CGrCloud * ptr     = GrCloudFromHandle(cloud);
    unsigned   enabled = 1;
    Emitter(cloud, 0.1f);
    GrCloudAdvance(cloud, 10, nullptr, 1, &enabled);
    EXPECT_EQ(5u, ptr->m_particleArray.Count());
    for (const GrCloudParticle & p : ptr->m_particleArray)
        EXPECT_LE(p.age, p.lifetime);
    EXPECT_NEAR(0.5f, GrCloudRemoveEmitters(cloud), 1e-5f) << "the youngest was just born";
    EXPECT_EQ(0u, ptr->m_emitters.Count());
}

// A particle at z = 1 moving down by 2 per second, against the plane z = 0.
TEST_F(GrCloud, ObstaclesActOnlyOnParticlesCrossingFromTheFront) {
    struct Case {
        const char * name;
        unsigned     type;
        float        startZ;
        unsigned     survivors;
        float        endZ;
        float        endVz;
    };
    const Case cases[] = {
        { "kill", GR_CLOUD_OBSTACLE_KILL, 1, 0, 0, 0 },
        { "stop", GR_CLOUD_OBSTACLE_STOP, 1, 1, 0, 0 },
        { "bounce", GR_CLOUD_OBSTACLE_BOUNCE, 1, 1, 1, 2 },
        { "pass", GR_CLOUD_OBSTACLE_PASS, 1, 1, -1, -2 },
        { "kill from the plane", GR_CLOUD_OBSTACLE_KILL, 0, 1, -2, -2 },
        { "stop from the plane", GR_CLOUD_OBSTACLE_STOP, 0, 1, -2, -2 },
    };
    for (const Case & c : cases) {
        HGrCloud   cloud  = Cloud(100, 0, { 0, 0, 0 });
        CGrCloud * ptr    = GrCloudFromHandle(cloud);
        MathPlane  plane  = { 0, 0, 1, 0 };
        float      none   = 0;
        GrCloudSetObstacles(cloud, 1, &plane, &c.type, &none);
        Place(cloud, { 0, 0, c.startZ }, { 0, 0, -2 });
        ptr->m_particleArray[0].acceleration = { 0, 0, -1e-9f };
        GrCloudAdvance(cloud, 1, nullptr, 0, nullptr);
        ASSERT_EQ(c.survivors, ptr->m_particleArray.Count()) << c.name;
        if (!c.survivors)
            continue;
        const GrCloudParticle & p = ptr->m_particleArray[0];
        EXPECT_NEAR(c.endZ, p.position.z, 1e-5f) << c.name;
        EXPECT_NEAR(c.endVz, p.velocity.z, 1e-5f) << c.name;
        if (c.type == GR_CLOUD_OBSTACLE_STOP && c.startZ > 0) {
            EXPECT_EQ(0.0f, p.acceleration.z) << c.name;
        }
    }
}

TEST_F(GrCloud, RampsAreSampledSixtyTimesASecondUpTo256Entries) {
    struct Case {
        float    lifetime;
        unsigned entries;
    };
    const Case     cases[]   = { { 10, 256 }, { 2, 121 } };
    const float    times[]   = { 0, 1 };
    const uint32_t colors[]  = { 0xFF000000, 0x00FF00FE };
    const float    scales[]  = { 1, 3 };
    for (const Case & c : cases) {
        HGrCloud   cloud = Cloud(c.lifetime);
        CGrCloud * ptr   = GrCloudFromHandle(cloud);
        GrCloudSetScaleRamp(cloud, 2, times, scales);
        EXPECT_EQ(c.entries, ptr->m_scaleTable.Count());
        EXPECT_EQ(c.entries, ptr->m_colorTable.Count()) << "widened to the scale table";
        GrCloudSetColorRamp(cloud, 2, times, colors);
        EXPECT_EQ(c.entries, ptr->m_colorTable.Count());
        EXPECT_FLOAT_EQ((float) (c.entries - 1) / c.lifetime, ptr->m_rampRate);
        EXPECT_EQ(3.0f, ptr->m_scale);
        // Half a second in: halfway between the keys; past the last key: the last.
        unsigned half = MathRoundUnsigned(0.5f * ptr->m_rampRate);
        float    w    = (float) half / ptr->m_rampRate;
        uint32_t mid  = ptr->m_colorTable[half];
        EXPECT_EQ((uint32_t) MathRoundInt(255 * (1 - w)), mid >> 24);
        EXPECT_EQ((uint32_t) MathRoundInt(255 * w), mid >> 16 & 0xFF);
        EXPECT_EQ(0u, mid >> 8 & 0xFF);
        EXPECT_EQ((uint32_t) MathRoundInt(254 * w), mid & 0xFF);
        EXPECT_NEAR(1 + 2 * w, ptr->m_scaleTable[half], 1e-5f);
        EXPECT_EQ(0x00FF00FEu, ptr->m_colorTable[c.entries - 1]);
    }
}

TEST_F(GrCloud, OneColourKeyColoursEveryAgeAndTheHalfFlagHalvesEveryChannel) {
    HGrCloud       cloud = Cloud(10);
    const float    time  = 0.5f;
    const uint32_t color = 0x80FF4402;
    GrCloudSetColorRamp(cloud, 1, &time, &color);
    EXPECT_EQ(1u, GrCloudFromHandle(cloud)->m_colorTable.Count());
    Place(cloud, { 0, 0, 0 }, { 0, 0, 0 });
    Place(cloud, { 0, 0, 0 }, { 0, 0, 0 });
    GrCloudFromHandle(cloud)->m_particleArray[1].age = 9;
    FxOutput out = Output(cloud);
    ASSERT_EQ(6u, out.vertices.size());
    EXPECT_TRUE(out.transformed);
    EXPECT_EQ(0u, out.indices.size());
    for (const GrFxVertex & v : out.vertices)
        EXPECT_EQ(color, v.color);
    out = Output(cloud, GR_FX_DRAW_HALF_COLOR);
    EXPECT_EQ(0x407F2201u, out.vertices[5].color);
}

TEST_F(GrCloud, QuadsSortByDecreasingDepthAndNoParticlesWriteNothing) {
    HGrCloud cloud = Cloud(10, GR_CLOUD_QUAD_GEOMETRY);
    FxOutput out   = Output(cloud);
    EXPECT_EQ(0u, out.vertices.size());
    EXPECT_EQ(0u, out.indices.size());

    const float depths[] = { 2, 7, -3, 5 };
    for (float z : depths)
        Place(cloud, { 0, 0, z }, { 0, 0, 0 });
    out = Output(cloud, 0x20000);
    ASSERT_EQ(16u, out.vertices.size());
    ASSERT_EQ(24u, out.indices.size());
    const float sorted[] = { 7, 5, 2, -3 };
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_NEAR(sorted[i], out.vertices[4 * i].position[2], 0.5f + 1e-5f) << i;
        EXPECT_EQ(0.0f, out.vertices[4 * i].u);
        EXPECT_EQ(1.0f, out.vertices[4 * i + 2].v);
    }
    const uint16_t quad[6] = { 4, 5, 7, 7, 5, 6 };
    for (unsigned k = 0; k < 6; ++k)
        EXPECT_EQ(quad[k], out.indices[6 + k]);
}

TEST_F(GrCloud, OutputAssertsOnOtherCountsOrFormat) {
    HGrCloud cloud = Cloud(10, GR_CLOUD_QUAD_GEOMETRY);
    Place(cloud, { 0, 0, 0 }, { 0, 0, 0 });
    GrFxVertex vertices[4];
    uint16_t   indices[6];
    bool       transformed;
    CGrCloud * ptr  = GrCloudFromHandle(cloud);
    GrViewProjection * view = GrTransformGetViewProjection();
    EXPECT_ASSERT(ptr->OutputVertices(4, vertices, 0x102, 6, indices, &m_identity, view, &transformed, 0),
                  "vertexFvf == CloudVertex::Fvf");
    EXPECT_ASSERT(ptr->OutputVertices(4, vertices, GR_FX_VERTEX_FVF, 0, indices, &m_identity, view, &transformed, 0),
                  "indexCount == ((m_flags & GR_CLOUD_QUAD_GEOMETRY) ? 6 * m_particleArray.Count() : 0)");
    EXPECT_ASSERT(GrCloudAddEmitter(cloud, 0, 0, CLOUD_ZERO, { 0, 0, 0 }, CLOUD_ZERO, CLOUD_ZERO, CLOUD_ZERO,
                                    CLOUD_ONE),
                  "period > 0");
    EXPECT_ASSERT(GrCloudAddEmitter(cloud, 0, 1, { 2, 1 }, { 0, 0, 0 }, CLOUD_ZERO, CLOUD_ZERO, CLOUD_ZERO,
                                    CLOUD_ONE),
                  "range.min <= range.max");
}

// Every shape, every range, a flipbook and both kinds of output from one
// seed: a change in the order of draws or the arithmetic changes the digest.
TEST_F(GrCloud, ASeededSceneGivesTheGoldenOutput) {
    HGrCloud cloud = Cloud(2, 0, { 0, 0, -9.8f });
    GrCloudFromHandle(cloud)->particleLifetime = { 1.5f, 0.5f };
    GrCloudFromHandle(cloud)->m_drag           = 0.3f;
    for (unsigned shape = GR_CLOUD_SHAPE_DISK; shape <= GR_CLOUD_SHAPE_BALL; ++shape)
        GrCloudAddEmitter(cloud, shape, 0.03f + 0.01f * (float) shape, { 0.5f, 1 }, { 0, 0, 2 }, { 0.5f, 1 },
                          { 0, 2 }, { 0, 1 }, { 1, 3 });
    const float    times[]  = { 0, 0.5f, 2 };
    const uint32_t colors[] = { 0xFFFFFFFF, 0x80FF8000, 0x00000000 };
    const float    scales[] = { 0.5f, 2, 1 };
    GrCloudSetScaleRamp(cloud, 3, times, scales);
    GrCloudSetColorRamp(cloud, 3, times, colors);
    MathPlane floor = { 0, 0, 1, 1 };
    unsigned  type  = GR_CLOUD_OBSTACLE_BOUNCE;
    float     damp  = 0.25f;
    GrCloudSetObstacles(cloud, 1, &floor, &type, &damp);
    const unsigned enabled[5] = { 1, 1, 1, 1, 1 };
    for (unsigned frame = 0; frame < 40; ++frame) {
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
        GrTransformTranslate(GR_TRANSFORM_WORLD, { 0.1f * (float) frame, 0, 0 });
        for (unsigned e = 0; e < 5; ++e)
            GrCloudSetEmitterTransform(cloud, e);
        GrCloudAdvance(cloud, 1.0f / 30, nullptr, 5, enabled);
    }
    uint32_t triangles = FxDigest(Output(cloud));
    GrCloudSetQuadGeometry(cloud, 4, 2, 1, 6, 12);
    FxOutput quads = Output(cloud, 0x2000 | 0x40000);
    EXPECT_LT(100u, GrCloudFromHandle(cloud)->m_particleArray.Count());
    EXPECT_EQ(4 * GrCloudFromHandle(cloud)->m_particleArray.Count(), quads.vertices.size());
    EXPECT_EQ(0x2818DDB8u, triangles);
    EXPECT_EQ(0x310D6DA7u, FxDigest(quads));
}

} // namespace
