// The deck builder as a player sees it: the skill pane's toggle over the bar
// descriptions, and on top of the skill bar once the list is shown.

#include "client/ui/game/attrib/win32/tests/attribcapturetest.h"

#include "client/pref/pref.h"

namespace {

constexpr unsigned DECKCAP_PREF_SHOW_LIST = 12;
constexpr MathVec2 DECKCAP_POS            = { 20, 188 };  // the top 20 below the capture's top
constexpr MathVec2 DECKCAP_SIZE           = { 560, 560 };

TEST_F(AttribCapture, TheDeckBuilderToggleMovesBetweenDescriptionsAndList) {
    s_uicapSize = { 600, 608 };
    In([&] {
        ASSERT_EQ(1, CharCliRecv55(ATTRCAP_AGENT, 2, 10));
        ASSERT_EQ(1, CharCliRecv182(ATTRCAP_AGENT, ATTRCAP_PRIMARY, 0, 0));
        PrefSetFlag(DECKCAP_PREF_SHOW_LIST, 0);
        const uint32_t agent = ATTRCAP_AGENT;
        m_frame = FrameCreate(0, 0, 1, DeckBuilderProc, (void *) &agent, nullptr);
        FrameSetRect(m_frame, DECKCAP_POS, DECKCAP_SIZE);
    });
    ASSERT_TRUE(m_frame);
    AwaitStrings();
    Capture();
    Dump("deckbuildercapture_descriptions");
    const UiCapRect window = UiCapFromFrame(DECKCAP_POS, DECKCAP_SIZE);
    ExpectCellUpright("the checked toggle", ATTRCAP_TOGGLE, 2, window);
    const UiCapRect checked = FindCell(ATTRCAP_TOGGLE, 2, window);
    EXPECT_TRUE(FindCell(ATTRCAP_TOGGLE, 0, window).Empty()) << "one toggle";

    // The attributes panel wears the framed look along its own edges.
    UiCapRect attribs;
    In([&] {
        const MathRect at = FrameGetWindowRect(FrameGetChild(m_frame, 0));
        attribs           = UiCapFromFrame({ at.x0, at.y0 }, { at.x1 - at.x0, at.y1 - at.y0 });
    });
    ASSERT_FALSE(attribs.Empty()) << "the panel is as tall as its header";
    const UiCapRect framed = FindCell(ATTRCAP_FRAME, 0, attribs);
    ASSERT_FALSE(framed.Empty()) << "the attributes panel's frame";
    EXPECT_NEAR(attribs.x0, framed.x0, 1);
    EXPECT_NEAR(attribs.y0, framed.y0, 1);
    EXPECT_NEAR(attribs.x1, framed.x1, 1);
    EXPECT_NEAR(attribs.y1, framed.y1, 1);

    // The divider runs across the window between the heading's row and the
    // panel below it (window rects grow upwards).
    In([&] {
        const MathRect window  = FrameGetWindowRect(m_frame);
        const MathRect line    = FrameGetWindowRect(FrameGetChild(m_frame, 2));
        const MathRect heading = FrameGetWindowRect(FrameGetChild(m_frame, 3));
        const MathRect panel   = FrameGetWindowRect(FrameGetChild(m_frame, 0));
        EXPECT_GT(line.y1, line.y0) << "the divider has a height";
        EXPECT_EQ(window.x0, line.x0);
        EXPECT_EQ(window.x1, line.x1);
        EXPECT_LE(line.y1, heading.y0);
        EXPECT_GE(line.y0, panel.y1);
    });

    In([&] { PrefSetFlag(DECKCAP_PREF_SHOW_LIST, 1); });
    Capture();
    Dump("deckbuildercapture_list");
    ExpectCellUpright("the clear toggle", ATTRCAP_TOGGLE, 0, window);
    const UiCapRect clear = FindCell(ATTRCAP_TOGGLE, 0, window);
    EXPECT_TRUE(FindCell(ATTRCAP_TOGGLE, 2, window).Empty()) << "one toggle";
    EXPECT_GT(clear.y0, checked.y1) << "the toggle moves from above the descriptions to the pane's lower edge";
    EXPECT_NEAR((clear.x0 + clear.x1) / 2, (checked.x0 + checked.x1) / 2, 1) << "centred both times";
}

} // namespace
