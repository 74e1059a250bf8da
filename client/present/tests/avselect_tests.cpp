#include "client/present/tests/avchartest.h"

#include "client/present/avselect.h"
#include "engine/gr/grxform.h"

#include <cmath>
#include <vector>

namespace {

using Reports = std::vector<std::array<unsigned, 2>>;

class AvSelect : public AvCharTest {
protected:
    void SetUp () override {
        AvCharTest::SetUp();
        s_changes.clear();
        m_watcher = FrameCreate(0, 0, 0, Watch, nullptr, nullptr);
        FrameRegisterMsg(m_watcher, UI_MSG_TARGET_CHANGED);
        // The camera looks along +x from the focus point at the origin.
        AvSetCamera({ -100, 0, 0 }, { 0, 0, 0 });
        ManagerSetFocusPoint({ 0, 0, 0 });
    }

    // A character view of the allegiance (3 a foe, 6 neutral) at (x, y).
    static CCharView * At (unsigned agent, float x, float y, unsigned allegiance = 3) {
        Agent(agent, x, y);
        CCharView * view    = Char(agent);
        view->m_allegiance = (uint8_t) allegiance;
        return view;
    }
    // Frames enough for one automatic refresh.
    static void Frames (float seconds) {
        AvSelectUpdate(seconds);
        AvSelectUpdate(0);
    }
    static Reports TakeReports () {
        Reports taken;
        taken.swap(s_world.reports);
        return taken;
    }

    static int Watch (const FrameMsgHdr & hdr, void * msg, void *) {
        if (hdr.msgId == UI_MSG_TARGET_CHANGED)
            s_changes.push_back(*(const AvTargetChangedMsg *) msg);
        return 0;
    }

    FrameId                                         m_watcher = 0;
    static inline std::vector<AvTargetChangedMsg>   s_changes;
};

TEST_F(AvSelect, TheAutoTargetIsMarkedBesideAFriendlyManualTargetOnly) {
    CCharView * foe    = At(10, 300, 0);
    CCharView * friend_ = At(11, 300, 100, 1);
    CCharView * autoT  = At(12, 50, 0, 6);
    AvSelectSetAutoTargetNear(true);
    ASSERT_EQ(12u, AvSelectGetAuto());
    EXPECT_EQ((Reports{ { 12, 0 } }), TakeReports());
    ASSERT_EQ(1u, s_changes.size());
    EXPECT_EQ(12u, s_changes[0].current);
    EXPECT_TRUE(s_changes[0].autoChanged && s_changes[0].currentChanged && !s_changes[0].manualChanged);

    AvSelectSetManual(10);
    EXPECT_EQ(10u, AvSelectGetCurrent());
    EXPECT_TRUE(foe->m_flags & AV_FLAG_SELECTED);
    EXPECT_FALSE(autoT->m_flags & (AV_FLAG_SELECTED | AV_FLAG_AUTO_MARK)) << "beside a foe";
    AvSelectSetManual(11);
    EXPECT_FALSE(foe->m_flags & AV_FLAG_SELECTED);
    EXPECT_TRUE(autoT->m_flags & AV_FLAG_AUTO_MARK) << "beside a friend";
    EXPECT_EQ((Reports{ { 10, 0 }, { 11, 12 } }), TakeReports());

    // The same targets again: no broadcast, no report.
    s_changes.clear();
    AvSelectSetManual(11);
    Frames(0.5f);
    EXPECT_TRUE(s_changes.empty());
    EXPECT_TRUE(TakeReports().empty());

    // The manual target leaving clears it and the mark; its view coming
    // back takes it again.
    AvDestroyView(11);
    EXPECT_EQ(0u, AvSelectGetManual());
    EXPECT_FALSE(autoT->m_flags & AV_FLAG_AUTO_MARK);
    EXPECT_EQ((Reports{ { 12, 0 } }), TakeReports());
    s_world.map = AV_MAP_GAME;
    friend_     = Char(11);
    EXPECT_EQ(11u, AvSelectGetManual());
    EXPECT_TRUE(friend_->m_flags & AV_FLAG_SELECTED);
    EXPECT_ASSERT(AvSelectSetManual(99), "!(manualAgentId && !ManagerFindAgent(manualAgentId))");
}

TEST_F(AvSelect, RuleAScoresWhatTheCameraLooksAt) {
    const CCharView * ahead500 = At(10, 500, 0);
    const CCharView * ahead100 = At(11, 100, 0);
    const CCharView * behind   = At(12, -100, 0);
    EXPECT_NEAR((0.96f - 0) * 1 / 1.2f, AvSelectViewScore(*ahead500), 1e-5f);
    const float near = (168 - 100) / 168.0f;
    EXPECT_NEAR(((1 - (1 - near) * (1 - near)) * 0.2f + near + ((12499.997f - 100) / 12499.997f - near)) / 1.2f,
                AvSelectViewScore(*ahead100), 1e-5f);
    EXPECT_GT(AvSelectViewScore(*ahead100), AvSelectViewScore(*ahead500));
    EXPECT_NEAR(((1 - (1 - near) * (1 - near)) * 0.2f + near) / 1.2f, AvSelectViewScore(*behind), 1e-5f);

    AvSelectSetAutoTarget(true);
    EXPECT_EQ(11u, AvSelectGetAuto());
}

TEST_F(AvSelect, RuleBTakesTheNearestWhenRuleAFindsNone) {
    At(10, 1300, 0);         // a foe out of rule A's reach
    At(11, 180, 0, 6);
    At(12, 0, 150, 6);
    At(13, 0, 0, 1);         // the own side: neither rule's
    At(14, 0, -220, 6);      // beyond 200
    AvSelectSetAutoTarget(true);
    EXPECT_EQ(0u, AvSelectGetAuto());
    AvSelectSetAutoTargetNear(true);
    EXPECT_EQ(12u, AvSelectGetAuto());
    AvSelectSetAutoTargetNear(false);
    EXPECT_EQ(0u, AvSelectGetAuto());
}

// A challenger straight ahead at 500 against the auto target at 500 off to
// the side, scoring the ratio less.
TEST_F(AvSelect, ANewAutoTargetHoldsAgainstASlightlyBetterChallengerForAMoment) {
    struct Case {
        float ratio;
        float seconds;  // after the change
        bool  switches;
    };
    const Case cases[] = {
        { 1.05f, 0, false }, { 1.05f, 0.05f, false }, { 1.05f, 0.15f, true },
        { 1.09f, 0, false }, { 1.11f, 0, true },      { 1.05f, 0.25f, true },
    };
    for (const Case & c : cases) {
        const float cosine = 0.5f + 0.5f * std::cbrt(1 / c.ratio);
        const float angle  = acosf(cosine);
        At(10, 500 * cosf(angle), 500 * sinf(angle));
        AvSelectSetAutoTarget(true);
        ASSERT_EQ(10u, AvSelectGetAuto());
        const CCharView * challenger = At(11, 500, 0);
        EXPECT_NEAR(c.ratio, AvSelectViewScore(*challenger) / AvSelectViewScore(*ManagerFindAgent(10)), 1e-3f);
        Frames(c.seconds);
        EXPECT_EQ(c.switches ? 11u : 10u, AvSelectGetAuto()) << c.ratio << " after " << c.seconds;
        AvSelectSetAutoTarget(false);
        AvDestroyView(10);
        AvDestroyView(11);
        AgentTestReset();
    }
}

class AvSelectCycle : public AvSelect {
protected:
    void SetUp () override {
        AvSelect::SetUp();
        At(1, 0, 0, 1);
        AvSetControlledAgent(1);
    }
    static constexpr uint32_t FOES = 0x8;
};

TEST_F(AvSelectCycle, CyclingVisitsByScoreAndDropsThoseOutOfRange) {
    At(10, 600, 0);
    At(11, 300, 0);
    CCharView * far = At(12, 900, 0);
    At(13, 1000, 0)->m_position.x = 5000;  // never qualifies
    std::vector<unsigned> visited;
    for (unsigned i = 0; i < 4; ++i) {
        AvTargetCycle(FOES);
        visited.push_back(AvSelectGetManual());
    }
    EXPECT_EQ((std::vector<unsigned>{ 11, 10, 12, 11 }), visited);

    ManagerFindAgent(10)->m_position.x = 5000;
    visited.clear();
    for (unsigned i = 0; i < 2; ++i) {
        AvTargetCycle(FOES);
        visited.push_back(AvSelectGetManual());
    }
    EXPECT_EQ((std::vector<unsigned>{ 12, 11 }), visited);
    EXPECT_FALSE(ManagerFindAgent(10)->m_selectLink.IsLinked());

    // Descending from a new cycle; the nearest; nothing without the own view.
    AvTargetCycleAlt(FOES | 0x1);
    EXPECT_EQ(12u, AvSelectGetManual());
    AvTargetNearest(FOES);
    EXPECT_EQ(11u, AvSelectGetManual());
    AvDestroyView(far->m_agentId);
    AvDestroyView(1);
    AvTargetCycle(FOES);
    EXPECT_EQ(0u, AvSelectGetManual());
}

TEST_F(AvSelectCycle, NextInOrderWrapsFromTheRightmostToTheLeftmost) {
    GrTransformLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransformLookAt(GR_TRANSFORM_VIEW, { -100, 0, -50 }, { 500, 0, -50 }, { 0, 0, -1 });
    GrTransformLoadIdentity(GR_TRANSFORM_PROJECTION);
    GrTransformMultiplyPerspective(GR_TRANSFORM_PROJECTION, 1.2f, 40000, 1.0f, GR_PERSPECTIVE_VERTICAL);
    // Which world side is the screen's right.
    MathVec3 probe = { 500, 100, 0 };
    GrTransformPoints(GR_TRANSFORM_VIEW, false, 1, &probe);
    GrTransformPoints(GR_TRANSFORM_PROJECTION, false, 1, &probe);
    const float right = probe.x > 0 ? 1.0f : -1.0f;
    At(10, 500, right * 100);
    At(11, 500, right * 200);
    At(12, 500, -right * 100);
    At(13, 500, -right * 200);
    std::vector<unsigned> visited;
    for (unsigned i = 0; i < 5; ++i) {
        AvTargetNextInOrder(FOES);
        visited.push_back(AvSelectGetManual());
    }
    EXPECT_EQ((std::vector<unsigned>{ 10, 11, 13, 12, 10 }), visited);
    AvTargetPrevInOrder(FOES);
    EXPECT_EQ(12u, AvSelectGetManual());
}

TEST_F(AvSelect, HidingAndShowingKeepsTheTargetsOutsideOutposts) {
    for (const unsigned map : { AV_MAP_OUTPOST, AV_MAP_GAME }) {
        s_world.map = map;
        CCharView * target = At(10, 300, 0);
        At(11, 400, 0);
        AvSelectSetManual(10);
        AvSelectSetHover(11);
        AvHideAgents();
        EXPECT_EQ(0u, AvSelectGetCurrent());
        EXPECT_EQ(0u, AvSelectGetHover());
        AvSelectSetManual(11);  // while hidden: nothing
        AvShowAgents();
        const bool back = map != AV_MAP_OUTPOST;
        EXPECT_EQ(back ? 10u : 0u, AvSelectGetManual()) << map;
        EXPECT_EQ(back ? 11u : 0u, AvSelectGetHover()) << map;
        EXPECT_EQ(back, (target->m_flags & AV_FLAG_SELECTED) != 0) << map;
        AvSelectClear();
        AvDestroyView(10);
        AvDestroyView(11);
        AgentTestReset();
    }
}

TEST_F(AvSelect, RingArts) {
    for (unsigned art = 0; art < SELECT_ART; ++art) {
        HMapOverlay ring = AvSelectArtCreate(30, art);
        EXPECT_TRUE(ring) << art;
        HandleClose(ring);
    }
    EXPECT_ASSERT(AvSelectArtCreate(30, SELECT_ART), "art < SELECT_ART");
}

} // namespace
