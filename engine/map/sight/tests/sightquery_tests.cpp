// Sight queries through a props store's bloat: segments and swept spheres,
// the kinds a query asks for, key states, props left out of the data, and
// the nearest of several hits.

#include "engine/map/sight/tests/sighttest.h"

namespace {

constexpr uint32_t SIGHT_BOX_B     = 0x5500;  // blocks kind 0x8
constexpr uint32_t SIGHT_BOX_A     = 0x5501;  // blocks kind 0x4
constexpr uint32_t SIGHT_BOX_STATE = 0x5502;  // blocks both, in state 2
// Props' scale code 127: the box's half width of 50 becomes this.
constexpr float    SIGHT_HALF = 50 * (127 * 0.007781982421875f + 0.0078125f);

class SightQueries : public SightTest {
protected:
    void SetUp () override {
        SightTest::SetUp();
        ArchiveModel(SIGHT_BOX_B, PropWallModel(SightBox(4, 50, 50, 50)));
        ArchiveModel(SIGHT_BOX_A, PropWallModel(SightBox(3, 50, 50, 50)));
        ArchiveModel(SIGHT_BOX_STATE, PropWallModel(SightBox(2, 50, 50, 50)));
    }
};

TEST_F(SightQueries, SegmentsAndSweptSpheresAgainstTheKindsAsked) {
    Sight * sight = FromProps("prop model=@0x5500 pos=0,0,0\nprop model=@0x5501 pos=1000,0,0\n");
    ASSERT_TRUE(sight);
    struct Case {
        const char * what;
        MathVec3     a, b;
        unsigned     flags;
        float        radius;
        int          blocked;
        float        fraction;
    };
    const float entry = (200 - SIGHT_HALF) / 400;
    const Case  cases[] = {
        { "through the box", { -200, 0, 0 }, { 200, 0, 0 }, 0, 0, 1, entry },
        { "the other way", { 200, 0, 0 }, { -200, 0, 0 }, 0, 0, 1, entry },
        { "from inside, no radius", { 0, 0, 0 }, { 200, 0, 0 }, 0, 0, 0, 1 },
        { "from inside, a sphere", { 0, 0, 0 }, { 200, 0, 0 }, 0, 5, 1, 0 },
        { "5 beside the box", { -200, SIGHT_HALF + 5, 0 }, { 200, SIGHT_HALF + 5, 0 }, 0, 0, 0, 1 },
        { "a sphere of 10, 5 beside", { -200, SIGHT_HALF + 5, 0 }, { 200, SIGHT_HALF + 5, 0 }, 0, 10, 1,
          (200 - SIGHT_HALF - 10) / 400 },
        { "short of the box", { -200, 0, 0 }, { -SIGHT_HALF - 1, 0, 0 }, 0, 0, 0, 1 },
        { "kind 0x8 asked of a 0x4 solid", { 800, 0, 0 }, { 1200, 0, 0 }, 0, 0, 0, 1 },
        { "kind 0x4 asked", { 800, 0, 0 }, { 1200, 0, 0 }, SIGHT_BLOCK_A, 0, 1, entry },
        { "kind 0x4 asked of a 0x8 solid", { -200, 0, 0 }, { 200, 0, 0 }, SIGHT_BLOCK_A, 0, 0, 1 },
        { "both kinds", { -200, 0, 0 }, { 1200, 0, 0 }, SIGHT_BLOCK_A | SIGHT_BLOCK_B, 0, 1, (200 - SIGHT_HALF) / 1400 },
    };
    for (const Case & c : cases) {
        float fraction = -1;
        EXPECT_EQ(c.blocked, SightQuery(sight, c.a, c.b, c.flags, &fraction, c.radius)) << c.what;
        EXPECT_NEAR(c.fraction, fraction, 1e-3f) << c.what;
    }
}

// Without tree data every query misses and leaves the caller's fraction.
TEST_F(SightQueries, NoNodesAnswerNothing) {
    Sight * created = SightCreate(m_rect, m_rect);
    m_sights.push_back(created);
    Sight * imported = Import(SightFrame({}));
    ASSERT_TRUE(imported);
    for (Sight * sight : { created, imported }) {
        for (float radius : { 0.0f, 5.0f }) {
            float fraction = 0.25f;
            EXPECT_EQ(0, SightQuery(sight, { -200, 0, 0 }, { 200, 0, 0 }, 0, &fraction, radius));
            EXPECT_EQ(0.25f, fraction);
        }
    }
}

TEST_F(SightQueries, KeyStatesSwitchTheirSolids) {
    Sight * sight = FromProps("prop model=@0x5502 pos=0,0,0\npropkey key=7 prop=0\n"
                              "prop model=@0x5500 pos=0,300,0 flags=0x80\n");
    ASSERT_TRUE(sight);
    ASSERT_EQ(1u, sight->data->placements.Count()) << "the prop without sight is left out";
    float fraction = 0;
    EXPECT_EQ(0, SightQuery(sight, { -200, 300, 0 }, { 200, 300, 0 }, 0, &fraction, 0)) << "no sight";
    EXPECT_EQ(0, SightQuery(sight, { -200, 300, 0 }, { 200, 300, 0 }, 0, &fraction, 5)) << "no sight";
    struct Step {
        int32_t  key;
        uint32_t state;
        int      blocked;
    };
    const Step steps[] = { { 7, 0, 0 }, { 7, 2, 1 }, { 7, 1, 0 }, { 7, 2, 1 }, { 7, 0, 0 }, { 99, 2, 0 }, { -1, 2, 0 } };
    for (const Step & step : steps) {
        SightSetKeyState(sight, step.key, step.state);
        EXPECT_EQ(step.blocked, SightQuery(sight, { -200, 0, 0 }, { 200, 0, 0 }, 0, &fraction, 0))
            << step.key << " " << step.state;
    }
    EXPECT_EQ(0u, sight->states[0]) << "keys no placement has change nothing";
}

// The nearest hit wins whichever placement is tested first, and every
// placement counts however the tree lists it.
TEST_F(SightQueries, NearestOfSeveralHits) {
    std::string records;
    for (int x = -2000; x <= 2000; x += 400)
        records += "prop model=@0x5500 pos=" + std::to_string(x) + ",0,0\n";
    Sight * sight = FromProps(records);
    ASSERT_TRUE(sight);
    ASSERT_GT(sight->data->nodes.Count(), SIGHT_NODE_BYTES + 4 * 11) << "the props are spread over a tree";
    for (const float radius : { 0.0f, 5.0f }) {
        for (const int from : { -3000, 3000 }) {
            float fraction = 1;
            EXPECT_EQ(1, SightQuery(sight, { (float) from, 0, 0 }, { (float) -from, 0, 0 }, 0, &fraction, radius));
            EXPECT_NEAR((1000 - SIGHT_HALF - radius) / 6000, fraction, 1e-4f) << from << " " << radius;
            EXPECT_GE(fraction, 0.0f);
            EXPECT_LT(fraction, 1.0f);
        }
    }
    // Between the boxes, both ways: nothing.
    float fraction = 0;
    EXPECT_EQ(0, SightQuery(sight, { 200, -500, 0 }, { 200, 500, 0 }, 0, &fraction, 0));
    EXPECT_EQ(0, SightQuery(sight, { -180, 0, 0 }, { -220, 0, 0 }, 0, &fraction, 0));
    EXPECT_EQ(1.0f, fraction);
}

} // namespace
