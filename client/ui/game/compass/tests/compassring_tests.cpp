// The ring of flag buttons: where its buttons lie, which point of the arc
// picks which, which flags are available, the images of their states and
// the tooltips.

#include "client/ui/game/compass/tests/compasstest.h"

#include <cmath>
#include <vector>

namespace {

using CompassRingTest = CompassTest;

// A point of a 256-wide ring at squared radius r2 and cosine q, on the
// ring's side of the centre (or the other).
MathVec2 ArcPoint (float r2, float q, bool ringSide = true) {
    const float r = std::sqrt(r2);
    const float y = r * std::sqrt(1 - q * q);
    return { (0.5f + r * q) * 256, (0.5f + (ringSide ? -y : y)) * 256 };
}

void ExpectRect (const MathRect & want, const MathRect & got, unsigned button) {
    EXPECT_FLOAT_EQ(want.x0, got.x0) << button;
    EXPECT_FLOAT_EQ(want.y0, got.y0) << button;
    EXPECT_FLOAT_EQ(want.x1, got.x1) << button;
    EXPECT_FLOAT_EQ(want.y1, got.y1) << button;
}

TEST_F(CompassRingTest, ButtonsOfA256WideRingOverlapByHalf) {
    CompassAiControl ring;
    ring.width = ring.height = 256;
    ExpectRect({ 53, -1, 117, 63 }, CompassAiControlButtonRect(ring, 0), 0);
    ExpectRect({ 85, -1, 149, 63 }, CompassAiControlButtonRect(ring, 1), 1);
    ExpectRect({ 149, -1, 213, 63 }, CompassAiControlButtonRect(ring, 3), 3);
    ExpectRect({ 165, 14, 229, 78 }, CompassAiControlButtonRect(ring, COMPASS_RING_FLAGS), 4);
    ring.width = ring.height = 128;
    ExpectRect({ 26.5f, -0.5f, 58.5f, 31.5f }, CompassAiControlButtonRect(ring, 0), 0);
}

TEST_F(CompassRingTest, TheCosineAlongTheArcPicksTheButton) {
    CompassAiControl ring;
    ring.width = ring.height = 256;
    struct Case {
        MathVec2 point;
        unsigned button;
        bool     clear;
    };
    const Case cases[] = {
        { ArcPoint(0.18f, -0.4f), 0, false },
        { ArcPoint(0.18f, -0.1f), 1, false },
        { ArcPoint(0.18f, 0.2f), 2, false },
        { ArcPoint(0.18f, 0.5f), 3, false },
        { ArcPoint(0.18f, -0.6f), COMPASS_FLAG_NONE, false },  // beyond flag 0
        { ArcPoint(0.09f, -0.1f), COMPASS_FLAG_NONE, false },  // inside the band
        { ArcPoint(0.24f, -0.1f), COMPASS_FLAG_NONE, false },  // outside it
        { ArcPoint(0.18f, -0.1f, false), COMPASS_FLAG_NONE, false },
        { ArcPoint(0.18f, 0.7f), COMPASS_FLAG_NONE, false },   // the clear button, nothing placed
    };
    for (const Case & c : cases) {
        const CompassRingHit hit = CompassAiControlButtonAt(ring, c.point);
        EXPECT_EQ(c.button, hit.button) << c.point.x << "," << c.point.y;
        EXPECT_EQ(c.clear, hit.clear) << c.point.x << "," << c.point.y;
    }
    // A placed flag, even of a hero beyond the ring, makes the clear button count.
    Heroes(5, { 5 });
    const CompassRingHit clear = CompassAiControlButtonAt(ring, ArcPoint(0.18f, 0.7f));
    EXPECT_EQ(COMPASS_FLAG_NONE, clear.button);
    EXPECT_TRUE(clear.clear);
    EXPECT_TRUE(CompassAiControlHitTest(ring, ArcPoint(0.18f, 0.95f)));
    EXPECT_FALSE(CompassAiControlHitTest(ring, ArcPoint(0.09f, 0.2f)));
}

TEST_F(CompassRingTest, AvailabilityFollowsTheHeroesAndTheLedParty) {
    auto available = [] {
        std::vector<bool> flags;
        for (unsigned flag = 0; flag < AI_COMMAND_FLAGS; ++flag)
            flags.push_back(CompassIsFlagAvailable(flag));
        return flags;
    };
    const std::vector<bool> none(AI_COMMAND_FLAGS, false);
    EXPECT_EQ(none, available());
    Heroes(2);
    EXPECT_EQ((std::vector<bool>{ true, true, true, false, false, false, false, false }), available());
    // A leader with a henchman and no hero records: the flag for all alone.
    CharCliContextGet()->hero.active.SetCount(0);
    LeadWithHenchman();
    EXPECT_EQ((std::vector<bool>{ true, false, false, false, false, false, false, false }), available());
    Heroes(7);
    SetCurrentMission(COMPASS_TEST_MAP, MISSION_MAP_OUTPOST);
    EXPECT_EQ(none, available());
}

TEST_F(CompassRingTest, InAnOutpostTheRingIsNeverCreated) {
    SetCurrentMission(COMPASS_TEST_MAP, MISSION_MAP_OUTPOST);
    Heroes(3);
    LeadWithHenchman();
    Compass * compass = Open();
    ASSERT_TRUE(compass);
    EXPECT_FALSE(compass->aiControl);
    EXPECT_TRUE(compass->map && compass->model);
    // Neither do later builds make it, and the keys do nothing.
    Paint();
    EXPECT_FALSE(compass->aiControl);
    FrameSendMsg(m_frame, COMPASS_MSG_FLAG_KEY, FrameMsgFromValue(1), nullptr);
    EXPECT_EQ(0u, FrameTimerGetCount());
}

TEST_F(CompassRingTest, ImagesFollowTheStateOfEachButton) {
    Heroes(2, { 1 });
    Compass * compass = Open();
    ASSERT_TRUE(compass && compass->aiControl);
    const CompassAiControl & ring = *compass->aiControl;
    auto images = [&] {
        std::vector<unsigned> found;
        for (unsigned button = 0; button <= COMPASS_RING_FLAGS; ++button)
            found.push_back(CompassAiControlButtonImage(ring, m_frame, button));
        return found;
    };
    // Flag 1 placed, flag 3 without a hero.
    EXPECT_EQ((std::vector<unsigned>{ 0, 9, 2, 23, 24 }), images());
    compass->selectedFlag = 2;
    EXPECT_EQ((std::vector<unsigned>{ 0, 9, 18, 23, 24 }), images());
    CompassAiControlUpdateHover(compass->aiControl, m_frame, ArcPoint(0.18f, 0.2f));
    EXPECT_EQ(2u, ring.hoveredButton);
    EXPECT_EQ((std::vector<unsigned>{ 0, 9, 14, 23, 24 }), images());
    CompassAiControlUpdateHover(compass->aiControl, m_frame, ArcPoint(0.18f, -0.4f));
    EXPECT_EQ((std::vector<unsigned>{ 4, 9, 18, 23, 24 }), images());
    // An unavailable button takes no hover; the clear button does.
    CompassAiControlUpdateHover(compass->aiControl, m_frame, ArcPoint(0.18f, 0.5f));
    EXPECT_EQ(0u, ring.hoveredButton);
    CompassAiControlUpdateHover(compass->aiControl, m_frame, ArcPoint(0.18f, 0.7f));
    EXPECT_TRUE(ring.hoverClear);
    EXPECT_EQ(25u, images()[4]);
    CompassAiControlLeave(compass->aiControl, m_frame);
    EXPECT_EQ(COMPASS_FLAG_NONE, ring.hoveredButton);
    EXPECT_FALSE(ring.hoverClear);
    // With nothing placed the clear button idles.
    CharCliContextGet()->hero.active[0].commandPoint = { COMPASS_TEST_NO_POINT, COMPASS_TEST_NO_POINT, 0, nullptr };
    EXPECT_EQ(26u, images()[4]);
}

TEST_F(CompassRingTest, TooltipsNameTheHoveredButton) {
    LeadWithHenchman();
    Heroes(1);
    Compass * compass = Open();
    ASSERT_TRUE(compass && compass->aiControl);
    EXPECT_FALSE(FrameHasTooltip(m_frame));
    struct Case {
        MathVec2 point;
        unsigned kind;
    };
    const Case cases[] = {
        { ArcPoint(0.18f, -0.4f), 3 },  // the leader's flag for all
        { ArcPoint(0.18f, -0.1f), 4 },  // hero 1
        { ArcPoint(0.18f, 0.2f), 4 },   // hero 2 is missing: the hover stays
        { ArcPoint(0.09f, 0), COMPASS_TOOLTIP_NONE },
    };
    for (const Case & c : cases) {
        CompassAiControlUpdateHover(compass->aiControl, m_frame, c.point);
        Paint();
        EXPECT_EQ(c.kind, compass->aiControl->tooltipKind) << c.point.x << "," << c.point.y;
        EXPECT_EQ(c.kind != COMPASS_TOOLTIP_NONE, FrameHasTooltip(m_frame)) << c.point.x << "," << c.point.y;
    }
    // A placed flag says so on its button.
    CharCliContextGet()->hero.active[0].commandPoint.x = 5;
    CompassAiControlUpdateHover(compass->aiControl, m_frame, ArcPoint(0.18f, -0.1f));
    Paint();
    EXPECT_EQ(1u, compass->aiControl->tooltipKind);
}

} // namespace
