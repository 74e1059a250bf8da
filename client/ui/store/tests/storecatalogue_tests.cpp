// The catalogue page inside an open store: its springs place the list and the
// two details views, repeated choices change nothing, and an added entry's
// art flies to the cart button.

#include "client/ui/store/storeui.h"
#include "client/ui/store/tests/storetest.h"

#include "engine/controls/ctlview.h"

#include <string>

namespace {

constexpr FrameChildCode PAGE_LIST = 0, PAGE_VIEW_A = 1, PAGE_VIEW_B = 2, PAGE_FLY = 3;

class StoreCatalogueTest : public StoreTest {
protected:
    void SetUp () override {
        StoreTest::SetUp();
        if (HasFatalFailure())
            return;
        Open();
        Reply();
        Broadcast(StoreMsgSelectCategory, 1);
        page = FrameGetChild(store, STORE_CHILD_STORE);
        ASSERT_TRUE(page);
        FrameSetRect(page, { 0, 0 }, { 640, 480 });
        Run(2000);
    }
    // A child's x from the page's own left edge.
    float X (FrameChildCode code) const {
        return FrameGetWindowRect(FrameGetChild(page, code)).x0 - FrameGetClientRect(page).x0;
    }
    float Width () const {
        const MathRect rect = StoreLocalRect(page);
        return rect.x1 - rect.x0;
    }
    size_t Selections (unsigned entry) const {
        return Count(pageMsgs, std::to_string(StoreMsgEntrySelected - FRAME_MSG_PRIVATE_FIRST) + " " + std::to_string(entry));
    }

    FrameId page = 0;
};

// No entry is offered: the list stays out of view and no view comes in.
TEST_F(StoreCatalogueTest, SpringsPlaceTheListAndTheViews) {
    EXPECT_FLOAT_EQ(X(PAGE_LIST), -340);
    EXPECT_FLOAT_EQ(X(PAGE_VIEW_A), Width() + 315);
    EXPECT_FLOAT_EQ(X(PAGE_VIEW_B), Width() + 315);

    Broadcast(StoreMsgEntrySelected, 73);
    Run(3000);
    EXPECT_NEAR(X(PAGE_VIEW_A), 315, 0.5f);
    EXPECT_NEAR(X(PAGE_VIEW_B), Width() + 315, 0.5f);
    EXPECT_NEAR(FrameGetOpacity(FrameGetChild(page, PAGE_VIEW_A)), 1, 0.01f);

    // Halfway through the next swap both views are on their way.
    Broadcast(StoreMsgEntrySelected, 74);
    Run(100);
    EXPECT_GT(X(PAGE_VIEW_A), 315);
    EXPECT_LT(X(PAGE_VIEW_B), Width() + 315);
}

TEST_F(StoreCatalogueTest, TheSameCategoryOrEntryAgainChangesNothing) {
    Broadcast(StoreMsgEntrySelected, 73);
    Run(3000);
    const size_t before = Selections(73);
    Broadcast(StoreMsgEntrySelected, 73);
    Broadcast(StoreMsgCategoryChanged, 1);
    Run(500);
    // Only the test's own broadcast: the page neither swapped nor repeated it.
    EXPECT_EQ(Selections(73), before + 1);
    EXPECT_NEAR(X(PAGE_VIEW_A), 315, 0.5f);
    EXPECT_NEAR(FrameGetOpacity(FrameGetChild(page, PAGE_VIEW_A)), 1, 0.01f);
    EXPECT_NEAR(FrameGetOpacity(FrameGetChild(page, PAGE_VIEW_B)), 0, 0.01f);
}

// The flying image starts at the pane's record mapped into the page and
// settles on the cart button's top centre at the button's size.
TEST_F(StoreCatalogueTest, AnAddedEntryFliesToTheCartButtonsTopCentre) {
    // The nav bar stands where the store's form would put it.
    FrameSetRect(FrameGetChild(store, STORE_CHILD_NAV_BAR), { 200, 400 }, { 320, 40 });
    Broadcast(StoreMsgEntrySelected, 73);
    Run(3000);
    const FrameId pane = CtlViewGetPage(FrameGetChild(page, PAGE_VIEW_A));
    StoreFlyingImage fly = { 600073, { 10, 20 }, { 100, 50 }, {}, {} };
    FrameNotify(pane, STORE_DETAILS_NOTIFY_FLY, 0, &fly);
    const FrameId image = FrameGetChild(page, PAGE_FLY);
    ASSERT_TRUE(image);
    Step(1);
    const MathRect pageRect = FrameGetClientRect(page);
    auto local = [&] (const MathRect & r) {
        return MathRect{ r.x0 - pageRect.x0, r.y0 - pageRect.y0, r.x1 - pageRect.x0, r.y1 - pageRect.y0 };
    };
    const MathVec2 start = FrameMapPoint(pane, { 10, 20 }, page);
    MathRect       first = local(FrameGetWindowRect(image));
    EXPECT_NEAR(first.x0, start.x, 1);
    EXPECT_NEAR(first.y0, start.y, 1);
    EXPECT_NEAR(first.x1 - first.x0, 100, 1);

    MathRect cart = {};
    FrameNotify(page, STORE_DETAILS_NOTIFY_FLY, 0, &cart);
    // The store's answer is where the bar's cart button stands in the page.
    const FrameId  button = FrameGetChild(FrameGetChild(store, STORE_CHILD_NAV_BAR), 0);
    const MathRect placed = local(FrameGetClientRect(button));
    EXPECT_NEAR(cart.x0, placed.x0, 0.5f);
    EXPECT_NEAR(cart.y1, placed.y1, 0.5f);
    // Until it starts to fade it is still being placed.
    MathRect last = first;
    for (unsigned ms = 0; ms < 5000 && FrameGetOpacity(image) > 0.999f; ms += 16) {
        last = local(FrameGetWindowRect(image));
        Step(16);
    }
    // It stops being placed at 98 % of the way, a little short and turned.
    const float width = cart.x1 - cart.x0;
    EXPECT_NEAR(last.x0, cart.x1 - width / 2, 20);
    EXPECT_NEAR(last.y0, cart.y0, 20);
    EXPECT_NEAR(last.x1 - last.x0, width, 3);
    EXPECT_NEAR(last.y1 - last.y0, cart.y1 - cart.y0, 3);
}

} // namespace
