// The attributes window's factions page as a player sees it: the four
// factions' icons, faction 2 first.

#include "client/ui/game/attrib/win32/tests/attribcapturetest.h"

namespace {

// Faction 2 leads; the others follow in order once any was earned.
TEST_F(AttribCapture, TheFactionsPageListsItsIconsInOrder) {
    In([&] {
        ASSERT_EQ(1, CharCliRecv232(0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
        m_frame = FrameCreate(0, 0, 1, AttributesProc, nullptr, nullptr);
        FrameSetRect(m_frame, ATTRCAP_POS, ATTRCAP_SIZE);
    });
    ASSERT_TRUE(m_frame);
    AwaitStrings();
    Capture();
    Dump("attribcapture_factions");

    const UiCapRect window = UiCapFromFrame(ATTRCAP_POS, ATTRCAP_SIZE);
    int             above  = window.y0;
    for (const unsigned faction : { 2u, 0u, 1u, 3u }) {
        SCOPED_TRACE(faction);
        ExpectCellUpright("faction icon", ATTRCAP_ICONS[faction], 0, window);
        const UiCapRect icon = FindCell(ATTRCAP_ICONS[faction], 0, window);
        EXPECT_GE(icon.y0, above) << "below the row before";
        above = icon.y1;
    }
}

} // namespace
