// Selecting the flag to carry: hot keys with their double-press window,
// the drops on the ring and the messages of the game view.

#include "client/ui/game/compass/tests/compasstest.h"
#include "engine/frame/frinput.h"

#include <cmath>

namespace {

class CompassFlagTest : public CompassTest {
protected:
    void SetUp () override {
        CompassTest::SetUp();
        Heroes(2, { 2 });
        m_compass = Open();
        ASSERT_TRUE(m_compass && m_compass->aiControl);
    }
    void Key (unsigned flag) { FrameSendMsg(m_frame, COMPASS_MSG_FLAG_KEY, FrameMsgFromValue(flag), nullptr); }
    // Frames of 50 ms for the seconds given.
    void Run (float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.05f)
            Step(0.05f);
    }
    // A drop of the carried flag at a point of the ring; the compass's answer.
    uint32_t Drop (const MathVec2 & point, uint32_t doubleClick = 0) {
        uint32_t       accepted = 0;
        FrameDragMsg drop     = { point.x, point.y, 0, nullptr, (uintptr_t) &accepted, 0, doubleClick };
        Send(FRAME_MSG_DROP, &drop);
        return accepted;
    }
    static MathVec2 OnButton (unsigned button) {
        const float q[] = { -0.4f, -0.1f, 0.2f, 0.5f, 0.7f };
        const float r   = std::sqrt(0.18f);
        return { (0.5f + r * q[button]) * 256, (0.5f - r * std::sqrt(1 - q[button] * q[button])) * 256 };
    }

    Compass * m_compass = nullptr;
};

TEST_F(CompassFlagTest, OnePressSelectsAfterTheWindowAndStartsTheDrag) {
    Key(1);
    Run(0.15f);
    EXPECT_EQ(COMPASS_FLAG_NONE, m_compass->selectedFlag);
    Run(0.1f);
    EXPECT_EQ(1u, m_compass->selectedFlag);
    EXPECT_EQ(1u, Ask(COMPASS_MSG_IS_FLAG_SELECTED));
    EXPECT_EQ(1u, Ask(COMPASS_MSG_GET_SELECTED_FLAG));
    EXPECT_TRUE(FrameIsDragging());
    EXPECT_FALSE(m_compass->startDrag);
    // Pressed again once it is selected, it deselects and ends the drag.
    Key(1);
    Run(0.25f);
    EXPECT_EQ(COMPASS_FLAG_NONE, m_compass->selectedFlag);
    EXPECT_FALSE(FrameIsDragging());
    EXPECT_EQ(COMPASS_FLAG_NONE, m_compass->pendingFlag);
}

TEST_F(CompassFlagTest, TwoPressesWithinTheWindowSelectNothing) {
    for (unsigned flag : { 1u, 2u }) {  // hero 2's flag is placed
        Key(flag);
        Run(0.1f);
        Key(flag);
        Run(0.5f);
        EXPECT_EQ(COMPASS_FLAG_NONE, m_compass->selectedFlag) << flag;
        EXPECT_EQ(COMPASS_FLAG_NONE, m_compass->pendingFlag) << flag;
        EXPECT_FALSE(FrameIsDragging()) << flag;
    }
    // Another key within the window restarts it for its own flag.
    Key(1);
    Run(0.1f);
    Key(0);
    Run(0.15f);
    EXPECT_EQ(COMPASS_FLAG_NONE, m_compass->selectedFlag);
    Run(0.1f);
    EXPECT_EQ(0u, m_compass->selectedFlag);
}

TEST_F(CompassFlagTest, CancelWithNothingSelectedOnlyStopsTheTimer) {
    Key(1);
    Key(AI_COMMAND_FLAGS);
    EXPECT_EQ(0u, FrameTimerGetCount());
    Run(0.5f);
    EXPECT_EQ(COMPASS_FLAG_NONE, m_compass->selectedFlag);
    EXPECT_EQ(1u, m_compass->pendingFlag);
    // With a flag selected it deselects and cancels the drag.
    Key(0);
    Run(0.25f);
    ASSERT_TRUE(FrameIsDragging());
    Key(AI_COMMAND_FLAGS);
    EXPECT_EQ(COMPASS_FLAG_NONE, m_compass->selectedFlag);
    EXPECT_FALSE(FrameIsDragging());
}

TEST_F(CompassFlagTest, KeysOfUnavailableFlagsAreIgnored) {
    Key(3);
    EXPECT_EQ(0u, FrameTimerGetCount());
    EXPECT_EQ(COMPASS_FLAG_NONE, m_compass->pendingFlag);
    EXPECT_ASSERT(Key(AI_COMMAND_FLAGS + 1), "aiFlag < AI_COMMAND_FLAGS");
}

TEST_F(CompassFlagTest, DropsOnTheRing) {
    struct Case {
        unsigned selected;
        unsigned button;  // COMPASS_RING_FLAGS: the clear button
        uint32_t doubleClick;
        unsigned after;
        bool     restarts;
    };
    const Case cases[] = {
        { 1, 1, 0, COMPASS_FLAG_NONE, false },  // on its own button
        { 1, 0, 0, 0, true },                   // on another: selected, carried again
        { 1, 3, 0, COMPASS_FLAG_NONE, false },  // hero 3 is missing
        { 1, 0, 1, COMPASS_FLAG_NONE, false },  // a double click clears instead
        { 0, COMPASS_RING_FLAGS, 0, COMPASS_FLAG_NONE, false },
    };
    for (const Case & c : cases) {
        m_compass->selectedFlag = c.selected;
        EXPECT_EQ(1u, Drop(OnButton(c.button), c.doubleClick)) << c.selected << " on " << c.button;
        EXPECT_EQ(c.after, m_compass->selectedFlag) << c.selected << " on " << c.button;
        EXPECT_EQ(c.restarts, m_compass->startDrag) << c.selected << " on " << c.button;
        Step(0);
        EXPECT_EQ(c.restarts, FrameIsDragging()) << c.selected << " on " << c.button;
        FrameDragCancel();
    }
}

TEST_F(CompassFlagTest, ADragThatEndsWithoutADropDeselects) {
    Key(2);
    Run(0.25f);
    ASSERT_EQ(2u, m_compass->selectedFlag);
    ASSERT_TRUE(FrameIsDragging());
    FrameDragCancel();
    EXPECT_EQ(COMPASS_FLAG_NONE, m_compass->selectedFlag);
    // Clearing the flags ends the selection and the drag.
    Key(1);
    Run(0.25f);
    ASSERT_TRUE(FrameIsDragging());
    FrameSendMsg(m_frame, COMPASS_MSG_CLEAR_FLAGS, nullptr, nullptr);
    EXPECT_EQ(COMPASS_FLAG_NONE, m_compass->selectedFlag);
    EXPECT_FALSE(FrameIsDragging());
}

TEST_F(CompassFlagTest, AButtonReleasedSelectsAndTheWorldPointEndsTheSelection) {
    FrameMouseMsg up = {};
    up.x = OnButton(0).x, up.y = OnButton(0).y;
    Send(FRAME_MSG_MOUSE_UP, &up);
    EXPECT_EQ(0u, m_compass->selectedFlag);
    EXPECT_TRUE(m_compass->startDrag);
    MathVec2 world = { 100, 200 };
    FrameSendMsg(m_frame, COMPASS_MSG_PLACE_FLAG_AT_POINT, &world, nullptr);
    EXPECT_EQ(COMPASS_FLAG_NONE, m_compass->selectedFlag);
    // A click on the world is used only while a flag is carried.
    EXPECT_EQ(0u, Ask(COMPASS_MSG_PLACE_FLAG_AT_SCREEN));
    m_compass->selectedFlag = 1;
    EXPECT_EQ(1u, Ask(COMPASS_MSG_PLACE_FLAG_AT_SCREEN));
    EXPECT_EQ(COMPASS_FLAG_NONE, m_compass->selectedFlag);
    // Whether a flag is placed: hero 2's is, the party's and a missing hero's are not.
    EXPECT_EQ(0u, Ask(COMPASS_MSG_IS_FLAG_PLACED, 0));
    EXPECT_EQ(1u, Ask(COMPASS_MSG_IS_FLAG_PLACED, 2));
    EXPECT_EQ(0u, Ask(COMPASS_MSG_IS_FLAG_PLACED, 5));
}

} // namespace
