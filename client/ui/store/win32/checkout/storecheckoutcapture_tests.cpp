// The checkout page as a player sees it through the real Direct3D 9 back
// end.

#include "client/ui/store/win32/tests/storecapture.h"
#include "client/ui/store/storecartpanel.h"
#include "engine/frame/frdrive.h"

namespace {

constexpr unsigned CHECKOUT_SETTLE_FRAMES = 480;

// The checkout page over the backdrop: the card form and the address form
// side by side under the cart's line and the summary.
TEST_F(StoreCapture, TheCheckoutPageShowsItsFormsSideBySide) {
    s_uicapSize   = { 800, 600 };
    FrameId store = 0;
    In([&] {
        // The content's forms put the page in the middle of the store.
        const FrameFormControl page[] = { { STORE_CHILD_CHECKOUT, 40, 20, 720, 520, 0, 0, 0 } };
        FrameRegisterForm(0, L"Store-Base", { 800, 600 }, 1, page);
        FrameRegisterForm(0, L"Store-Checkout", { 800, 600 }, 1, page);
        store = OpenLinked({ 800, 600 });
        StoreCartAdd(StoreCartGetContext(), 0);
        FrameNotify(FrameGetChild(store, STORE_CHILD_NAV_BAR), STORE_NAV_NOTIFY_CHECKOUT, 0, nullptr);
        // The subtotal offers two cards; the first is chosen.
        GcShopPrices prices    = {};
        prices.totals.words[1] = 1;
        prices.count           = 2;
        prices.secondList[0]   = 1;
        prices.secondList[1]   = 8;
        prices.firstList[0]    = UINT32_MAX;
        prices.firstList[1]    = UINT32_MAX;
        // Delivered as posted events are: to every frame registered for them.
        FrameMsgPostedEvent posted = { NET_EVENT_SHOP_PRICES, 0, sizeof(prices), &prices };
        FrameBroadcastSystemMsg(FRAME_MSG_POSTED_EVENT, &posted, nullptr);
    });
    Capture(CHECKOUT_SETTLE_FRAMES);
    Dump("storecheckout");
    // The test art fills the frames; each frame art marks its top-left
    // corner. The address form's corner lies in the right half, the card
    // form's on the same row in the left half, below the page's own corner.
    const UiCapRect whole   = Whole();
    const int       mid     = whole.x1 / 2;
    const uint32_t  corner  = UiCapArtColor(200615, true);
    const UiCapRect address = Bounds(corner, { mid, 0, whole.x1, whole.y1 });
    ASSERT_FALSE(address.Empty()) << "the address form's selection frame on the right";
    const UiCapRect card = Bounds(corner, { 0, address.y0, mid, address.y1 });
    EXPECT_FALSE(card.Empty()) << "the card form's selection frame beside it";
    EXPECT_FALSE(Bounds(corner, { 0, 0, mid, address.y0 }).Empty()) << "the page's frame above them";
    EXPECT_GT(address.x0 - card.x0, whole.x1 / 4) << "the two forms share the width";
    In([&] { FrameDestroy(store); });
}

} // namespace
