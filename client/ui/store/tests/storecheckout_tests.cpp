// The checkout pages inside a store frame: the payment options, the card and
// address completeness, the checkout record, the page's readiness with its
// price requests and timeout, and the confirmation page.

#include "client/ui/store/storecheckout.h"
#include "client/ui/store/storecartpanel.h"
#include "client/ui/store/storeui.h"
#include "client/const/constchar.h"
#include "client/ui/store/storerecords.h"
#include "client/ui/store/tests/storetest.h"

#include "client/ui/controls/uictllook.h"
#include "client/ui/uierror.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctldroplist.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frdrive.h"
#include "base/os/ostime.h"
#include "base/rtl/prop.h"
#include "base/rtl/time.h"

#include <cmath>
#include <cstring>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

namespace {

// The forms' readiness notes to the checkout page, newest last.
std::vector<std::pair<FrameChildCode, uintptr_t>> s_formNotes;

int RecordFormNotes (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CHILD_NOTIFY) {
        const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
        if (note.notifyId == STORE_CHECKOUT_NOTIFY_READY)
            s_formNotes.emplace_back(note.childCode, note.value);
    }
    return FrameDefProc(hdr, msg, reply);
}

// Labels measured at widths of the test's choosing.
std::map<FrameId, float> s_labelWidths;

int SizedLabelProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    const auto width = s_labelWidths.find(hdr.frameId);
    if (hdr.msgId == FRAME_MSG_MEASURE && width != s_labelWidths.end()) {
        *((const FrameMsgMeasure *) msg)->answer = { width->second, 12 };
        return 0;
    }
    return FrameDefProc(hdr, msg, reply);
}

struct PaymentOption {
    uint32_t type;
    int32_t  value;
};

const std::string CHECKOUT_PAGES = "2 5 6 13 20";
constexpr FrameChildCode PAGE_CHECKOUT_NEXT = STORE_CHILD_CHECKOUT_NEXT;

class StoreCheckoutTest : public StoreTest {
protected:
    void SetUp () override {
        StoreTest::SetUp();
        if (HasFatalFailure())
            return;
        // The clock in mid-2026: expiry years 2026 to 2046, start years 2000 to 2026.
        SetToday({ 2026, 6, 15 });
        s_formNotes.clear();
    }

    // A linked store at the checkout page, its first price request sent (the
    // store's refresh on entering puts it a second later); the cart's lines
    // (entries) given.
    void OpenAtCheckout (std::initializer_list<unsigned> entries = { 0 }) {
        Open();
        Reply();
        for (unsigned entry : entries)
            StoreCartAdd(StoreCartGetContext(), entry);
        FrameNotify(FrameGetChild(store, STORE_CHILD_NAV_BAR), STORE_NAV_NOTIFY_CHECKOUT, 0, nullptr);
        Run(400);
        ASSERT_EQ(Pages(), CHECKOUT_PAGES);
        page    = FrameGetChild(store, STORE_CHILD_CHECKOUT);
        card    = FrameGetChild(page, STORE_CHECKOUT_CHILD_CARD);
        address = FrameGetChild(page, STORE_CHECKOUT_CHILD_ADDRESS);
        FrameSubclass(page, RecordFormNotes, 0);
        Run(1100, 50);
    }
    // Posted events reach every frame that registered for them.
    void Deliver (unsigned code, const void * data, unsigned bytes) {
        FrameMsgPostedEvent posted = { code, 0, bytes, data };
        FrameBroadcastSystemMsg(FRAME_MSG_POSTED_EVENT, &posted, nullptr);
    }
    void PostSubtotal (std::initializer_list<PaymentOption> options, int32_t error = 0, uint32_t currency = 1) {
        GcShopPrices reply    = {};
        reply.totals.error    = error;
        reply.totals.words[1] = currency;
        reply.totals.values[0] = 9.5f;
        for (const PaymentOption & option : options) {
            reply.secondList[reply.count] = option.type;
            reply.firstList[reply.count]  = (uint32_t) option.value;
            ++reply.count;
        }
        Deliver(NET_EVENT_SHOP_PRICES, &reply, sizeof(reply));
        Run(20);
    }
    // What the player does: a check.
    void Check (bool checked) {
        const FrameId box = FrameGetChild(card, STORE_CARD_NO_START);
        CtlBtnSetChecked(box, checked);
        FrameNotify(box, checked ? CTL_NOTIFY_CHECKED : CTL_NOTIFY_UNCHECKED, 0, nullptr);
    }
    uintptr_t LastNote (FrameChildCode form) const {
        for (auto note = s_formNotes.rbegin(); note != s_formNotes.rend(); ++note)
            if (note->first == form)
                return note->second;
        return ~(uintptr_t) 0;
    }
    uint32_t Selected (FrameId form, FrameChildCode code) const {
        const FrameId list      = FrameGetChild(form, code);
        const int32_t selection = CtlDropListGetSelection(list);
        return selection < 0 ? ~0u : CtlDropListGetItemValue(list, (unsigned) selection);
    }
    // The index of a country or state code in its list.
    int32_t IndexOf (FrameChildCode code, const wchar_t value[]) const {
        return StoreTest::IndexOf(address, code, StoreCodePack(value));
    }
    void FillAddress (const wchar_t country[], const wchar_t state[] = L"CA") {
        Type(address, STORE_ADDRESS_LINE1, L"1 Road");
        Type(address, STORE_ADDRESS_CITY, L"Town");
        Type(address, STORE_ADDRESS_POSTAL, L"12345");
        Choose(address, STORE_ADDRESS_COUNTRY, IndexOf(STORE_ADDRESS_COUNTRY, country));
        Choose(address, STORE_ADDRESS_STATE, IndexOf(STORE_ADDRESS_STATE, state));
    }
    void FillCard (const wchar_t code[] = L"123") {
        Type(card, STORE_CARD_NAME, L"Holder");
        Type(card, STORE_CARD_NUMBER, L"4000123412341234");
        Type(card, STORE_CARD_CODE, code);
    }
    std::unique_ptr<StoreCheckoutRecord> Record () {
        auto record = std::make_unique<StoreCheckoutRecord>();
        *record     = {};
        FrameSendMsg(page, STORE_CHECKOUT_MSG_FILL, record.get(), nullptr);
        return record;
    }
    bool NextEnabled () {
        const FrameId next = FrameGetChild(store, PAGE_CHECKOUT_NEXT);
        return next && FrameIsEnabled(next);
    }
    std::vector<std::string> PriceCalls () {
        std::vector<std::string> calls = Calls();
        std::erase_if(calls, [] (const std::string & call) { return !call.starts_with("GcApiShopRequestPrices("); });
        return calls;
    }

    FrameId page = 0, card = 0, address = 0;
};

TEST_F(StoreCheckoutTest, TheOptionListOffersOptionsByIndexAndFillsOnce) {
    struct Case {
        const char *          name;
        std::vector<PaymentOption>   options;
        std::vector<uint32_t> items;     // the list items' option indexes
        uint32_t              selected;  // the option chosen at once
    };
    const Case cases[] = {
        { "kept types get no item", { { 3, -1 }, { 1, -1 }, { 5, -1 }, { 4, -1 } }, { 1, 3 }, 1 },
        { "a default is chosen", { { 1, -1 }, { 13, 2500 } }, { 0, 1 }, 1 },
        { "type 0 is skipped", { { 0, -1 }, { 2, -1 } }, { 1 }, 1 },
    };
    for (const Case & c : cases) {
        OpenAtCheckout();
        GcShopPrices reply = {};
        reply.totals.words[1] = 1;
        reply.count = (uint32_t) c.options.size();
        for (size_t i = 0; i < c.options.size(); ++i) {
            reply.secondList[i] = c.options[i].type;
            reply.firstList[i]  = (uint32_t) c.options[i].value;
        }
        Deliver(NET_EVENT_SHOP_PRICES, &reply, sizeof(reply));
        EXPECT_EQ(Values(card, STORE_CARD_OPTION_LIST), c.items) << c.name;
        EXPECT_EQ(Selected(card, STORE_CARD_OPTION_LIST), c.selected) << c.name;
        // A second reply keeps the list and the choice.
        PostSubtotal({ { 6, -1 }, { 7, -1 } });
        EXPECT_EQ(Values(card, STORE_CARD_OPTION_LIST), c.items) << c.name;
        EXPECT_EQ(Selected(card, STORE_CARD_OPTION_LIST), c.selected) << c.name;
        FrameDestroy(store);
        Run(20);
    }
}

TEST_F(StoreCheckoutTest, TheChosenItemsOptionGoesIntoTheRecord) {
    OpenAtCheckout();
    PostSubtotal({ { 3, -1 }, { 1, -1 }, { 5, -1 }, { 4, -1 } });
    Choose(card, STORE_CARD_OPTION_LIST, 1);
    FillCard(L"1234");
    EXPECT_EQ(Record()->cardType, 4u);
    // Only kept types: nothing to choose, never complete.
    FrameDestroy(store);
    Run(20);
    OpenAtCheckout();
    PostSubtotal({ { 3, -1 }, { 5, -1 } });
    EXPECT_TRUE(Values(card, STORE_CARD_OPTION_LIST).empty());
    FillCard(L"1234");
    EXPECT_EQ(LastNote(STORE_CHECKOUT_CHILD_CARD), 0u);
}

TEST_F(StoreCheckoutTest, CardCompletenessByType) {
    // PaymentOption list items: 0 type 1, 1 type 4, 2 type 8, 3 type 9, 4 type 12, 5 type 13.
    struct Case {
        const char *    name;
        int32_t         item;
        const wchar_t * code;
        int32_t         startYear;    // index from 2000; -1: left
        int32_t         startMonth;
        int32_t         expiryMonth;  // the expiry year stays 2026
        bool            waive;
        bool            banks;
        uintptr_t       complete;
    };
    const Case cases[] = {
        { "3 digits", 0, L"123", -1, 0, 0, false, false, 1 },
        { "2 digits", 0, L"12", -1, 0, 0, false, false, 0 },
        { "type 4, 3 digits", 1, L"123", -1, 0, 0, false, false, 0 },
        { "type 4, 4 digits", 1, L"1234", -1, 0, 0, false, false, 1 },
        { "type 8, start in the expiry month", 2, L"123", 26, 2, 2, false, false, 0 },
        { "type 8, start a month before", 2, L"123", 26, 1, 2, false, false, 1 },
        { "type 8, start a year before", 2, L"123", 25, 5, 2, false, false, 1 },
        { "type 8, waived", 2, L"123", 26, 2, 2, true, false, 1 },
        { "type 9, start in the expiry month", 3, L"123", 26, 2, 2, false, false, 0 },
        { "type 12 without bank fields", 4, L"123", -1, 0, 0, false, false, 0 },
        { "type 12 with bank fields", 4, L"123", -1, 0, 0, false, true, 1 },
    };
    for (const Case & c : cases) {
        OpenAtCheckout();
        PostSubtotal({ { 1, -1 }, { 4, -1 }, { 8, -1 }, { 9, -1 }, { 12, -1 }, { 13, -1 } });
        Choose(card, STORE_CARD_OPTION_LIST, c.item);
        if (c.startYear >= 0) {
            Choose(card, STORE_CARD_START_YEAR, c.startYear);
            Choose(card, STORE_CARD_START_MONTH, c.startMonth);
            Choose(card, STORE_CARD_EXPIRY_MONTH, c.expiryMonth);
        }
        if (c.waive)
            Check(true);
        if (c.banks)
            for (FrameChildCode bank : { STORE_CARD_BANK1, STORE_CARD_BANK2, STORE_CARD_BANK3 })
                Type(card, bank, L"7");
        FillCard(c.code);
        EXPECT_EQ(LastNote(STORE_CHECKOUT_CHILD_CARD), c.complete) << c.name;
        FrameDestroy(store);
        Run(20);
    }
    // The stored balance needs no field at all.
    OpenAtCheckout();
    PostSubtotal({ { 1, -1 }, { 13, 300 } });
    EXPECT_EQ(LastNote(STORE_CHECKOUT_CHILD_CARD), 1u);
    EXPECT_FALSE(Shown(card, STORE_CARD_NUMBER));
    EXPECT_FALSE(Shown(card, STORE_CARD_BALANCE_TEXT));
}

TEST_F(StoreCheckoutTest, AWaiverLeftFromType8DoesNotWaiveType9) {
    OpenAtCheckout();
    PostSubtotal({ { 8, -1 }, { 9, -1 } });
    FillCard();
    Choose(card, STORE_CARD_START_YEAR, 26);
    Choose(card, STORE_CARD_START_MONTH, 2);
    Choose(card, STORE_CARD_EXPIRY_MONTH, 2);
    Check(true);
    EXPECT_EQ(LastNote(STORE_CHECKOUT_CHILD_CARD), 1u);
    auto waived = Record();
    EXPECT_EQ(waived->startMonth, 0u);
    EXPECT_EQ(waived->startYear, 0u);

    Choose(card, STORE_CARD_OPTION_LIST, 1);
    EXPECT_FALSE(Shown(card, STORE_CARD_NO_START));
    EXPECT_FALSE(CtlBtnIsChecked(FrameGetChild(card, STORE_CARD_NO_START)));
    EXPECT_EQ(LastNote(STORE_CHECKOUT_CHILD_CARD), 0u);
    Choose(card, STORE_CARD_START_YEAR, 5);
    Type(card, STORE_CARD_ISSUE, L"12");
    auto record = Record();
    EXPECT_EQ(record->cardType, 9u);
    EXPECT_EQ(record->startMonth, 3u);
    EXPECT_EQ(record->startYear, 5u);
    EXPECT_EQ(record->issueNumber, 12u);
    EXPECT_STREQ(record->expiry, L"03/2026");
}

TEST_F(StoreCheckoutTest, TheRecordCarriesCardAddressAndLines) {
    OpenAtCheckout({ 0, 1 });
    PostSubtotal({ { 1, -1 } });
    FillCard();
    Choose(card, STORE_CARD_EXPIRY_MONTH, 2);
    Choose(card, STORE_CARD_EXPIRY_YEAR, 1);
    FillAddress(L"US", L"CA");
    Type(address, STORE_ADDRESS_LINE2, L"Flat 2");
    auto record = Record();
    EXPECT_EQ(record->lineCount, 2u);
    EXPECT_EQ(record->productCodes[0], StoreEntryGetProductCode(0));
    EXPECT_EQ(record->productCodes[1], StoreEntryGetProductCode(1));
    EXPECT_EQ(record->quantities[0], 1u);
    EXPECT_EQ(record->cardType, 1u);
    EXPECT_STREQ(record->cardNumber, L"4000123412341234");
    EXPECT_STREQ(record->securityCode, L"123");
    EXPECT_STREQ(record->cardholder, L"Holder");
    EXPECT_STREQ(record->expiry, L"03/2027");
    EXPECT_STREQ(record->address, L"1 Road\nFlat 2");
    EXPECT_STREQ(record->city, L"Town");
    EXPECT_STREQ(record->countryCode, L"US");
    EXPECT_STREQ(record->stateCode, L"CA");
    EXPECT_STREQ(record->region, L"");
    EXPECT_STREQ(record->postalCode, L"12345");
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(page, STORE_CHECKOUT_CHILD_CART)));

    // Two full lines share the 64-unit field: line 2 is cut.
    const std::wstring line1(32, L'a'), line2(32, L'b');
    Type(address, STORE_ADDRESS_LINE1, line1.c_str());
    Type(address, STORE_ADDRESS_LINE2, line2.c_str());
    EXPECT_EQ(std::wstring(Record()->address), line1 + L"\n" + std::wstring(30, L'b'));
}

TEST_F(StoreCheckoutTest, TheAddressNeedsACountryAndTheRegionOfStateOt) {
    struct Case {
        const char *    name;
        const wchar_t * country;
        const wchar_t * state;
        const wchar_t * region;
        bool            regionShown;
        uintptr_t       complete;
        const wchar_t * stateCode;
    };
    const Case cases[] = {
        { "no country", L"__", L"CA", L"", false, 0, L"Ot" },
        { "France", L"FR", L"CA", L"", false, 1, L"Ot" },
        { "US, California", L"US", L"CA", L"", false, 1, L"CA" },
        { "US, Ot without region", L"US", L"Ot", L"", true, 0, L"Ot" },
        { "US, Ot with region", L"US", L"Ot", L"Isle", true, 1, L"Ot" },
    };
    for (const Case & c : cases) {
        OpenAtCheckout();
        FillAddress(c.country, c.state);
        Type(address, STORE_ADDRESS_REGION, c.region);
        EXPECT_EQ(Shown(address, STORE_ADDRESS_STATE), StoreCodePack(c.country) == StoreCodePack(L"US")) << c.name;
        EXPECT_EQ(Shown(address, STORE_ADDRESS_REGION), c.regionShown) << c.name;
        EXPECT_EQ(LastNote(STORE_CHECKOUT_CHILD_ADDRESS), c.complete) << c.name;
        auto record = Record();
        EXPECT_STREQ(record->stateCode, c.stateCode) << c.name;
        EXPECT_STREQ(record->region, c.regionShown ? c.region : L"") << c.name;
        FrameDestroy(store);
        Run(20);
    }
}

// The lists sort once their names are decoded, by StoreCountryOrder (below).
TEST_F(StoreCheckoutTest, CountryListsHoldEveryCodeAndSurviveALanguageChange) {
    OpenAtCheckout();
    const std::vector<uint32_t> countries = Values(address, STORE_ADDRESS_COUNTRY);
    unsigned                    known     = 0;
    while (ConstCharGetCountryNameTextId(known))
        ++known;
    ASSERT_EQ(countries.size(), known + 1);
    EXPECT_EQ(countries[0], StoreCodePack(L"__"));
    EXPECT_EQ(Selected(address, STORE_ADDRESS_COUNTRY), StoreCodePack(L"__"));
    EXPECT_EQ(Values(address, STORE_ADDRESS_STATE).size(), 61u);

    FillAddress(L"US", L"Ot");
    FrameMsgTextScale scale = {};
    FrameBroadcastSystemMsg(FRAME_MSG_TEXT_SCALE, &scale, nullptr);
    EXPECT_EQ(Values(address, STORE_ADDRESS_COUNTRY), countries);
    EXPECT_EQ(Selected(address, STORE_ADDRESS_COUNTRY), StoreCodePack(L"US"));
    EXPECT_EQ(Selected(address, STORE_ADDRESS_STATE), StoreCodePack(L"Ot"));
    EXPECT_STREQ(Record()->stateCode, L"Ot");
}

TEST_F(StoreCheckoutTest, CountryOrderComparesTheRestByText) {
    struct Case {
        const wchar_t * textA;
        const wchar_t * codeA;
        const wchar_t * textB;
        const wchar_t * codeB;
        int             after;
    };
    const Case cases[] = {
        { L"Zeta", L"__", L"Alpha", L"CA", 0 },
        { L"Alpha", L"US", L"Zeta", L"GB", 1 },
        { L"Alpha", L"ZZ", L"Zeta", L"US", 1 },
        { L"beta", L"XB", L"ALPHA", L"XA", 1 },
        { L"Delaware", L"DE", L"California", L"CA", 1 },
        { L"Alabama", L"AL", L"Delaware", L"DE", 1 },
        { L"alpha", L"XA", L"Beta", L"XB", 0 },
        { L"Beta", L"US", L"Alpha", L"US", 1 },
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case & c = cases[i];
        EXPECT_EQ(StoreCountryOrder(c.textA, StoreCodePack(c.codeA), c.textB, StoreCodePack(c.codeB)), c.after) << i;
    }
}

TEST_F(StoreCheckoutTest, ThePurchaseButtonNeedsAllFourConditions) {
    OpenAtCheckout();
    EXPECT_EQ(PriceCalls(), (std::vector<std::string>{ "GcApiShopRequestPrices(1|" + std::to_string(StoreEntryGetProductCode(0)) + "x1)" }));
    PostSubtotal({ { 1, -1 } });
    FillCard();
    EXPECT_FALSE(NextEnabled());
    FillAddress(L"FR");
    Run(100);
    EXPECT_TRUE(NextEnabled());

    // A quantity change: off until the new subtotal, asked a second later.
    StoreCartSetQuantity(StoreCartGetContext(), 0, 2);
    Run(100);
    EXPECT_FALSE(NextEnabled());
    EXPECT_TRUE(PriceCalls().empty());
    Run(1000);
    EXPECT_EQ(PriceCalls().size(), 1u);
    PostSubtotal({ { 1, -1 } });
    Run(100);
    EXPECT_TRUE(NextEnabled());

    // A card made incomplete turns it off again.
    Type(card, STORE_CARD_CODE, L"1");
    Run(100);
    EXPECT_FALSE(NextEnabled());
}

TEST_F(StoreCheckoutTest, SubtotalErrorsRetryOrShowTheirBox) {
    OpenAtCheckout();
    Calls();
    PostSubtotal({}, 34);
    Run(500);
    EXPECT_TRUE(PriceCalls().empty());
    Run(600);
    EXPECT_EQ(PriceCalls().size(), 1u);
    EXPECT_FALSE(FrameGetChild(page, STORE_CHECKOUT_CHILD_ERROR));

    PostSubtotal({}, 42);
    const FrameId box = FrameGetChild(page, STORE_CHECKOUT_CHILD_ERROR);
    ASSERT_TRUE(box);
    Run(2000);
    EXPECT_TRUE(PriceCalls().empty());
    FrameNotify(box, UI_BOX_NOTIFY_OTHER, 0, nullptr);
    Run(20);
    EXPECT_EQ(PriceCalls().size(), 1u);

    // Replies beyond the store's limits are refused with the same box.
    for (const auto & [currency, options] : { std::pair{ 4u, 0u }, std::pair{ 1u, 14u } }) {
        StoreDestroyChild(page, STORE_CHECKOUT_CHILD_ERROR);
        GcShopPrices reply    = {};
        reply.totals.words[1] = currency;
        reply.count           = options;
        Deliver(NET_EVENT_SHOP_PRICES, &reply, sizeof(reply));
        EXPECT_TRUE(FrameGetChild(page, STORE_CHECKOUT_CHILD_ERROR)) << currency << " " << options;
        EXPECT_TRUE(Values(card, STORE_CARD_OPTION_LIST).empty());
    }
}

TEST_F(StoreCheckoutTest, ACartOfZeroQuantitiesAsksNoPrices) {
    Open();
    Reply();
    StoreCartAdd(StoreCartGetContext(), 0);
    FrameNotify(FrameGetChild(store, STORE_CHILD_NAV_BAR), STORE_NAV_NOTIFY_CHECKOUT, 0, nullptr);
    StoreCartSetQuantity(StoreCartGetContext(), 0, 0);
    Calls();
    Run(1500);
    EXPECT_TRUE(PriceCalls().empty());
    EXPECT_FALSE(NextEnabled());
    // The summary got zero amounts: only its two fixed rows remain.
    const FrameId summary = FrameGetChild(FrameGetChild(store, STORE_CHILD_CHECKOUT), STORE_CHECKOUT_CHILD_SUMMARY);
    std::string   shown;
    for (FrameChildCode row = 0; row < 5; ++row)
        if (FrameIsShown(FrameGetChild(summary, row)))
            shown += std::to_string(row);
    EXPECT_EQ(shown, "24");
}

TEST_F(StoreCheckoutTest, TenMinutesWithoutInputEndTheCheckout) {
    OpenAtCheckout();
    PostSubtotal({ { 1, -1 } });
    Run(590 * 1000, 1000);
    FillCard();
    Run(590 * 1000, 1000);
    EXPECT_FALSE(FrameGetChild(store, STORE_CHILD_TIMEOUT));
    Run(20 * 1000, 1000);
    EXPECT_TRUE(FrameGetChild(store, STORE_CHILD_TIMEOUT));
}

TEST_F(StoreCheckoutTest, ASuccessfulPurchaseEmptiesTheCardAndConfirmsTheOrder) {
    OpenAtCheckout();
    PostSubtotal({ { 1, -1 } });
    FillCard();
    FillAddress(L"FR");
    Run(100);
    ASSERT_TRUE(NextEnabled());
    FrameNotify(FrameGetChild(store, PAGE_CHECKOUT_NEXT), CTL_NOTIFY_CLICKED, 0, nullptr);
    Run(100);
    GcShopTotals reply = {};
    reply.words[1]     = 1;
    reply.words[2]     = 4294967295u;
    Deliver(NET_EVENT_SHOP_PURCHASE, &reply, sizeof(reply));
    Run(400);
    EXPECT_EQ(Text(card, STORE_CARD_NUMBER), L"");
    EXPECT_EQ(Text(card, STORE_CARD_CODE), L"");
    EXPECT_EQ(Text(address, STORE_ADDRESS_LINE1), L"1 Road");
    EXPECT_TRUE(Values(card, STORE_CARD_OPTION_LIST).empty());

    const FrameId confirm = FrameGetChild(store, STORE_CHILD_CONFIRM);
    ASSERT_TRUE(confirm);
    TArray<wchar_t> coded;
    CtlTextGetCodedText(FrameGetChild(confirm, 2), &coded);
    const std::wstring order(coded.Ptr(), coded.Count());
    EXPECT_NE(order.find(L"4294967295"), std::wstring::npos);
    EXPECT_EQ(order.find(L"-1"), std::wstring::npos);

    // Continue shopping: the start page with an empty cart.
    Notes();
    FrameNotify(FrameGetChild(confirm, 0), CTL_NOTIFY_CLICKED, 0, nullptr);
    Run(400);
    EXPECT_EQ(Pages(), "16 17 19");
    EXPECT_EQ(StoreCartGetContext()->m_lines.Count(), 0u);
    EXPECT_EQ(Notes(), "");
}

TEST_F(StoreCheckoutTest, TheConfirmationsLeaveButtonClosesTheStore) {
    OpenAtCheckout();
    GcShopTotals reply = {};
    reply.words[1]     = 1;
    Deliver(NET_EVENT_SHOP_PURCHASE, &reply, sizeof(reply));
    Run(400);
    const FrameId confirm = FrameGetChild(store, STORE_CHILD_CONFIRM);
    ASSERT_TRUE(confirm);
    Notes();
    // Other notes of the buttons are not passed on.
    FrameNotify(FrameGetChild(confirm, 1), CTL_NOTIFY_CHECKED, 0, nullptr);
    Run(100);
    EXPECT_TRUE(FrameIsEnabled(store));
    FrameNotify(FrameGetChild(confirm, 1), CTL_NOTIFY_CLICKED, 0, nullptr);
    Run(100);
    EXPECT_EQ(Notes(), "S 6");
}

// Each form away from the screen's corner, its labels of differing widths:
// its children lie inside it, and every edit and list starts at one x, past
// the widest label.
TEST_F(StoreCheckoutTest, FormsPlaceTheirFieldsInOneColumnInsideThemselves) {
    struct Case {
        FrameProc                   proc;
        FrameChildCode              label;   // a row's own label
        FrameChildCode              list;    // that row's first list
        std::vector<FrameChildCode> edits;   // labelled edits
    };
    const Case cases[] = {
        { StoreCardFormProc, 8, STORE_CARD_EXPIRY_MONTH, { STORE_CARD_NAME, STORE_CARD_NUMBER, STORE_CARD_CODE } },
        { StoreAddressFormProc, 7, STORE_ADDRESS_COUNTRY,
          { STORE_ADDRESS_LINE1, STORE_ADDRESS_LINE2, STORE_ADDRESS_CITY, STORE_ADDRESS_POSTAL } },
    };
    for (const Case & c : cases) {
        const FrameId form = Control("F", c.proc, 0, { 60, 40 }, { 420, 300 });
        // Labels of their own widths: the row label wider than some edits' labels, narrower than others'.
        auto size = [] (FrameId label, float width) {
            s_labelWidths[label] = width;
            FrameSubclass(label, SizedLabelProc, 0);
            FrameSizeChanged(label);
            FrameInvalidateLayout(FrameGetParent(label));
        };
        size(FrameGetChild(form, c.label), 70);
        float width = 30;
        for (FrameChildCode code : c.edits) {
            size(FrameGetChild(FrameGetChild(form, code), UI_CTL_LABEL_EDIT_CHILD_LABEL), width);
            width += 25;
        }
        FrameInvalidateLayout(form);
        FrameRectLayoutPass();
        Run(50);
        const MathRect outer = FrameGetWindowRect(form);
        const float    x     = FrameGetWindowRect(FrameGetChild(form, c.list)).x0;
        EXPECT_GE(x, outer.x0 + 30 + 25 * (float) (c.edits.size() - 1)) << "past the widest label";
        for (FrameChildCode code : c.edits) {
            const FrameId  edit = FrameGetChild(FrameGetChild(form, code), UI_CTL_LABEL_EDIT_CHILD_EDIT);
            const MathRect at   = FrameGetWindowRect(edit);
            EXPECT_NEAR(at.x0, x, 0.5f) << "edit " << code;
            EXPECT_TRUE(at.x0 >= outer.x0 && at.x1 <= outer.x1 + 0.5f && at.y0 >= outer.y0 && at.y1 <= outer.y1 + 0.5f)
                << "edit " << code << " at " << at.x0 << ", " << at.y0 << " inside " << outer.x0 << ", " << outer.y0;
        }
        FrameDestroy(form);
        s_labelWidths.clear();
    }
}

// Every frame of the store, relative to the store's corner, as
// "<child codes from the store> x0 y0 x1 y1".
void StoreRects (FrameId frame, const MathRect & origin, const std::string & path, std::vector<std::string> * rects) {
    for (FrameId child = FrameGetRelative(frame, FRAME_REL_CHILD_FIRST, 0); child;
         child = FrameGetRelative(frame, FRAME_REL_CHILD_NEXT, child)) {
        const std::string name = path + "/" + std::to_string(FrameGetChildCode(child));
        const MathRect    at   = FrameGetWindowRect(child);
        char              line[96];
        std::snprintf(line, sizeof(line), " %.0f %.0f %.0f %.0f", std::round(at.x0 - origin.x0),
                      std::round(at.y0 - origin.y0), std::round(at.x1 - origin.x0), std::round(at.y1 - origin.y0));
        rects->push_back(name + line);
        StoreRects(child, origin, name, rects);
    }
}

// The store's frames lay out their children from their own corner: each of
// them, at the parent's corner and away from it, keeps every descendant at
// the same place relative to itself.
TEST_F(StoreCheckoutTest, StoreFramesLayOutTheSameWhereverTheyStand) {
    OpenAtCheckout();
    struct Case {
        const char * name;
        FrameProc    proc;
        uint32_t     styles;
        MathVec2     size;
    };
    const Case cases[] = {
        { "nav bar", StoreNavBarProc, 0, { 320, 40 } },
        { "category tabs", StoreCategoryTabsProc, 0, { 400, 30 } },
        { "cart panel", StoreCartPanelProc, 0, { 300, 200 } },
        { "summary", StoreSummaryProc, 0, { 300, 120 } },
        { "entry tile", StoreEntryTileProc, 0, { 200, 150 } },
        { "start page", StoreStartPageProc, 0, { 600, 400 } },
        { "checkout page", StoreCheckoutProc, 0, { 600, 440 } },
        { "confirmation", StoreConfirmProc, 0, { 400, 300 } },
    };
    for (const Case & c : cases) {
        auto layout = [&] (MathVec2 pos) {
            const FrameId frame = Control(c.name, c.proc, c.styles, pos, c.size);
            Run(1500, 50);  // past the cart panel's slide
            std::vector<std::string> rects;
            StoreRects(frame, FrameGetWindowRect(frame), "", &rects);
            FrameDestroy(frame);
            Run(20);
            return rects;
        };
        const std::vector<std::string> atCorner = layout({ 0, 0 });
        const std::vector<std::string> moved    = layout({ 60, 40 });
        ASSERT_EQ(atCorner.size(), moved.size()) << c.name;
        std::vector<std::string> differ;
        for (size_t i = 0; i < moved.size() && differ.size() < 4; ++i)
            if (atCorner[i] != moved[i])
                differ.push_back(atCorner[i] + " | " + moved[i]);
        EXPECT_EQ(differ, std::vector<std::string>{}) << c.name;
        EXPECT_FALSE(atCorner.empty()) << c.name;
    }
}

} // namespace
