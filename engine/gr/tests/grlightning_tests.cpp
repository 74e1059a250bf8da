#include "engine/gr/tests/grfxtest.h"

namespace {

constexpr GrRange LIGHTNING_POINT = { 0, 0 };

class GrLightning : public GrFxTest {
protected:
    HGrLightning Lightning (unsigned numSegments = 4, float flickerRate = 0, GrRange lifetime = { 10, 10 }) {
        return Keep(GrLightningCreate(0, lifetime, flickerRate, numSegments, 0, 1, 0.25f, 0.5f, 0));
    }
    // A source with phase 0 at the position.
    unsigned Source (HGrLightning lightning, float period, MathVec3 at, uint32_t mask = 0xFFFFFFFF) {
        unsigned index = GrLightningAddSource(lightning, GR_LIGHTNING_SHAPE_CIRCLE, period, LIGHTNING_POINT, at, mask);
        GrLightningFromHandle(lightning)->m_sources[index].phase = 0;
        return index;
    }
};

TEST_F(GrLightning, ASourceFiresWhileItsPeriodIsBelowThePhase) {
    HGrLightning lightning = Lightning();
    GrLightningAddTarget(lightning, GR_LIGHTNING_SHAPE_CIRCLE, LIGHTNING_POINT, { 0, 10, 0 });
    Source(lightning, 0.25f, { 0, 0, 0 });
    EXPECT_TRUE(GrLightningUpdate(lightning, 1, 1, 1));
    CGrLightning * ptr = GrLightningFromHandle(lightning);
    EXPECT_EQ(3u, ptr->m_bolts.Count());
    EXPECT_FLOAT_EQ(0.25f, ptr->m_sources[0].phase);
    // A step beyond a second counts as one; a masked source or target fires nothing.
    EXPECT_TRUE(GrLightningUpdate(lightning, 5, 0, 1));
    EXPECT_FLOAT_EQ(0.25f, ptr->m_sources[0].phase);
    EXPECT_TRUE(GrLightningUpdate(lightning, 1, 1, 0));
    EXPECT_EQ(3u, ptr->m_bolts.Count());
    EXPECT_EQ(0.01f, GrLightningFromHandle(lightning)->m_sources[Source(lightning, 0.001f, { 0, 0, 0 })].period);
}

TEST_F(GrLightning, TargetsArePickedInBitOrderByTheDraw) {
    HGrLightning lightning = Lightning();
    for (unsigned t = 0; t < 4; ++t)
        GrLightningAddTarget(lightning, GR_LIGHTNING_SHAPE_CIRCLE, LIGHTNING_POINT, { (float) t, 10, 0 });
    unsigned source = Source(lightning, 1, { 0, 0, 0 }, 0b1010);
    CGrLightning * ptr = GrLightningFromHandle(lightning);
    for (unsigned i = 0; i < 8; ++i) {
        GrFxRandSeed(100 + i);
        unsigned r = GrFxRand();
        GrFxRandSeed(100 + i);
        ptr->Spawn(source, 0xF);
        EXPECT_EQ(r % 2 ? 3u : 1u, ptr->m_bolts[i].target) << r;
    }
    ptr->Spawn(source, 0b0101);
    EXPECT_EQ(8u, ptr->m_bolts.Count()) << "no eligible target";
    EXPECT_ASSERT(
        {
            for (unsigned t = 0; t < 29; ++t)
                GrLightningAddTarget(lightning, 0, LIGHTNING_POINT, { 0, 0, 0 });
        },
        "m_targets.Count() < 32");
}

TEST_F(GrLightning, BoltsLiveThroughTheirLifetimeAndKeepTheirShapeWithoutFlicker) {
    HGrLightning lightning = Lightning(4, 0, { 0.5f, 0.5f });
    GrLightningAddTarget(lightning, GR_LIGHTNING_SHAPE_CIRCLE, LIGHTNING_POINT, { 0, 10, 0 });
    Source(lightning, 0.4f, { 0, 0, 0 });
    CGrLightning * ptr = GrLightningFromHandle(lightning);
    GrLightningUpdate(lightning, 0.5f, 1, 1);
    ASSERT_EQ(1u, ptr->m_bolts.Count());
    MathVec2 shape[6];
    MemCopy(shape, ptr->m_bolts[0].offsets, sizeof(shape));
    ptr->m_sources[0].phase = -10;
    EXPECT_TRUE(GrLightningUpdate(lightning, 0.5f, 1, 1)) << "age equal to the lifetime still lives";
    EXPECT_EQ(0.5f, ptr->m_bolts[0].age);
    EXPECT_EQ(0, memcmp(shape, ptr->m_bolts[0].offsets, sizeof(shape)));
    EXPECT_FALSE(GrLightningUpdate(lightning, 0.01f, 1, 1));
    EXPECT_EQ(1u, ptr->m_freeBuffers.Count());
}

TEST_F(GrLightning, OutputIsARibbonNarrowingAtBothEnds) {
    struct Case {
        unsigned numSegments;
        MathVec3 target;
        bool     straight;
    };
    const Case cases[] = {
        { 1, { 0, 0, 10 }, true },
        { 4, { 0, 0, 10 }, true },
        { 4, { 10, 0, 0 }, false },
    };
    GrTransformLookAt(GR_TRANSFORM_VIEW, { 0, -50, 5 }, { 0, 0, 5 }, { 0, 0, 1 });
    for (const Case & c : cases) {
        HGrLightning lightning = Lightning(c.numSegments);
        GrLightningAddTarget(lightning, GR_LIGHTNING_SHAPE_CIRCLE, LIGHTNING_POINT, c.target);
        Source(lightning, 0.6f, { 0, 0, 0 });
        GrLightningUpdate(lightning, 1, 1, 1);
        FxOutput out = Output(lightning, GR_FX_DRAW_HALF_COLOR);
        unsigned n   = c.numSegments;
        ASSERT_EQ(2 * n + 2, out.vertices.size());
        ASSERT_EQ(6 * n, out.indices.size());
        EXPECT_FALSE(out.transformed);
        EXPECT_EQ(0x7F7F7F7Fu, out.vertices[0].color);
        EXPECT_EQ(0.5f, out.vertices[0].v);
        EXPECT_EQ(0.5f, out.vertices[2 * n + 1].v);
        float wander = 0;
        for (unsigned k = 1; k <= n; ++k) {
            const GrFxVertex & a = out.vertices[2 * k - 1];
            const GrFxVertex & b = out.vertices[2 * k];
            // The two edges straddle the centre, a ribbon width apart (the
            // side is normalised by the table square root), facing the eye.
            EXPECT_NEAR(0.5f, fabsf(a.position[0] - b.position[0]) + fabsf(a.position[2] - b.position[2]), 0.005f);
            wander = std::max(wander, fabsf(a.position[1]) + fabsf(b.position[1]));
        }
        if (c.straight)
            EXPECT_EQ(0.0f, wander) << n;
        else
            EXPECT_GT(wander, 0.0f);
        if (n == 1) {
            const uint16_t expected[6] = { 0, 2, 1, 1, 2, 3 };
            for (unsigned k = 0; k < 6; ++k)
                EXPECT_EQ(expected[k], out.indices[k]);
        }
    }
}

TEST_F(GrLightning, MovingAnEndDragsItsBolts) {
    HGrLightning lightning = Lightning();
    GrLightningAddTarget(lightning, GR_LIGHTNING_SHAPE_CIRCLE, LIGHTNING_POINT, { 0, 10, 0 });
    Source(lightning, 0.6f, { 0, 0, 0 });
    GrLightningUpdate(lightning, 1, 1, 1);
    GrLightningSetSource(lightning, 0, GR_LIGHTNING_SHAPE_CIRCLE, 0.6f, LIGHTNING_POINT, { 1, 2, 3 }, 1);
    GrLightningSetTarget(lightning, 0, GR_LIGHTNING_SHAPE_CIRCLE, LIGHTNING_POINT, { 0, 20, 0 });
    CGrLightning * ptr = GrLightningFromHandle(lightning);
    ExpectVecNear({ 1, 2, 3 }, ptr->m_bolts[0].start, 1e-6f);
    ExpectVecNear({ 0, 20, 0 }, ptr->m_bolts[0].end, 1e-6f);
    EXPECT_ASSERT(GrLightningSetTarget(lightning, 1, 0, LIGHTNING_POINT, { 0, 0, 0 }), "index < m_targets.Count()");
}

TEST_F(GrLightning, ASeededSceneGivesTheGoldenOutput) {
    HGrLightning lightning = Keep(GrLightningCreate(0, { 0.2f, 0.6f }, 8, 6, 2, 3, 0.3f, 0.8f, 1));
    const uint32_t colors[] = { 0xFFFFFFFF, 0x8040A0FF, 0 };
    const float    times[]  = { 0, 0.3f, 0.6f };
    GrLightningSetColorRamp(lightning, 3, times, colors);
    EXPECT_EQ(16u, GrLightningFromHandle(lightning)->m_colorTable.Count());
    for (unsigned t = 0; t < 3; ++t)
        GrLightningAddTarget(lightning, t, { 0.5f, 1 }, { 5 * (float) t, 10, 2 });
    GrLightningAddSource(lightning, GR_LIGHTNING_SHAPE_HEMISPHERE, 0.1f, { 0, 0.5f }, { 0, 0, 0 }, 0b111);
    GrLightningAddSource(lightning, GR_LIGHTNING_SHAPE_BALL, 0.15f, { 0.2f, 0.4f }, { 3, 0, 8 }, 0b110);
    for (unsigned frame = 0; frame < 30; ++frame)
        GrLightningUpdate(lightning, 1.0f / 30, 0b11, 0b111);
    FxOutput out = Output(lightning);
    EXPECT_LT(2u, out.vertices.size() / 14);
    EXPECT_EQ(0x6BF26A00u, FxDigest(out));
}

} // namespace
