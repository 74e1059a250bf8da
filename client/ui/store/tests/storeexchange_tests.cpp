// The store frame's exchange with the shop service: the open and catalogue
// replies, the checkout route through the account link, the purchase with
// its retries, and replies outside the store's limits.

#include "client/ui/store/storerecords.h"
#include "client/ui/store/tests/storetest.h"

#include "client/mission/mscli.h"
#include "engine/dialog/dlgmsg.h"

#include <cstring>
#include <cwchar>

namespace {

// Pages per state (see the page table).
const std::string PAGES_CHECKOUT = "2 5 6 13 20";
const std::string PAGES_CONFIRM  = "7 13";
const std::string PAGES_LINK     = "0 1 11 13";
const std::string PAGES_LOGIN    = "0 11 12 13";
const std::string PAGES_PROMO    = "4 13 15 16 19";
const std::string PAGES_START    = "16 17 19";

// The checkout page's part: it fills the record with a card and two lines.
int FillCheckoutProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == STORE_PAGE_MSG_FILL && msg) {
        auto & record           = *(StoreCheckoutRecord *) msg;
        record.lineCount        = 2;
        record.productCodes[0]  = 1;
        record.productCodes[1]  = 38;
        record.quantities[0]    = 3;
        record.quantities[1]    = 1;
        record.cardType         = 4;
        record.issueNumber      = 5;
        record.startMonth       = 6;
        record.startYear        = 27;
        wcscpy(record.securityCode, L"987");
        wcscpy(record.cardholder, L"Holder");
        wcscpy(record.address, L"1 Road");
        wcscpy(record.city, L"Town");
        wcscpy(record.stateCode, L"ST");
        wcscpy(record.region, L"Region");
        wcscpy(record.countryCode, L"CC");
        wcscpy(record.countryText, L"Country");
        wcscpy(record.cardNumber, L"4000123412341234");
        wcscpy(record.postalCode, L"12345");
        wcscpy(record.expiry, L"01/31");
        wcscpy(record.bank1, L"B1");
        wcscpy(record.bank2, L"B2");
        wcscpy(record.bank3, L"B3");
        return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

// The account link page's part: a login record.
int FillLoginProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == STORE_PAGE_MSG_REFRESH && msg) {
        auto & record = *(StoreLoginRecord *) msg;
        wcscpy(record.loginName, L"player");
        wcscpy(record.password, L"secret");
        return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

const char PURCHASE[] = "GcApiShopPurchase(2|1x3|38x1|0|4|5|6|27|4000123412341234|987|Holder|1 Road|Town|ST|CC|"
                        "12345|01/31|Region|Country|B1|B2|B3)";

class StoreExchangeTest : public StoreTest {
protected:
    void Notify (FrameChildCode code, unsigned notifyId, uintptr_t value = 0, void * param = nullptr) {
        const FrameId child = FrameGetChild(store, code);
        ASSERT_NE(child, 0u) << code;
        FrameNotify(child, notifyId, value, param);
        Run(400);
    }
    void PostTotals (unsigned code, int32_t error, uint32_t currency = 1) {
        GcShopTotals totals = {};
        totals.error        = error;
        totals.words[1]     = currency;
        totals.values[0]    = 9.5f;
        Post(code, &totals, sizeof(totals));
        Run(400);
    }
    void PostCatalog (uint32_t currency, uint32_t discount, uint32_t items, unsigned bytes = sizeof(GcShopCatalog)) {
        auto catalog       = std::make_unique<GcShopCatalog>();
        *catalog           = {};
        catalog->words[0]  = currency;
        catalog->words[1]  = discount;
        catalog->itemCount = items;
        Post(NET_EVENT_SHOP_CATALOG, catalog.get(), bytes);
        Run(400);
    }
    // A linked store at the checkout page with one line in the cart.
    void OpenAtCheckout () {
        Open();
        Reply();
        StoreCartAdd(StoreCartGetContext(), 0);
        Notify(STORE_CHILD_NAV_BAR, STORE_NAV_NOTIFY_CHECKOUT);
        ASSERT_EQ(Pages(), PAGES_CHECKOUT);
        FrameSubclass(FrameGetChild(store, STORE_CHILD_CHECKOUT), FillCheckoutProc, 0);
        Calls();
    }
    // The calls beside the checkout page's own price requests.
    static std::vector<std::string> PurchaseCalls () {
        std::vector<std::string> calls = Calls();
        std::erase_if(calls, [] (const std::string & call) { return call.starts_with("GcApiShopRequestPrices("); });
        return calls;
    }
    bool Has (FrameChildCode code) const {
        return FrameGetChild(store, code) != 0;
    }
};

TEST_F(StoreExchangeTest, TheOpenReplyChoosesTheCatalogueOrAnErrorBox) {
    struct Case {
        int32_t        error;
        const char *   call;   // the request that follows; null: none
        FrameChildCode box;    // the error box; 0: none
    };
    const Case cases[] = {
        { 0, "GcApiShopRequestCatalog()", 0 },
        { 176, "GcApiShopRequestCatalogAlt()", 0 },
        { 11, nullptr, STORE_CHILD_LINK_ERROR },
        { 42, nullptr, STORE_CHILD_OPEN_ERROR },
    };
    for (const Case & c : cases) {
        Open();
        EXPECT_TRUE(Has(STORE_CHILD_NET_WAIT)) << c.error;
        Calls();
        Post(NET_EVENT_SHOP_RESULT, &c.error, sizeof(c.error));
        EXPECT_FALSE(Has(STORE_CHILD_NET_WAIT)) << c.error;
        const auto calls = Calls();
        EXPECT_EQ(calls.size(), c.call ? 1u : 0u) << c.error;
        if (c.call && !calls.empty())
            EXPECT_EQ(calls[0], c.call);
        for (FrameChildCode box : { STORE_CHILD_LINK_ERROR, STORE_CHILD_OPEN_ERROR })
            EXPECT_EQ(Has(box), box == c.box) << c.error << " box " << box;
        EXPECT_EQ(FrameIsEnabled(store), c.box == 0) << c.error;
        FrameDestroy(store);
        Run(20);
    }
}

TEST_F(StoreExchangeTest, AnOpenErrorRetriesOrClosesOnItsBox) {
    Open(0, 31);
    const int32_t error = 42;
    Post(NET_EVENT_SHOP_RESULT, &error, sizeof(error));
    Calls();
    // The other answer retries the open request with its wait dialog.
    Notify(STORE_CHILD_OPEN_ERROR, UI_BOX_NOTIFY_OTHER);
    EXPECT_EQ(Calls(), (std::vector<std::string>{ "GcApiShopOpen(31)" }));
    EXPECT_TRUE(Has(STORE_CHILD_NET_WAIT));
    Post(NET_EVENT_SHOP_RESULT, &error, sizeof(error));
    Notes();
    // Accepted before any page: the store closes.
    Notify(STORE_CHILD_OPEN_ERROR, UI_BOX_NOTIFY_ACCEPT);
    EXPECT_EQ(Notes(), "S 6");
}

TEST_F(StoreExchangeTest, ThePromotionFlagShowsThePromotionPageBeforeTheStartPage) {
    const uint32_t params[3] = { 7, 0, 1 };
    store = Control("S", StoreFrameProc, FRAME_STYLE_UNIT_POINTS, { 0, 0 }, { 640, 480 }, params);
    Reply();
    EXPECT_EQ(Pages(), PAGES_PROMO);
    Notify(STORE_CHILD_LOGO, CTL_NOTIFY_CLICKED);
    EXPECT_EQ(Pages(), PAGES_START);
}

TEST_F(StoreExchangeTest, AnUnlinkedCheckoutLogsInAndBackLeadsToTheStartPage) {
    Open();
    Reply(176);
    StoreCartAdd(StoreCartGetContext(), 0);
    Notify(STORE_CHILD_NAV_BAR, STORE_NAV_NOTIFY_CHECKOUT);
    EXPECT_EQ(Pages(), PAGES_LINK);
    // Typing on the link page: the login page, whose next button waits.
    FrameSubclass(FrameGetChild(store, STORE_CHILD_LINK_EXISTING), FillLoginProc, 0);
    Notify(STORE_CHILD_LINK_EXISTING, CTL_NOTIFY_CLICKED, 1);
    EXPECT_EQ(Pages(true), PAGES_LOGIN);
    Calls();
    Notify(STORE_CHILD_LOGIN_NEXT, CTL_NOTIFY_CLICKED);
    EXPECT_EQ(Calls(), (std::vector<std::string>{ "GcApiShopLogin(player|secret)" }));
    EXPECT_TRUE(Has(STORE_CHILD_ACCOUNT_WAIT));
    EXPECT_FALSE(FrameIsEnabled(store));

    Reply();
    EXPECT_FALSE(Has(STORE_CHILD_ACCOUNT_WAIT));
    EXPECT_TRUE(FrameIsEnabled(store));
    EXPECT_EQ(Pages(), PAGES_CHECKOUT);
    Notify(STORE_CHILD_BTN_PREV, CTL_NOTIFY_CLICKED);
    EXPECT_EQ(Pages(), PAGES_START);

    // Outside the checkout state the checkout page's notifications move no
    // link: an applied state would announce the link page again.
    Notify(STORE_CHILD_LINK_EXISTING, 7, 0);
    EXPECT_EQ(Pages(), PAGES_LINK);
    FrameRegisterMsg(watcher, StoreMsgLinkPageShown);
    pageMsgs.clear();
    Notify(STORE_CHILD_CHECKOUT, CTL_NOTIFY_CLICKED, 1);
    EXPECT_TRUE(pageMsgs.empty());
    Notify(STORE_CHILD_LINK_EXISTING, 7, 1);
    EXPECT_EQ(pageMsgs, (std::vector<std::string>{ "16 0" }));
}

TEST_F(StoreExchangeTest, APurchaseSendsTheRecordAndConfirms) {
    OpenAtCheckout();
    GameStateAccount().access = 1ull << 1;
    const uint32_t before = MissionCliGetChapterMask();
    GameStateAccount().access = 1ull << 2;
    EXPECT_EQ(MissionCliGetChapterMask(), before);  // kept until reset

    Notify(STORE_CHILD_CHECKOUT_NEXT, CTL_NOTIFY_CLICKED);
    EXPECT_EQ(Calls(), (std::vector<std::string>{ PURCHASE }));
    EXPECT_TRUE(Has(STORE_CHILD_PURCHASE_WAIT));
    EXPECT_FALSE(FrameIsEnabled(store));

    FrameRegisterMsg(watcher, StoreMsgPurchaseDone);
    PostTotals(NET_EVENT_SHOP_PURCHASE, 0);
    EXPECT_FALSE(Has(STORE_CHILD_PURCHASE_WAIT));
    EXPECT_TRUE(FrameIsEnabled(store));
    EXPECT_EQ(Pages(true), PAGES_CONFIRM);
    ASSERT_FALSE(pageMsgs.empty());
    EXPECT_EQ(pageMsgs.back(), "2 1");
    EXPECT_NE(MissionCliGetChapterMask(), before);

    // Continue: an empty cart and the start page.
    Notify(STORE_CHILD_CONFIRM, 7);
    EXPECT_EQ(Pages(), PAGES_START);
    EXPECT_EQ(StoreCartGetContext()->m_lines.Count(), 0u);
}

TEST_F(StoreExchangeTest, AFailedPurchaseKeepsTheCartAndItsRetrySendsItAgain) {
    OpenAtCheckout();
    FrameRegisterMsg(watcher, StoreMsgPurchaseDone);
    Notify(STORE_CHILD_CHECKOUT_NEXT, CTL_NOTIFY_CLICKED);
    Calls();
    PostTotals(NET_EVENT_SHOP_PURCHASE, 173);
    EXPECT_TRUE(Has(STORE_CHILD_PURCHASE_ERROR));
    EXPECT_FALSE(Has(STORE_CHILD_PURCHASE_WAIT));
    EXPECT_EQ(pageMsgs.back(), "2 0");
    EXPECT_EQ(Pages(), PAGES_CHECKOUT);
    EXPECT_EQ(StoreCartGetContext()->m_lines.Count(), 1u);
    EXPECT_FALSE(FrameIsEnabled(store));

    Notify(STORE_CHILD_PURCHASE_ERROR, UI_BOX_NOTIFY_OTHER);
    EXPECT_EQ(PurchaseCalls(), (std::vector<std::string>{ PURCHASE }));
    PostTotals(NET_EVENT_SHOP_PURCHASE, 173);
    Notify(STORE_CHILD_PURCHASE_ERROR, UI_BOX_NOTIFY_ACCEPT);
    EXPECT_TRUE(FrameIsEnabled(store));
    EXPECT_TRUE(PurchaseCalls().empty());
}

TEST_F(StoreExchangeTest, AFailedPhoneConfirmationNeverSendsACardPurchase) {
    OpenAtCheckout();
    PostTotals(NET_EVENT_SHOP_PHONE_CONFIRM, 173);
    ASSERT_TRUE(Has(STORE_CHILD_PURCHASE_ERROR));
    Notify(STORE_CHILD_PURCHASE_ERROR, UI_BOX_NOTIFY_OTHER);
    EXPECT_TRUE(PurchaseCalls().empty());
    EXPECT_TRUE(FrameIsEnabled(store));
}

TEST_F(StoreExchangeTest, RepliesOutsideTheLimitsShowAnErrorBox) {
    struct Case {
        const char *   name;
        uint32_t       currency;
        uint32_t       discount;
        uint32_t       items;
        unsigned       bytes;
    };
    const Case cases[] = {
        { "currency 4", 4, 0, 0, sizeof(GcShopCatalog) },
        { "discount mode 4", 0, 4, 0, sizeof(GcShopCatalog) },
        { "79 items", 0, 0, 79, sizeof(GcShopCatalog) },
        { "short", 0, 0, 0, sizeof(GcShopCatalog) - 1 },
    };
    for (const Case & c : cases) {
        Open();
        const int32_t linked = 0;
        Post(NET_EVENT_SHOP_RESULT, &linked, sizeof(linked));
        PostCatalog(c.currency, c.discount, c.items, c.bytes);
        EXPECT_TRUE(Has(STORE_CHILD_CATALOG_ERROR)) << c.name;
        EXPECT_EQ(Pages(), "") << c.name;
        FrameDestroy(store);
        Run(20);
    }

    OpenAtCheckout();
    PostTotals(NET_EVENT_SHOP_PURCHASE, 0, 4);
    EXPECT_TRUE(Has(STORE_CHILD_PURCHASE_ERROR));
    EXPECT_EQ(Pages(), PAGES_CHECKOUT);
    FrameDestroy(FrameGetChild(store, STORE_CHILD_PURCHASE_ERROR));
    const uint8_t shortReply[8] = {};
    Post(NET_EVENT_SHOP_PURCHASE, shortReply, sizeof(shortReply));
    EXPECT_TRUE(Has(STORE_CHILD_PURCHASE_ERROR));
}

TEST_F(StoreExchangeTest, ACatalogueErrorRetriesTheCatalogueOfTheAccountsPhase) {
    Open();
    Reply(176);
    Calls();
    PostCatalog(0, 0, 0, sizeof(GcShopCatalog) - 1);
    Notify(STORE_CHILD_CATALOG_ERROR, UI_BOX_NOTIFY_OTHER);
    EXPECT_EQ(Calls(), (std::vector<std::string>{ "GcApiShopRequestCatalogAlt()" }));
    PostCatalog(0, 0, 0, sizeof(GcShopCatalog) - 1);
    Notes();
    Notify(STORE_CHILD_CATALOG_ERROR, UI_BOX_NOTIFY_ACCEPT);
    EXPECT_EQ(Notes(), "S 6");
}

TEST_F(StoreExchangeTest, TheCloseButtonClosesAnEmptyStoreAndOffersToClearAFullOne) {
    Open();
    Reply();
    StoreCartAdd(StoreCartGetContext(), 0);
    Notes();
    Notify(STORE_CHILD_NAV_BAR, STORE_NAV_NOTIFY_CLOSE);
    EXPECT_EQ(Notes(), "");
    ASSERT_TRUE(Has(STORE_CHILD_CLEAR_CART));
    Notify(STORE_CHILD_CLEAR_CART, DLG_MSG_NOTIFY_BTN6);
    EXPECT_EQ(StoreCartGetContext()->m_lines.Count(), 0u);
    Notify(STORE_CHILD_NAV_BAR, STORE_NAV_NOTIFY_CLOSE);
    EXPECT_EQ(Notes(), "S 6");
}

} // namespace
