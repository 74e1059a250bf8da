// An attribute list as a player sees it: each row's buttons by state.

#include "client/ui/game/attrib/win32/tests/attribcapturetest.h"

namespace {

// Not the controlled character: the chapter rules of the own account do
// not narrow its list.
constexpr uint32_t LISTCAP_AGENT = 300;

// Without strings: the labels would cover the buttons' digits.
class AttribListCapture : public AttribCapture {
protected:
    void UseStrings () override { NoStrings(L"attrlistcap_strings.dat"); }
};

// Each row's buttons by state: a raise the points do not cover is drawn
// disabled, a lower at rank 0 is not drawn.
TEST_F(AttribListCapture, TheListDrawsEachButtonByItsState) {
    In([&] {
        ASSERT_EQ(1, CharCliRecv55(LISTCAP_AGENT, 2, 10));
        ASSERT_EQ(1, CharCliRecv182(LISTCAP_AGENT, ATTRCAP_PRIMARY, 0, 0));
        ASSERT_EQ(1, CharCliRecv59(LISTCAP_AGENT, 8, 3, 3));  // the next rank costs 4
        m_frame = FrameCreate(0, 0, 1, AttribListProc, nullptr, nullptr);
        FrameSetRect(m_frame, ATTRCAP_POS, ATTRCAP_SIZE);
        FrameSendMsg(m_frame, ATTRIB_LIST_MSG_SET_AGENT, FrameMsgFromValue(LISTCAP_AGENT), nullptr);
    });
    Capture();
    Dump("attribcapture_list");

    const UiCapRect window = UiCapFromFrame(ATTRCAP_POS, ATTRCAP_SIZE);
    const UiCapRect lower  = FindCell(ATTRCAP_BUTTONS, 0, window);
    const UiCapRect barred = FindCell(ATTRCAP_BUTTONS, 7, window);
    ASSERT_FALSE(lower.Empty()) << "attribute 8's lower button";
    ASSERT_FALSE(barred.Empty()) << "attribute 8's disabled raise button";
    EXPECT_NEAR(lower.y0, barred.y0, 1) << "one row";
    EXPECT_LT(lower.x0, barred.x0) << "lower left of raise";
    // The four rows at rank 0 below: raise buttons enabled, no lower ones.
    const UiCapRect below = { window.x0, barred.y1, window.x1, window.y1 };
    ExpectCellUpright("the next row's raise button", ATTRCAP_BUTTONS, 4,
                      { window.x0, barred.y1, window.x1, barred.y1 + (barred.y1 - barred.y0) });
    EXPECT_FALSE(FindCell(ATTRCAP_BUTTONS, 4, below).Empty()) << "the enabled raise buttons";
    EXPECT_TRUE(FindCell(ATTRCAP_BUTTONS, 0, below).Empty()) << "no lower button at rank 0";
}

} // namespace
