// The store frame over the game-state harness and the recording back end:
// creation and close, the page set per state, the backdrop's scenes, music
// and springs, and the clear colour of its drawing.

#include "client/ui/store/store.h"
#include "client/ui/store/storeframe.h"
#include "client/ui/store/storeui.h"

#include "client/net/cli/gcshop.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlview.h"
#include "client/ui/store/tests/storetest.h"
#include "engine/gr/tests/grddirec.h"
#include "testing/standintest.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr uint32_t THEME_A       = 0xA916DEDA;
constexpr uint32_t THEME_C       = 0x6838B489;
constexpr uint32_t THEME_DEFAULT = 0xF1145736;

std::string Music (uint32_t theme) {
    return "SndSetMusicMode(4, " + std::to_string(theme) + ")";
}

TEST_F(StoreTest, CreationWaitsForTheServerAndHandsOutTheCart) {
    EXPECT_EQ(StoreCartGetContext(), nullptr);
    Open(0x1010, 9);
    EXPECT_NE(FrameGetChild(store, STORE_CHILD_NET_WAIT), 0u);
    EXPECT_EQ(Calls(), (std::vector<std::string>{ "GcApiShopOpen(9)" }));
    EXPECT_EQ(Pages(), "");
    StoreCart * cart = StoreCartGetContext();
    ASSERT_NE(cart, nullptr);
    EXPECT_EQ(StoreCartTestFlags(*cart, 0xFFFFFFFF), 0x1010u);

    Reply();
    EXPECT_EQ(FrameGetChild(store, STORE_CHILD_NET_WAIT), 0u);
    EXPECT_EQ(Calls(), (std::vector<std::string>{ "GcApiShopRequestCatalog()" }));
    EXPECT_EQ(Pages(), "16 17 19");
}

TEST_F(StoreTest, AnUnlinkedAccountAsksForTheOtherCatalogue) {
    Open();
    Calls();
    Reply(176);
    EXPECT_EQ(Calls(), (std::vector<std::string>{ "GcApiShopRequestCatalogAlt()" }));
    // A short reply is dropped.
    const uint16_t shortReply = 0;
    Post(NET_EVENT_SHOP_RESULT, &shortReply, sizeof(shortReply));
    EXPECT_TRUE(Calls().empty());
}

TEST_F(StoreTest, CloseNotifiesOnceAndTheFadeDestroysAndReleases) {
    Open();
    Reply();
    Calls();
    StandInLogClear();
    StoreFrameClose(store);
    EXPECT_EQ(Notes(), "S 6");
    EXPECT_FALSE(FrameIsEnabled(store));
    StoreFrameClose(store);
    EXPECT_EQ(Notes(), "");
    EXPECT_TRUE(FrameIsValid(store));
    Run(400);
    EXPECT_FALSE(FrameIsValid(store));
    EXPECT_EQ(StoreCartGetContext(), nullptr);
    EXPECT_EQ(Calls(), (std::vector<std::string>{ "GcApiShopClose()" }));
    EXPECT_EQ(Count(StandInTake(), Music(THEME_DEFAULT)), 1u);
}

TEST_F(StoreTest, CancelOnTheWaitDialogCloses) {
    Open();
    FrameNotify(FrameGetChild(store, STORE_CHILD_NET_WAIT), FRAME_NOTIFY_EX + 1, 0, nullptr);
    EXPECT_EQ(Notes(), "S 6");
}

TEST_F(StoreTest, EachStateShowsItsPagesAndKeepsTheOthers) {
    // Where the forms put the checkout page: the state's form comes last.
    const FrameFormControl base[]     = { { STORE_CHILD_CHECKOUT, 10, 10, 100, 100, 0, 0, 0 } };
    const FrameFormControl checkout[] = { { STORE_CHILD_CHECKOUT, 300, 10, 100, 100, 0, 0, 0 } };
    FrameRegisterForm(0, L"Store-Base", { 640, 480 }, 1, base);
    FrameRegisterForm(0, L"Store-Checkout", { 640, 480 }, 1, checkout);
    Open();
    Reply();
    EXPECT_EQ(Pages(), "16 17 19");
    const FrameId start = FrameGetChild(store, STORE_CHILD_START_PAGE);

    Broadcast(StoreMsgSelectCategory, 1);
    Run(400);
    EXPECT_EQ(Pages(), "3 4 13 16 18 19 20");
    ASSERT_FALSE(pageMsgs.empty());
    EXPECT_EQ(pageMsgs.back(), "1 1");  // StoreMsgCategoryChanged
    // The start page is faded out and disabled, not destroyed.
    EXPECT_EQ(FrameGetChild(store, STORE_CHILD_START_PAGE), start);
    EXPECT_FALSE(FrameIsEnabled(start));
    EXPECT_LT(FrameGetOpacity(start), 0.01f);

    // The card checkout of a linked account.
    FrameNotify(FrameGetChild(store, STORE_CHILD_NAV_BAR), 70, 0, nullptr);
    Run(400);
    EXPECT_EQ(Pages(), "2 5 6 13 20");
    EXPECT_EQ(Pages(true), "2 5 13 20");  // the next button waits for a next state
    const MathRect page = FrameGetWindowRect(FrameGetChild(store, STORE_CHILD_CHECKOUT));
    EXPECT_FLOAT_EQ(page.x0, 300);
    FrameNotify(FrameGetChild(store, STORE_CHILD_CHECKOUT), CTL_NOTIFY_CLICKED, 1, nullptr);
    EXPECT_EQ(Pages(true), "2 5 6 13 20");
    FrameNotify(FrameGetChild(store, STORE_CHILD_CHECKOUT), CTL_NOTIFY_CLICKED, 0, nullptr);
    EXPECT_EQ(Pages(true), "2 5 13 20");

    // Back to the catalogue page, whose pages come back as they were.
    FrameNotify(FrameGetChild(store, STORE_CHILD_BTN_PREV), CTL_NOTIFY_CLICKED, 0, nullptr);
    Run(400);
    EXPECT_EQ(Pages(true), "3 4 13 16 18 19 20");
    FrameNotify(FrameGetChild(store, STORE_CHILD_BTN_SHOP_PREV), CTL_NOTIFY_CLICKED, 0, nullptr);
    Run(400);
    EXPECT_EQ(Pages(true), "16 17 19");
    EXPECT_EQ(FrameGetChild(store, STORE_CHILD_START_PAGE), start);
}

TEST_F(StoreTest, TheCategoryIsAQueryOfTheCatalogueStates) {
    Open();
    Reply();
    int category = -1;
    EXPECT_ASSERT(FrameBroadcastMsg(StoreMsgGetCategory, nullptr, &category),
                  "currentState >= STORE_STATE_STORE_START");
    Broadcast(StoreMsgSelectCategory, 1);
    FrameBroadcastMsg(StoreMsgGetCategory, nullptr, &category);
    EXPECT_EQ(category, 1);
}

TEST_F(StoreTest, ScenesFollowTheEntryAndTheState) {
    const struct {
        int32_t  state;
        unsigned entry;
        unsigned model;
        float    colour[3];
        uint32_t theme;
    } cases[] = {
        { STORE_STATE_STORE_START, 3, 0, { 4, 16, 97 }, THEME_A },
        { STORE_STATE_STORE_LAST, 14, 3, { 113, 63, 106 }, THEME_C },
        { STORE_STATE_STORE_LAST, 16, 2, { 60, 25, 39 }, THEME_DEFAULT },
        { STORE_STATE_STORE_START, 18, 1, { 0, 0, 0 }, 0 },
        { STORE_STATE_STORE_LAST, 100, 4, { 0, 0, 0 }, 0 },
        { STORE_STATE_STORE_START, 30, 1, { 0, 0, 0 }, 0 },
        { STORE_STATE_PROMO, 100, 2, { 0, 0, 0 }, 0 },
        // The start page keeps its own scene whatever was selected.
        { STORE_STATE_START, 3, 0, { 0, 0, 0 }, 0 },
    };
    for (const auto & c : cases) {
        uint32_t         theme = 1;
        const StoreScene scene = StoreSceneChoose(c.state, c.entry, &theme);
        EXPECT_EQ(scene.model, c.model) << c.state << " " << c.entry;
        EXPECT_EQ(scene.blue, c.colour[0]) << c.entry;
        EXPECT_EQ(scene.green, c.colour[1]) << c.entry;
        EXPECT_EQ(scene.red, c.colour[2]) << c.entry;
        EXPECT_EQ(theme, c.theme) << c.entry;
    }
}

TEST_F(StoreTest, SelectingEntriesSwitchesTheMusicAndAReSwitchDoesNothing) {
    Open();
    Reply();
    Broadcast(StoreMsgSelectCategory, 0);
    StandInLogClear();
    Broadcast(StoreMsgEntrySelected, 14);
    EXPECT_EQ(Count(StandInTake(), Music(THEME_C)), 1u);
    // The same category again applies nothing, so the scene is not chosen again.
    Broadcast(StoreMsgSelectCategory, 0);
    EXPECT_EQ(Count(StandInTake(), Music(THEME_C)), 0u);
    Broadcast(StoreMsgSelectCategory, 1);
    EXPECT_EQ(Count(StandInTake(), Music(THEME_C)), 1u);
    Broadcast(StoreMsgEntrySelected, 18);
    for (const std::string & line : StandInTake())
        EXPECT_EQ(line.find("SndSetMusicMode"), std::string::npos) << line;
}

// The spring's cubic stands in for the exponential of the critically damped
// solution 1 - (1 + wt) e^(-wt).
TEST_F(StoreTest, SpringsFollowTheCriticallyDampedMotion) {
    SmoothFloat spring{ 0.25f, 0, 1, 0 };
    const float omega = 8;
    for (int step = 1; step <= 120; ++step) {
        spring.Update(1.0f / 60);
        const float t = step / 60.0f;
        EXPECT_NEAR(spring.value, 1 - (1 + omega * t) * std::exp(-omega * t), 1e-4) << step;
    }
    EXPECT_NEAR(spring.value, 1, 0.01);
}

// The clear colour is the spring's current one: from its start {1, 0, 0}
// (blue, green, red) towards scene A's colour.
TEST_F(StoreTest, TheBackdropClearsWithTheSpringsColour) {
    Open();
    DdiRecClearTrace();
    Step(16);
    EXPECT_NE(DdiRecTrace().find("CLEAR 1 0xff000001"), std::string::npos) << DdiRecTrace();
    Reply();
    Broadcast(StoreMsgSelectCategory, 0);
    Broadcast(StoreMsgEntrySelected, 3);
    Run(8000, 50);
    DdiRecClearTrace();
    Step(16);
    EXPECT_NE(DdiRecTrace().find("CLEAR 1 0xff611004"), std::string::npos) << DdiRecTrace();
}

TEST_F(StoreTest, TheStartPageBannerOpensItsEntry) {
    Open(0x20);
    Reply();
    const FrameId start  = FrameGetChild(store, STORE_CHILD_START_PAGE);
    const FrameId banner = FrameGetChild(start, 0);
    ASSERT_NE(banner, 0u);
    pageMsgs.clear();
    FrameNotify(banner, CTL_NOTIFY_CLICKED, 7, nullptr);
    // Entry 73 is of category 1; the store answers with the category change.
    EXPECT_EQ(pageMsgs, (std::vector<std::string>{ "12 1", "1 1", "7 73" }));
    Run(400);
    EXPECT_EQ(Pages(), "3 4 13 16 18 19 20");
}

TEST_F(StoreTest, WithoutABannerEntryTheBannerDoesNothingAndTheListsStayEmpty) {
    Open(0);
    Reply();
    const FrameId start = FrameGetChild(store, STORE_CHILD_START_PAGE);
    pageMsgs.clear();
    FrameNotify(FrameGetChild(start, 0), CTL_NOTIFY_CLICKED, 12, nullptr);
    EXPECT_TRUE(pageMsgs.empty());
    const FrameId sections = CtlViewGetPage(FrameGetChild(start, 2));
    for (FrameChildCode section : { 0, 1 }) {
        FrameId item = 0;
        FrameSendMsg(sections, CTL_FRAMELIST_MSG_GET_ITEM_FRAME, FrameMsgFromValue(section), &item);
        ASSERT_NE(item, 0u) << section;
        uint32_t empty = 0;
        FrameSendMsg(FrameGetChild(item, 1), CTL_FRAMELIST_MSG_IS_EMPTY, nullptr, &empty);
        EXPECT_EQ(empty, 1u) << section;
    }
}

} // namespace
