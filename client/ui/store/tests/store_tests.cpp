#include "client/ui/store/store.h"

#include "engine/controls/tests/ctltest.h"

namespace {

using StoreTest = CtlFixture;

const uint32_t STORE_TEST_PARAM[3] = { 1, 0, 0 };

TEST_F(StoreTest, EscapeClosesOnceAndTheFadeDestroysIt) {
    const FrameId store = Control("S", StoreFrameProc, 0, { 0, 0 }, { 640, 480 }, STORE_TEST_PARAM);
    Press(9);
    EXPECT_EQ(Notes(), "S 6");
    EXPECT_FALSE(FrameIsEnabled(store));
    StoreFrameClose(store);
    Press(9);
    EXPECT_EQ(Notes(), "");
    Run(400);
    EXPECT_FALSE(FrameIsValid(store));
}

TEST_F(StoreTest, CloseButtonClosesIt) {
    const FrameId store = Control("S", StoreFrameProc, 0, { 0, 0 }, { 640, 480 }, STORE_TEST_PARAM);
    const MathRect close = FrameGetWindowRect(FrameGetChild(store, STORE_CHILD_CLOSE));
    Click({ (close.x0 + close.x1) / 2, (close.y0 + close.y1) / 2 });
    EXPECT_EQ(Notes(), "S 6");
    Run(400);
    EXPECT_FALSE(FrameIsValid(store));
}

} // namespace
