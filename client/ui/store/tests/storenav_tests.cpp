// The navigation bar with its drop-down cart panel, the category tabs, the
// cart panel's rows and the order summary, in an open store.

#include "client/ui/store/storecartpanel.h"
#include "client/ui/store/tests/storetest.h"

#include "client/ui/controls/uictllook.h"
#include "client/ui/tests/uitest.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctlview.h"

namespace {

constexpr Argb RED   = 0xFFFF0000;
constexpr Argb PLAIN = 0xFFF0F0F0;

class StoreNavTest : public StoreTest {
protected:
    void SetUp () override {
        StoreTest::SetUp();
        if (HasFatalFailure())
            return;
        Open();
        Reply();
        cart = StoreCartGetContext();
        ASSERT_NE(cart, nullptr);
        nav = FrameGetChild(store, STORE_CHILD_NAV_BAR);
        ASSERT_NE(nav, 0u);
        Notes();
    }
    FrameId NavChild (FrameChildCode code) const {
        return FrameGetChild(nav, code);
    }
    static FrameId List (FrameId panel) {
        return CtlViewGetPage(FrameGetChild(panel, 0));
    }
    static std::vector<FrameId> Rows (FrameId panel) {
        std::vector<FrameId> rows;
        FrameId              row  = 0;
        FrameChildCode       code = 0;
        for (CtlFrameListGetRelatedItem(List(panel), CTL_FRAMELIST_REL_FIRST, 0, &row, &code); row;
             row = CtlFrameListGetRelatedItem(List(panel), CTL_FRAMELIST_REL_NEXT, code, &row, &code))
            rows.push_back(row);
        return rows;
    }
    static Argb NameColour (FrameId row) {
        Argb colour = 0;
        FrameSendMsg(FrameGetChild(row, 2), CTLTEXT_MSG_GET_COLOR, nullptr, &colour);
        return colour;
    }
    // Types into the row's quantity box and commits it.
    void Commit (FrameId row, const wchar_t text[]) {
        const FrameId box = FrameGetChild(row, 1);
        FrameSendMsg(box, CTL_EDIT_MSG_SET_TEXT, (void *) text, nullptr);
        FrameNotify(box, CTL_EDIT_NOTIFY_CHANGED, 0, nullptr);
        Run(20);
    }

    StoreCart * cart = nullptr;
    FrameId     nav  = 0;
};

// The flying image's target: the cart button's client area in the bar's own
// coordinates, wherever the bar stands.
TEST_F(StoreNavTest, TheCartRectIsTheButtonsPlaceInTheBar) {
    const FrameId bar = Control("B", StoreNavBarProc, 0, { 60, 40 }, { 320, 40 });
    Run(50);
    MathRect rect = {};
    FrameSendMsg(bar, STORE_NAV_MSG_CART_RECT, nullptr, &rect);
    const MathRect button = FrameGetClientRect(FrameGetChild(bar, 0));
    const MathRect origin = FrameGetClientRect(bar);
    ASSERT_GT(button.x0, origin.x0 + 60) << "the button at the bar's right";
    EXPECT_NEAR(rect.x0, button.x0 - origin.x0, 0.5f);
    EXPECT_NEAR(rect.y0, button.y0 - origin.y0, 0.5f);
    EXPECT_NEAR(rect.x1, button.x1 - origin.x0, 0.5f);
    EXPECT_NEAR(rect.y1, button.y1 - origin.y0, 0.5f);
}

TEST_F(StoreNavTest, TheCartButtonTogglesThePanelBelowTheBarEvenWhenEmpty) {
    const FrameId panel = NavChild(3);
    ASSERT_NE(panel, 0u);
    EXPECT_LT(FrameGetOpacity(panel), 0.01f);
    const float width = FrameGetClientRect(nav).x1;

    FrameNotify(NavChild(0), CTL_NOTIFY_CLICKED, 0, nullptr);
    bool shown = false;
    for (unsigned step = 0; step < 60; ++step) {
        Step(16);
        MathVec2 pos, size;
        FrameGetLayoutInfo(panel, &pos, &size, nullptr, nullptr);
        const float p = size.y / 370;
        EXPECT_FLOAT_EQ(pos.x, width - 385) << step;
        EXPECT_FLOAT_EQ(size.x, 375) << step;
        // Below a few units the frame keeps its least height.
        if (size.y > 20)
            EXPECT_NEAR(pos.y, -61 - size.y, 1e-3) << step;
        // The fade starts once the panel is past 0.15 open (the layout shows
        // the previous frame's opening).
        if (p < 0.1f)
            EXPECT_LT(FrameGetOpacity(panel), 0.01f) << step;
        shown = shown || FrameGetOpacity(panel) > 0.99f;
    }
    EXPECT_TRUE(shown);
    EXPECT_FALSE(FrameIsEnabled(NavChild(1)));  // nothing to check out

    FrameNotify(NavChild(0), CTL_NOTIFY_CLICKED, 0, nullptr);
    Run(1000);
    EXPECT_LT(FrameGetOpacity(panel), 0.01f);
    MathVec2 size;
    FrameGetLayoutInfo(panel, nullptr, &size, nullptr, nullptr);
    EXPECT_LT(size.y, 370 * 0.01f);
}

TEST_F(StoreNavTest, TheFirstLineOpensThePanelAndEnablesCheckout) {
    StoreCartAdd(cart, 0);
    Run(1000);
    EXPECT_TRUE(FrameIsEnabled(NavChild(1)));
    EXPECT_GT(FrameGetOpacity(NavChild(3)), 0.99f);
    EXPECT_EQ(Rows(NavChild(3)).size(), 1u);

    StoreCartClear(cart);
    Run(1000);
    EXPECT_FALSE(FrameIsEnabled(NavChild(1)));
    EXPECT_LT(FrameGetOpacity(NavChild(3)), 0.01f);
    EXPECT_TRUE(Rows(NavChild(3)).empty());
}

TEST_F(StoreNavTest, ATabClickSelectsItsCategoryAgainAndAgain) {
    pageMsgs.clear();
    const FrameId tabs = FrameGetChild(store, STORE_CHILD_CATEGORIES);
    EXPECT_EQ(tabs, 0u);  // the start page has none
    Broadcast(StoreMsgSelectCategory, 0);
    Run(400);
    const FrameId shown = FrameGetChild(store, STORE_CHILD_CATEGORIES);
    ASSERT_NE(shown, 0u);
    // Placed where the store's form would put it, the bar stands on its art.
    FrameSetRect(shown, { 16, 96 }, { 180, 64 });
    Step();
    EXPECT_EQ(UiTestLayerArt(shown, 1), (std::vector<uint32_t>{ 976010 }));
    pageMsgs.clear();
    for (unsigned click = 0; click < 2; ++click) {
        FrameNotify(FrameGetChild(shown, 0), CTL_NOTIFY_CLICKED, 0, nullptr);
        Run(20);
    }
    // Tab 0 shows category 1: each click selects it and announces the change.
    EXPECT_EQ(pageMsgs, (std::vector<std::string>{ "12 1", "1 1", "12 1", "1 1" }));
    int category = -1;
    FrameBroadcastMsg(StoreMsgGetCategory, nullptr, &category);
    EXPECT_EQ(category, 1);
}

TEST_F(StoreNavTest, RowsFollowTheCartAndAnEmptyQuantityBlocksCheckout) {
    const FrameId panel = Control("C", StoreCartPanelProc, 0, { 0, 0 }, { 375, 370 });
    EXPECT_NE(FrameGetChild(panel, 1), 0u);
    EXPECT_NE(FrameGetChild(panel, 2), 0u);
    StoreCartAdd(cart, 0);
    Run(20);
    EXPECT_EQ(Notes(), "C 70 1");
    const std::vector<FrameId> rows = Rows(panel);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(NameColour(rows[0]), PLAIN);
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(panel, 1)));

    Commit(rows[0], L"");
    EXPECT_EQ(StoreCartGetQuantity(*cart, 0), 0u);
    EXPECT_EQ(NameColour(rows[0]), RED);
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(panel, 1)));

    Commit(rows[0], L"9999");
    EXPECT_EQ(StoreCartGetQuantity(*cart, 0), StoreCartGetBuyLimit(*cart, 0, false));
    EXPECT_EQ(NameColour(rows[0]), PLAIN);
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(panel, 1)));

    // A cleared cart: every row goes and the parent hears the cart is empty.
    StoreCartAdd(cart, 7);
    Run(20);
    Notes();
    StoreCartClear(cart);
    Run(400);
    EXPECT_TRUE(Rows(panel).empty());
    EXPECT_EQ(Notes(), "C 70 1, C 70 1, C 70");
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(panel, 1)));
}

TEST_F(StoreNavTest, TheCompactPanelHasNoButtonsAndKeepsAdditionsToItself) {
    StoreCartAdd(cart, 0);
    const FrameId panel = Control("C", StoreCartPanelProc, 0x1000, { 0, 0 }, { 375, 200 });
    EXPECT_EQ(FrameGetChild(panel, 1), 0u);
    EXPECT_EQ(FrameGetChild(panel, 2), 0u);
    EXPECT_EQ(Rows(panel).size(), 1u);
    StoreCartAdd(cart, 7);
    Run(20);
    EXPECT_EQ(Rows(panel).size(), 2u);
    EXPECT_EQ(Notes(), "");
    StoreCartRemove(cart, 0);
    Run(400);
    EXPECT_EQ(Rows(panel).size(), 1u);
    EXPECT_EQ(Notes(), "C 70 1");
}

TEST_F(StoreNavTest, TheSummaryShowsItsOptionalRowsOnlyAboveZero) {
    const FrameId summary = Control("O", StoreSummaryProc, 0, { 0, 0 }, { 300, 200 });
    GcShopTotals totals   = {};
    totals.words[1]       = 2;
    const float amounts[] = { 1.5f, 0, 2, -1, 3 };  // words 4 to 8
    std::copy(std::begin(amounts), std::end(amounts), totals.values);
    FrameSendMsg(summary, STORE_SUMMARY_MSG_SHOW, &totals, nullptr);
    std::string shown;
    for (FrameChildCode row = 0; row < 5; ++row) {
        EXPECT_EQ(FrameIsShown(FrameGetChild(summary, row)), FrameIsShown(FrameGetChild(summary, 5 + row))) << row;
        if (FrameIsShown(FrameGetChild(summary, row)))
            shown += std::to_string(row);
    }
    EXPECT_EQ(shown, "024");  // words 6 (row 0), 4 (row 2) and 8 (row 4)

    // A currency the store does not have changes nothing.
    totals.words[1]  = 4;
    totals.values[1] = 5;
    FrameSendMsg(summary, STORE_SUMMARY_MSG_SHOW, &totals, nullptr);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(summary, 1)));
}

} // namespace
