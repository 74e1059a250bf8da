// The profession button's profession and tooltip; its icons are judged on
// captures (vnprofcapture_tests).

#include "client/ui/game/vendor/tests/vntest.h"
#include "client/ui/game/vendor/vnprofessionbutton.h"

namespace {

class VnProfessionButtonTest : public VnFixture {};

TEST_F(VnProfessionButtonTest, TheProfessionSetsTheTooltip) {
    const FrameId button = FrameCreate(m_root, 0, 1, VnProfessionButtonProc, nullptr, nullptr);
    int           profession = -1;
    FrameSendMsg(button, VN_PROF_BTN_MSG_GET_PROFESSION, nullptr, &profession);
    EXPECT_EQ((int) VN_PROFESSION_NONE, profession) << "until told";
    EXPECT_FALSE(FrameHasTooltip(button));

    FrameSendMsg(button, VN_PROF_BTN_MSG_SET_PROFESSION, FrameMsgFromValue(9), nullptr);
    FrameSendMsg(button, VN_PROF_BTN_MSG_GET_PROFESSION, nullptr, &profession);
    EXPECT_EQ(9, profession);
    EXPECT_TRUE(FrameHasTooltip(button));
    FrameSendMsg(button, VN_PROF_BTN_MSG_SET_PROFESSION, FrameMsgFromValue(VN_PROFESSION_NONE), nullptr);
    EXPECT_FALSE(FrameHasTooltip(button)) << "no profession has no name";
}

TEST_F(VnProfessionButtonTest, AProfessionPastNoneHasNoIcon) {
    EXPECT_ASSERT(VnProfessionIconIndex(VN_PROFESSION_NONE + 1), "No valid case for switch variable 'm_profession'");
}

} // namespace
