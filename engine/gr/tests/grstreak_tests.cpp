#include "engine/gr/tests/grfxtest.h"

namespace {

constexpr MathVec3 STREAK_STILL = { 0, 0, 0 };

class GrStreak : public GrFxTest {
protected:
    // The emitter's edges at (x, 0, 0) and (x, 0, 1).
    void Move (HGrStreak streak, unsigned emitter, float t, float x) {
        GrStreakSetEmitter(streak, emitter, t, { x, 0, 0 }, STREAK_STILL, { x, 0, 1 }, STREAK_STILL);
    }
};

TEST_F(GrStreak, SegmentsAreDroppedAlongTheStepAndAgedForTheirRest) {
    HGrStreak streak  = Keep(GrStreakCreate(0));
    unsigned  emitter = GrStreakAddEmitter(streak, 0.5f, 0.1f, 1, 0);
    GrStreakEmitter * e = GrStreakFromHandle(streak)->m_emitters[emitter];
    EXPECT_EQ(8u, e->m_capacity);
    Move(streak, emitter, 0.25f, 0);
    // Born at u = 0.4 and 0.8, then the tip.
    ASSERT_EQ(3u, e->m_live);
    const float ages[2] = { 0.15f, 0.05f };
    for (unsigned i = 0; i < 2; ++i) {
        EXPECT_NEAR(1 - ages[i] / 0.5f, e->At(i).life, 1e-5f) << i;
        EXPECT_NEAR(0.1f * (float) (i + 1), e->At(i).texPos, 1e-6f) << i;
    }
    EXPECT_NEAR(0.05f, e->m_time, 1e-5f);
    EXPECT_EQ(1.0f, e->At(2).life);

    // The next step from 0 to 1: the tip is replaced, segments follow the curve.
    Move(streak, emitter, 0.1f, 1);
    ASSERT_EQ(4u, e->m_live);
    EXPECT_GT(e->At(2).edge[0].x, 0.0f);
    EXPECT_LT(e->At(2).edge[0].x, 1.0f);
    EXPECT_EQ(1.0f, e->At(3).edge[0].x);
    EXPECT_EQ(1.0f, e->At(3).edge[1].z);
}

TEST_F(GrStreak, InDistanceModeAStillEmitterNeitherDropsNorFades) {
    HGrStreak streak  = Keep(GrStreakCreate(0));
    unsigned  emitter = GrStreakAddEmitter(streak, 2, 0.5f, 1, GR_STREAK_BY_DISTANCE);
    GrStreakEmitter * e = GrStreakFromHandle(streak)->m_emitters[emitter];
    Move(streak, emitter, 0.1f, 0);
    Move(streak, emitter, 0.1f, 1.2f);
    unsigned live = e->m_live;
    EXPECT_EQ(4u, live) << "two segments a half unit apart and the tip";
    float life = e->At(0).life;
    for (unsigned i = 0; i < 5; ++i)
        Move(streak, emitter, 0.1f, 1.2f);
    EXPECT_EQ(live, e->m_live);
    EXPECT_EQ(life, e->At(0).life);
}

TEST_F(GrStreak, OutputMakesAStripPerEmitter) {
    struct Case {
        unsigned emitters;
        unsigned updates;
        unsigned vertices;
        unsigned indices;
    };
    // Period 0.1 with steps of 0.1: each update after the first adds one.
    const Case cases[] = { { 1, 4, 10, 24 }, { 2, 1, 4, 0 } };
    for (const Case & c : cases) {
        HGrStreak streak = Keep(GrStreakCreate(0));
        for (unsigned e = 0; e < c.emitters; ++e)
            GrStreakAddEmitter(streak, 10, 0.1f, 1, 0);
        for (unsigned u = 0; u < c.updates; ++u) {
            for (unsigned e = 0; e < c.emitters; ++e)
                Move(streak, e, u ? 0.1f : 0.0f, (float) u);
        }
        FxOutput out = Output(streak);
        EXPECT_EQ(c.vertices, out.vertices.size()) << c.emitters;
        EXPECT_EQ(c.indices, out.indices.size()) << c.emitters;
        EXPECT_FALSE(out.transformed);
        if (c.indices) {
            const uint16_t first[6] = { 0, 2, 3, 0, 3, 1 };
            for (unsigned k = 0; k < 6; ++k)
                EXPECT_EQ(first[k], out.indices[k]);
            EXPECT_EQ(8u, out.indices[19]) << "the last quad";
            EXPECT_EQ(1.0f, out.vertices[9].u) << "the tip is at u = 1";
            EXPECT_EQ(1.0f, out.vertices[9].v);
        }
    }
}

TEST_F(GrStreak, ColoursFadeUnlessAskedNotTo) {
    struct Case {
        unsigned flags;
        unsigned drawFlags;
        uint32_t oldest;
    };
    // The oldest segment has a quarter of its life left: alpha 127 / 4.
    const Case cases[] = {
        { 0, 0, 0x1F204080 },
        { GR_STREAK_NO_FADE, 0, 0xFF204080 },
        { 0, GR_FX_DRAW_HALF_COLOR, 0x0F102040 },
        { GR_STREAK_NO_FADE, GR_FX_DRAW_HALF_COLOR, 0x7F102040 },
    };
    for (const Case & c : cases) {
        HGrStreak streak = Keep(GrStreakCreate(0));
        GrStreakAddEmitter(streak, 1, 0.5f, 1, c.flags);
        GrStreakSetEmitterColor(streak, 0, 0x7F204080);
        Move(streak, 0, 0, 0);
        Move(streak, 0, 0.5f, 1);
        Move(streak, 0, 0.25f, 2);
        FxOutput out = Output(streak, c.drawFlags);
        ASSERT_LE(2u, out.vertices.size());
        EXPECT_EQ(0.25f, GrStreakFromHandle(streak)->m_emitters[0]->At(0).life);
        EXPECT_EQ(c.oldest, out.vertices[0].color) << c.flags << " " << c.drawFlags;
        EXPECT_EQ(c.oldest, out.vertices[1].color);
    }
}

TEST_F(GrStreak, BoundsAreZeroBeforeAnyUpdate) {
    HGrStreak streak = Keep(GrStreakCreate(0));
    GrStreakAddEmitter(streak, 1, 0.1f, 1, 0);
    GrStreakUpdateBounds(streak);
    CGrStreak * ptr = GrStreakFromHandle(streak);
    EXPECT_EQ(0.0f, ptr->m_bound.m_sphereRadius);
    EXPECT_EQ(0.0f, ptr->m_bound.m_center.x);
    Move(streak, 0, 0, 4);
    GrStreakUpdateBounds(streak);
    ExpectVecNear({ 4, 0, 0.5f }, ptr->m_bound.m_center, 1e-6f);
    EXPECT_ASSERT(GrStreakSetEmitterColor(streak, 1, 0), "emitter < m_emitters.Count()");
    EXPECT_ASSERT(GrStreakAddEmitter(streak, 1, 0, 1, 0), "period > 0");
}

TEST_F(GrStreak, AFixedSceneGivesTheGoldenOutput) {
    HGrStreak streak = Keep(GrStreakCreate(0));
    GrStreakAddEmitter(streak, 0.4f, 0.05f, 2, 0);
    GrStreakAddEmitter(streak, 0.6f, 0.1f, 1, GR_STREAK_FIXED_TEXTURE);
    GrStreakAddEmitter(streak, 3, 0.4f, 1, GR_STREAK_BY_DISTANCE | GR_STREAK_NO_FADE);
    GrStreakSetEmitterColor(streak, 1, 0xC0FF8040);
    for (unsigned frame = 0; frame < 40; ++frame) {
        float    a  = 0.2f * (float) frame;
        MathVec3 p0 = { cosf(a), sinf(a), 0 };
        MathVec3 p1 = { 2 * cosf(a), 2 * sinf(a), 0.5f };
        for (unsigned e = 0; e < 3; ++e)
            GrStreakSetEmitter(streak, e, 1.0f / 30, p0, { 0, 0, 0.1f * (float) e }, p1, { 0, 0, 0 });
    }
    FxOutput out = Output(streak);
    EXPECT_LT(20u, out.vertices.size());
    EXPECT_EQ(0xA7EA5913u, FxDigest(out));
}

} // namespace
