#include "client/ui/store/store.h"
#include "client/ui/store/storecart.h"

#include "engine/controls/tests/ctltest.h"

namespace {

using StoreTest = CtlFixture;

const uint32_t STORE_TEST_PARAM[3] = { 1, 0x1010, 0 };

TEST_F(StoreTest, TheStoreHandsItsCartToThePages) {
    EXPECT_EQ(StoreCartGetContext(), nullptr);
    const FrameId store = Control("S", StoreFrameProc, 0, { 0, 0 }, { 640, 480 }, STORE_TEST_PARAM);
    StoreCart * cart = StoreCartGetContext();
    ASSERT_NE(cart, nullptr);
    EXPECT_EQ(StoreCartTestFlags(*cart, 0xFFFFFFFF), 0x1010u);
    EXPECT_EQ(StoreCartGetContext(), cart);
    FrameDestroy(store);
    Run(10);
    EXPECT_EQ(StoreCartGetContext(), nullptr);
}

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
