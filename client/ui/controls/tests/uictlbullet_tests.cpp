// The bullet look: its image by flag, insets and measure.

#include "client/ui/controls/uictllook.h"

#include "client/ui/tests/uitest.h"
#include "engine/controls/ctlimage.h"

namespace {

class UiCtlBullet : public UiFixture {};

TEST_F(UiCtlBullet, TheFlagPicksTheImage) {
    const FrameId bullet = Control("B", UiCtlBulletProc, 0, { 10, 10 }, { 20, 20 });
    ASSERT_TRUE(CtlImageListGetImage(bullet).imageList) << "the class's list is set after creation";
    for (uintptr_t flag : { 0u, 1u, 7u, 0u }) {
        FrameSendMsg(bullet, UI_CTL_BULLET_MSG_SET, FrameMsgFromValue(flag), nullptr);
        EXPECT_EQ(flag ? 0u : 1u, CtlImageListGetIndex(bullet)) << flag;
    }
    EXPECT_EQ("0 0 2 0", Text(FrameGetInsets(bullet)));
    EXPECT_EQ("12 10", Text(FrameMeasure(bullet, { 100, 100 }))) << "10 x 10 and the right inset";
}

} // namespace
