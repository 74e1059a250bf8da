#include "client/present/tests/avchartest.h"

#include "client/present/avaction.h"
#include "client/present/avseq.h"
#include "client/present/avstreak.h"

#include <string>

using namespace IAgentView;

namespace {

constexpr unsigned STREAK_TEST_SLOW = 1;  // scripted: fades over a second
constexpr unsigned STREAK_TEST_FAST = 2;  // scripted: fades within a step
constexpr float    STREAK_TEST_STEP       = 0.125f;
constexpr uint32_t STREAK_TEST_SECOND     = 100000;  // model ticks

const std::string STREAK_TEST_EDGES = "attach key=" + std::to_string(AV_STREAK_EDGE_KEY) + " position=-20,0,0\n"
                        + "attach key=" + std::to_string(AV_STREAK_EDGE_KEY) + " position=20,0,0\n";

class AvStreakTest : public AvCharTest {
protected:
    void SetUp () override {
        AvCharTest::SetUp();
        Create();  // collections bind to the device's view
        // 20 segments, an opacity of 200 lost over 1 s or 0.1 s.
        s_world.streaks[STREAK_TEST_SLOW] = { 20, 1.0f, 0, 0xC8FFFFFF };
        s_world.streaks[STREAK_TEST_FAST] = { 20, 0.1f, 0, 0xC8FFFFFF };
    }

    static HModel Blade (const char name[], const std::string & extra = STREAK_TEST_EDGES) {
        return Model(name, { { 1, STREAK_TEST_SECOND } }, extra);
    }

    static unsigned Collect (float seconds) {
        TArray<HGrModel> models;
        AvStreakCollect(seconds, &models);
        return models.Count();
    }
};

} // namespace

// 20 segments over 0.5 s come 40 a second and stop at 0.5 s; the streak
// goes at the step where its last segment's opacity reaches 0, and its
// handle still answers.
TEST_F(AvStreakTest, StreaksGrowAtTheirClassRateAndGoOnceFadedOut) {
    HModel  blade  = Blade("avstreakslow");
    HStreak streak = AvStreakCreate(STREAK_TEST_SLOW, blade, 0.5f, false);
    HandleClose(blade);
    ASSERT_TRUE(streak);
    for (unsigned made : { 5u, 10u, 15u, 20u, 20u, 20u }) {
        EXPECT_EQ(1u, Collect(STREAK_TEST_STEP));
        EXPECT_EQ(made, AvStreakGetState(streak).made);
    }
    // The newest segment left at opacity 200 at 0.5 s and loses 25 a step.
    for (unsigned step = 7; step <= 11; ++step)
        EXPECT_EQ(1u, Collect(STREAK_TEST_STEP)) << step;
    EXPECT_EQ(1u, AvStreakCount());
    EXPECT_GT(AvStreakGetState(streak).live, 0u);
    EXPECT_EQ(0u, Collect(STREAK_TEST_STEP));
    EXPECT_EQ(0u, AvStreakCount());
    const AvStreakState state = AvStreakGetState(streak);
    EXPECT_TRUE(state.finished);
    EXPECT_EQ(0u, state.live);
    EXPECT_EQ(20u, state.slots) << "nothing died while segments were made";
    HandleClose(streak);
}

// Segments that die within a step leave their places to the step's new
// ones: the vertex set never grows beyond one step's segments.
TEST_F(AvStreakTest, AStepsNewSegmentsReuseItsDeadOnes) {
    HModel  blade  = Blade("avstreakfast");
    HStreak streak = AvStreakCreate(STREAK_TEST_FAST, blade, 0.5f, false);
    HandleClose(blade);
    for (unsigned made : { 5u, 10u, 15u, 20u }) {
        Collect(STREAK_TEST_STEP);
        EXPECT_EQ(made, AvStreakGetState(streak).made);
        EXPECT_EQ(5u, AvStreakGetState(streak).slots);
        EXPECT_EQ(5u, AvStreakGetState(streak).live);
    }
    EXPECT_EQ(0u, Collect(STREAK_TEST_STEP));
    EXPECT_TRUE(AvStreakGetState(streak).finished);
    HandleClose(streak);
}

// No model, no time, or a model without both edge points make no streak;
// an owned streak gives no handle but runs; a class without segments ends
// at its first step.
TEST_F(AvStreakTest, StreaksNeedAModelWithBothEdgePointsAndATime) {
    HModel blade = Blade("avstreakedges");
    HModel one   = Blade("avstreakone", "attach key=" + std::to_string(AV_STREAK_EDGE_KEY) + " position=1,2,3\n");
    HModel none  = Blade("avstreaknone", {});
    EXPECT_FALSE(AvStreakCreate(STREAK_TEST_SLOW, nullptr, 0.5f, false));
    EXPECT_FALSE(AvStreakCreate(STREAK_TEST_SLOW, blade, 0, false));
    EXPECT_FALSE(AvStreakCreate(STREAK_TEST_SLOW, blade, -1, false));
    EXPECT_FALSE(AvStreakCreate(STREAK_TEST_SLOW, one, 0.5f, false));
    EXPECT_FALSE(AvStreakCreate(STREAK_TEST_SLOW, none, 0.5f, false));
    EXPECT_EQ(0u, AvStreakCount());
    EXPECT_ASSERT(AvStreakCreate(AV_STREAK_CLASSES, blade, 0.5f, false), "streakClass < AV_STREAK_CLASSES");

    EXPECT_FALSE(AvStreakCreate(STREAK_TEST_SLOW, blade, 0.5f, true));
    EXPECT_EQ(1u, AvStreakCount());
    AvStreakShutdown();
    EXPECT_EQ(0u, AvStreakCount());

    s_world.streaks[0] = {};
    HStreak empty = AvStreakCreate(0, blade, 0.5f, false);
    ASSERT_TRUE(empty);
    EXPECT_EQ(0u, Collect(STREAK_TEST_STEP));
    EXPECT_TRUE(AvStreakGetState(empty).finished);
    HandleClose(empty);
    for (HModel model : { blade, one, none })
        HandleClose(model);
}

namespace {

constexpr uint32_t STREAK_TEST_GROUP_ATTACK      = 0x337C96C1;  // animation 41
constexpr uint32_t STREAK_TEST_GROUP_ATTACK_WAIT = 0x3712868A;  // animation 35

class AvTrailTest : public AvStreakTest {
protected:
    // A character whose swing reaches its impact at the time given and
    // ends at 0.9 s, with edge points on its own (empty-handed) model.
    static CCharView * Swinger (const char name[], uint32_t impact, bool drawn) {
        const uint32_t attack = AvSeqLetterVariant(STREAK_TEST_GROUP_ATTACK, 'u');
        const uint32_t wait   = AvSeqLetterVariant(STREAK_TEST_GROUP_ATTACK_WAIT, 'u');
        const MdlTestSequence swing = { attack, STREAK_TEST_SECOND, 0, { { 1, impact }, { 21, 90000 } } };
        const MdlTestSequence stand = { wait, STREAK_TEST_SECOND };
        CCharView * view = Char(4);
        view->SetBaseModel(attack < wait ? Model(name, { swing, stand }, STREAK_TEST_EDGES) : Model(name, { stand, swing }, STREAK_TEST_EDGES));
        view->SetAttackTiming(1, 1);
        if (drawn)
            view->m_flags |= AV_FLAG_DRAWN;
        return view;
    }
};

} // namespace

// A swing sped up to its impact trails at once; one that waits in the attack
// stance trails from its delayed start; a view not drawn trails nothing.
TEST_F(AvTrailTest, SwingsTrailTheirWeaponWhenDrawn) {
    CCharView * slow = Swinger("avtrailslow", 70000, true);
    AvCharQueueAction(slow, 3);
    slow->PumpActions();
    EXPECT_EQ(1u, AvStreakCount());
    AvDestroyView(4);
    AvStreakShutdown();

    CCharView * hidden = Swinger("avtrailhidden", 70000, false);
    AvCharQueueAction(hidden, 3);
    hidden->PumpActions();
    EXPECT_EQ(0u, AvStreakCount());
    AvDestroyView(4);

    CCharView * quick = Swinger("avtrailquick", 30000, true);
    AvCharQueueAction(quick, 3);
    quick->PumpActions();
    EXPECT_EQ(35u, quick->m_animation);
    EXPECT_EQ(0u, AvStreakCount());
    AvUpdate(0.21f);
    EXPECT_EQ(41u, quick->m_animation);
    EXPECT_EQ(1u, AvStreakCount()) << "the trail starts with the swing";
}
