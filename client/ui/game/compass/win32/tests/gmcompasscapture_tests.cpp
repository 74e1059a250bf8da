// The compass as a player sees it, drawn by the real Direct3D 9 back end
// from synthetic art: the ring of flag buttons in the strip of the frame
// beside the radar square, each in the image of its state. With
// QV_CAPTURE_DUMP set the capture is also written there as a PPM picture.

#include "client/ui/game/compass/win32/tests/compasscapturetest.h"

namespace {

TEST_F(CompassCapture, TheRingShowsEachFlagButtonInItsState) {
    s_uicapSize = { 300, 380 };
    In([&] {
        MissionCliGetContext()->missionId = COMPASSCAP_MAP;
        MissionCliGetContext()->map       = MISSION_MAP_GAME;
        // Two heroes: flags 0 to 2 available, flag 3 not.
        for (uint32_t k = 1; k <= 2; ++k)
            CharCliContextGet()->hero.active.Add({ k, 100 + k, 0, 0, { COMPASSCAP_NONE, COMPASSCAP_NONE, 0, nullptr }, 0 });
        m_compass = FrameCreate(0, 0, CONTROL_COMPASS, CompassProc, nullptr, nullptr);
        FrameSetRect(m_compass, COMPASSCAP_POS, COMPASSCAP_SIZE);
    });
    Capture();
    Dump("gmcompasscapture");

    // The frame's strip below the radar square (y 0 to 25.6 up from its
    // bottom) shows the buttons' lower parts from x 53 to 213: flag 0's
    // image at the left end, flag 3's unavailable one at the right.
    const UiCapRect frame = UiCapFromFrame(COMPASSCAP_POS, COMPASSCAP_SIZE);
    const UiCapRect strip = { frame.x0, frame.y1 - 26, frame.x1, frame.y1 };
    const UiCapRect all   = Bounds(UiTestCellColor(COMPASSCAP_BUTTONS, 0), strip, 12);
    ASSERT_FALSE(all.Empty()) << "flag 0's image";
    EXPECT_NEAR(frame.x0 + 53, all.x0, 3);
    EXPECT_NEAR(frame.y1 - 26, all.y0, 3);
    const UiCapRect unavailable = Bounds(UiTestCellColor(COMPASSCAP_BUTTONS, 23), strip, 12);
    ASSERT_FALSE(unavailable.Empty()) << "flag 3's unavailable image";
    EXPECT_NEAR(frame.x0 + 213, unavailable.x1, 3);
    EXPECT_GE(unavailable.x0, frame.x0 + 117);
    // Flag 1 and 2's available images lie between them; none is the unavailable look.
    EXPECT_TRUE(Bounds(UiTestCellColor(COMPASSCAP_BUTTONS, 21), strip, 12).Empty());
    EXPECT_TRUE(Bounds(UiTestCellColor(COMPASSCAP_BUTTONS, 22), strip, 12).Empty());
}

} // namespace
