#include "client/present/tests/avtest.h"

#include <cmath>

namespace {

using AvViewTest = AvTest;

constexpr float AV_TEST_DEGREE = 0.017453292f;

TEST_F(AvViewTest, OpacityFadesOverTheLastQuarterThousandUnits) {
    struct Case {
        float   distance;
        uint8_t base;
        bool    cinematic;
        bool    faded;
        uint8_t alpha;
    };
    const Case cases[] = {
        { 4875, 200, false, false, 100 }, { 5000, 200, false, false, 0 },  { 5001, 200, false, false, 0 },
        { 4750, 200, false, false, 200 }, { 100, 128, true, false, 255 },  { 100, 128, true, true, 128 },
        { 4875, 128, true, false, 127 },  { 6000, 128, true, false, 0 },   { 4999, 255, false, false, 1 },
    };
    CAvTestView * view = AvTestAddView(2);
    for (const Case & c : cases) {
        AvSetCamera({ c.distance, 0, 0 }, { c.distance + 1, 0, 0 });
        AvManagerGet().flags = c.cinematic ? AV_MANAGER_FLAG_CINEMATIC : 0;
        view->SetBaseAlpha(c.base);
        view->SetFaded(c.faded);
        view->UpdateFade();
        EXPECT_EQ(c.alpha, view->m_alpha) << c.distance << " base " << (int) c.base << " cinematic " << c.cinematic;
    }
}

// The agent faces +x; the view starts from the angle given.
float AvTestTurn (CAvTestView * view, float startAngle, float seconds) {
    view->m_facingAngle = startAngle;
    view->m_facing      = { cosf(startAngle), sinf(startAngle) };
    view->Update(seconds);
    return view->m_facingAngle;
}

TEST_F(AvViewTest, TurningSnapsWithinADegreeAndSlowsToFiveRadiansASecond) {
    Agent(2);
    CAvTestView * view = AvTestAddView(2);
    EXPECT_EQ(0.0f, AvTestTurn(view, 0.5f * AV_TEST_DEGREE, 0.001f));
    EXPECT_EQ(1.0f, view->m_facing.x);
    EXPECT_TRUE(view->m_flags & AV_FLAG_TURN_RIGHT);

    // A quarter turn away: 10 rad/s.
    EXPECT_NEAR(1.5707963f - 0.1f, AvTestTurn(view, 1.5707963f, 0.01f), 1e-5f);
    EXPECT_NEAR(-1.5707963f + 0.1f, AvTestTurn(view, -1.5707963f, 0.01f), 1e-5f);
    EXPECT_TRUE(view->m_flags & AV_FLAG_TURN_LEFT);
    // Closer, slower: 0.3 rad turns at 1.9 rad/s, raised to 5.
    EXPECT_NEAR(0.25f, AvTestTurn(view, 0.3f, 0.01f), 1e-5f);
    // Never past the target.
    EXPECT_EQ(0.0f, AvTestTurn(view, 0.3f, 1.0f));

    view->Update(0.01f);
    EXPECT_FALSE(view->m_flags & (AV_FLAG_TURN_LEFT | AV_FLAG_TURN_RIGHT)) << "facing the target";
}

TEST_F(AvViewTest, AViewFollowsItsAgentAndNearsTheFocus) {
    Agent(2, 100, 200);
    CAvTestView * view = AvTestAddView(2);
    EXPECT_EQ(100.0f, view->m_position.x);
    EXPECT_EQ(200.0f, view->m_position.y);
    AgentTestPlace(2, { 2000, -300, 0, nullptr }, { 0, 1 });
    ManagerSetFocusPoint({ 2000, 1300, 0 });
    view->Update(0.01f);
    EXPECT_EQ(2000.0f, view->m_position.x);
    EXPECT_EQ(-300.0f, view->m_position.y);
    EXPECT_FALSE(view->m_flags & AV_FLAG_NEAR_FOCUS);
    ManagerSetFocusPoint({ 2000, 1100, 0 });
    view->Update(0.01f);
    EXPECT_TRUE(view->m_flags & AV_FLAG_NEAR_FOCUS);
}

// The label follows the rule's outputs and the style; a change that keeps
// them sends nothing.
TEST_F(AvViewTest, NameLabelsAreSentOnlyWhenTheRuleOrStyleChanges) {
    CAvTestView * view = AvTestAddView(2);
    Take();
    view->SetFlag(AV_FLAG_FILTER_A, true);
    std::vector<AvTestBroadcast> sent = Take();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(UI_MSG_AGENT_NAME_SHOW, sent[0].msgId);
    EXPECT_EQ(2u, sent[0].label.agent);
    EXPECT_STREQ(L"name", sent[0].label.text);
    EXPECT_EQ(-6, sent[0].label.style);
    EXPECT_EQ(0xFFFFFFFFu, sent[0].label.color);

    view->SetFlag(AV_FLAG_NEAR_POINTER, true);
    view->SetFlag(AV_FLAG_NEAR_FOCUS, true);
    EXPECT_TRUE(Take().empty());

    view->SetHover(true);
    sent = Take();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(UI_MSG_AGENT_NAME_UPDATE, sent[0].msgId);
    EXPECT_EQ(-4, sent[0].label.style);
    EXPECT_EQ(0x100u, sent[0].label.hover);
    EXPECT_STREQ(L"title", sent[0].label.extraText);
    EXPECT_EQ(8u, sent[0].label.extraColor);
    EXPECT_EQ(7u, sent[0].label.extraValue);
    view->SetHover(false);
    Take();

    // Only nearby: the label of the nearby rule in its own colour.
    view->SetFlag(AV_FLAG_FILTER_B, true);
    view->SetFlag(AV_FLAG_NEAR_POINTER | AV_FLAG_FILTER_A, false);
    sent = Take();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(UI_MSG_AGENT_NAME_UPDATE, sent[0].msgId);
    EXPECT_EQ(0xFF808080u, sent[0].label.color);
    EXPECT_EQ(0u, sent[0].label.full[0]);

    view->SetFlag(AV_FLAG_HIDDEN, true);
    sent = Take();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(UI_MSG_AGENT_VIEW_DESTROYED, sent[0].msgId);
    EXPECT_EQ(2u, sent[0].payload);

    view->name.text = nullptr;  // no label
    view->SetFlag(AV_FLAG_HIDDEN, false);
    EXPECT_TRUE(Take().empty());
}

TEST_F(AvViewTest, TheRingFollowsHoverAndSelection) {
    Agent(2);
    AvCreateCharView(3, 0);
    CAvTestView * view = AvTestAddView(2);
    view->SetSelected(true);
    view->SetHover(true);
    const HMapOverlay selectedRing = view->m_selectOverlay;
    ASSERT_TRUE(selectedRing);
    view->SetHover(false);
    EXPECT_EQ(selectedRing, view->m_selectOverlay) << "losing hover while selected keeps the ring";
    EXPECT_EQ((std::vector<bool>{ true }), view->ringArts);

    view->SetHover(true);
    view->SetSelected(false);
    EXPECT_TRUE(view->m_selectOverlay) << "losing selection while hovered makes the hover ring again";
    EXPECT_EQ((std::vector<bool>{ true, false }), view->ringArts);
    view->SetHover(false);
    EXPECT_FALSE(view->m_selectOverlay);

    AvHideAgents();
    view->SetHover(true);
    EXPECT_FALSE(view->m_selectOverlay) << "no ring while agents are hidden";
    view->SetHover(false);
    AvShowAgents();
}

// Texts over an agent go only to agents shown, near enough and not faded out.
TEST_F(AvViewTest, FloatingTextsNeedAShownNearViewWithSomeOpacity) {
    CAvTestView * view = AvTestAddView(2);
    const struct {
        float   eyeX;
        uint8_t base;
        bool    hidden;
        bool    sent;
    } cases[] = { { 4000, 255, false, true }, { 5001, 255, false, false }, { 100, 1, false, false },
                  { 100, 2, false, true },    { 100, 255, true, false } };
    for (const auto & c : cases) {
        AvSetCamera({ c.eyeX, 0, 0 }, { c.eyeX + 1, 0, 0 });
        view->SetBaseAlpha(c.base);
        if (c.hidden)
            AvHideAgents();
        Take();
        view->FloatText(L"hit", 1, 2, 3);
        EXPECT_EQ(c.sent ? 1u : 0u, Take().size()) << c.eyeX << " base " << (int) c.base << " hidden " << c.hidden;
        if (c.hidden)
            AvShowAgents();
    }
    EXPECT_ASSERT(view->ShowText(1, nullptr, 0, 0, 0), "text");
}

TEST_F(AvViewTest, RaysHitTheCylinderBetweenItsTopAndItsFoot) {
    struct Case {
        MathVec3 origin;
        MathVec3 direction;
        float    limit;
        bool     hit;
        float    distance;
    };
    // The cylinder: radius 10 around (0, 0), from z -100 (top) to z 0.
    const Case cases[] = {
        { { -50, 0, -50 }, { 1, 0, 0 }, 1000, true, 40 },    // through the side
        { { -50, 0, -150 }, { 1, 0, 0 }, 1000, false, 0 },   // above the top
        { { -50, 0, 10 }, { 1, 0, 0 }, 1000, false, 0 },     // below the foot
        { { -50, 0, -50 }, { 1, 0, 0 }, 30, false, 0 },      // beyond the limit
        { { -50, 30, -50 }, { 1, 0, 0 }, 1000, false, 0 },   // beside it
        { { -50, 0, -150 }, { 0.5f, 0, 0.8660254f }, 1000, true, 80 },  // down through the top
    };
    for (const Case & c : cases) {
        float distance = c.limit;
        EXPECT_EQ(c.hit, AvRayCylinder({ 0, 0, 10 }, 0, 100, c.origin, c.direction, &distance))
            << c.origin.x << " " << c.origin.y << " " << c.origin.z;
        if (c.hit) {
            EXPECT_NEAR(c.distance, distance, 0.01f);
        }
    }
}

TEST(AvUtil, AnglesWrapOnceIntoMinusPiToPi) {
    const std::pair<float, float> cases[] = { { 4.0f, -2.2831853f }, { -4.0f, 2.2831853f }, { 1.0f, 1.0f },
                                              { 3.0f, 3.0f }, { 7.0f, 0.7168147f } };
    for (const auto & [angle, wrapped] : cases)
        EXPECT_NEAR(wrapped, AvWrapAngle(angle), 1e-5f) << angle;
}

} // namespace
