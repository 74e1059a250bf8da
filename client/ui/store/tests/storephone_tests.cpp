// The phone payment page inside a linked store frame: the details request
// of a direct purchase, the reply's checks, the option form's code entry and
// confirmation, and the web pages its links open.

#include "client/ui/store/storephone.h"
#include "client/ui/store/tests/storetest.h"

#include "client/ui/uiurl.h"
#include "engine/controls/ctltextml.h"
#include "engine/text/text.h"

#include <cstring>
#include <set>
#include <tuple>

namespace {

const std::string PHONE_PAGES = "2 13 14 20";
constexpr unsigned PHONE_ENTRY   = 19;  // product 3
constexpr unsigned PHONE_PRODUCT = 3;

class StorePhoneTest : public StoreTest {
protected:
    void SetUp () override {
        StoreTest::SetUp();
        if (HasFatalFailure())
            return;
        FrameRegisterMsg(watcher, UI_MSG_OPEN_URL);
        auto inner  = log.handler;
        log.handler = [this, inner](const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
            if (hdr.frameId == watcher && hdr.msgId == UI_MSG_OPEN_URL)
                urls.push_back(((const UiMsgOpenUrl *) msg)->url);
            return inner(hdr, msg, reply, result);
        };
    }
    // A linked store, the entry bought directly.
    void BuyNow (unsigned entry = PHONE_ENTRY) {
        Open();
        Reply();
        Calls();
        StoreCartSetCurrentEntry(StoreCartGetContext(), entry);
        Run(400);
        page = FrameGetChild(store, STORE_CHILD_PHONE_PAYMENT);
        form = FrameGetChild(page, STORE_PHONE_FORM_FIRST + 1);
    }
    static GcShopPhoneResult Details (const wchar_t country[], const wchar_t option1[], const wchar_t option0[]) {
        GcShopPhoneResult reply = {};
        reply.word              = 1;
        memcpy(reply.text4, country, std::min(wcslen(country), std::size(reply.text4)) * sizeof(wchar_t));
        memcpy(reply.text20, option1, std::min(wcslen(option1), std::size(reply.text20)) * sizeof(wchar_t));
        memcpy(reply.text16, option0, std::min(wcslen(option0), std::size(reply.text16)) * sizeof(wchar_t));
        return reply;
    }
    void Deliver (const GcShopPhoneResult & reply, unsigned bytes = sizeof(GcShopPhoneResult)) {
        FrameMsgPostedEvent posted = { NET_EVENT_SHOP_PHONE_REQUEST, 0, bytes, &reply };
        FrameBroadcastSystemMsg(FRAME_MSG_POSTED_EVENT, &posted, nullptr);
        Run(400);
    }
    // The coded text a marked-up child holds.
    static std::wstring Coded (FrameId parent, FrameChildCode code) {
        TArray<wchar_t> text;
        CtlTextMlGetText(FrameGetChild(parent, code), &text);
        return std::wstring(text.Ptr(), text.Count()).c_str();
    }
    std::string OpenLink (unsigned link) {
        urls.clear();
        FrameNotify(FrameGetChild(form, STORE_PHONE_FORM_LINK_FIRST + (FrameChildCode) link), CTL_TEXTML_NOTIFY_ANCHOR,
                    0, nullptr);
        return urls.empty() ? "" : urls.back();
    }
    bool SendOn () const { return FrameIsEnabled(FrameGetChild(form, STORE_PHONE_FORM_SEND)); }

    FrameId                  page = 0;
    FrameId                  form = 0;
    std::vector<std::string> urls;
};

TEST_F(StorePhoneTest, ABuyShowsTheWaitAtOnceThenFormOneWithItsText) {
    BuyNow();
    EXPECT_EQ(Pages(), PHONE_PAGES);
    ASSERT_TRUE(page);
    EXPECT_TRUE(FrameGetChild(page, STORE_PHONE_WAIT)) << "the wait dialog";
    EXPECT_FALSE(FrameIsEnabled(page));
    EXPECT_EQ(Calls(), (std::vector<std::string>{ "GcApiShopPhoneRequest(3|0)" }));
    for (FrameChildCode code = 0; code < 4; ++code)
        EXPECT_FALSE(Shown(page, code)) << code;

    Deliver(Details(L"GB", L"Text 0900 11 22 33", L"Dial 0900"));
    EXPECT_FALSE(FrameGetChild(page, STORE_PHONE_WAIT));
    EXPECT_TRUE(FrameIsEnabled(page));
    EXPECT_TRUE(Shown(page, STORE_PHONE_FORM_FIRST + 1));
    EXPECT_FALSE(Shown(page, STORE_PHONE_FORM_FIRST));
    EXPECT_EQ(Coded(form, STORE_PHONE_FORM_DETAILS),
              TextEncodeParams(77599, { { TEXT_PARAM_LITERAL_FIRST, L"Text 0900 11 22 33" } }));
    EXPECT_FALSE(Shown(form, STORE_PHONE_FORM_INFO_LINK));
    EXPECT_FALSE(Shown(form, STORE_PHONE_FORM_BADGE));
    EXPECT_TRUE(Calls().empty()) << "one request";
}

// A tile asks its page whether its option is the chosen one, for its
// selection frame: the page goes straight to option 1.
TEST_F(StorePhoneTest, ATileIsChosenOnlyForThePagesOption) {
    BuyNow();
    ASSERT_TRUE(page);
    for (unsigned option : { 0u, 1u }) {
        uint32_t answer = 7;
        FrameNotify(FrameGetChild(page, STORE_PHONE_TILE_FIRST + (FrameChildCode) option), STORE_PHONE_TILE_NOTIFY_QUERY,
                    0, &answer);
        EXPECT_EQ(option == 1 ? 1u : 0u, answer) << option;
    }
}

// The reply is the server's: its texts need no terminator, and a currency
// the store does not know or a short record is an error box.
TEST_F(StorePhoneTest, AFaultyReplyClosesTheWaitAndShowsTheErrorBox) {
    struct Case {
        const char * name;
        int32_t      error;
        uint32_t     currency;
        unsigned     bytes;
    };
    const Case cases[] = {
        { "error", 42, 1, sizeof(GcShopPhoneResult) },
        { "currency 4", 0, 4, sizeof(GcShopPhoneResult) },
        { "short", 0, 1, sizeof(GcShopPhoneResult) - 1 },
    };
    for (const Case & c : cases) {
        BuyNow();
        GcShopPhoneResult reply = Details(L"GB", L"", L"");
        reply.error             = c.error;
        reply.word              = c.currency;
        Deliver(reply, c.bytes);
        EXPECT_FALSE(FrameGetChild(page, STORE_PHONE_WAIT)) << c.name;
        EXPECT_TRUE(FrameGetChild(store, STORE_CHILD_PHONE_ERROR)) << c.name;
        EXPECT_FALSE(Shown(page, STORE_PHONE_FORM_FIRST + 1)) << c.name;
        FrameDestroy(store);
        Run(20);
    }
    BuyNow();
    GcShopPhoneResult reply = Details(L"GB", L"", L"");
    std::fill(std::begin(reply.text20), std::end(reply.text20), L'7');
    std::fill(std::begin(reply.text16), std::end(reply.text16), L'8');
    Deliver(reply);
    EXPECT_EQ(Coded(form, STORE_PHONE_FORM_DETAILS),
              TextEncodeParams(77599, { { TEXT_PARAM_LITERAL_FIRST, std::wstring(20, L'7').c_str() } }));
}

TEST_F(StorePhoneTest, TheCodeIsSentOnlyWhenTypedAndTheBoxEmptiesAfterThePurchase) {
    BuyNow();
    Deliver(Details(L"GB", L"Text 0900", L""));
    EXPECT_FALSE(SendOn());
    Type(form, STORE_PHONE_FORM_BOX, L"1234");
    EXPECT_TRUE(SendOn());
    Type(form, STORE_PHONE_FORM_BOX, L"");
    EXPECT_FALSE(SendOn());
    Type(form, STORE_PHONE_FORM_BOX, L"123456789012345678");
    Calls();
    FrameNotify(FrameGetChild(form, STORE_PHONE_FORM_SEND), CTL_NOTIFY_CLICKED, 0, nullptr);
    Run(20);
    EXPECT_EQ(Calls(), (std::vector<std::string>{ "GcApiShopPhoneConfirm(3|0|1|123456789012345678)" }));
    EXPECT_FALSE(SendOn());
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(form, STORE_PHONE_FORM_BOX)));
    EXPECT_TRUE(FrameGetChild(store, STORE_CHILD_PURCHASE_WAIT)) << "the store's wait";

    FrameBroadcastMsg(StoreMsgPurchaseDone, FrameMsgFromValue(0), nullptr);
    EXPECT_EQ(Text(form, STORE_PHONE_FORM_BOX), L"");
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(form, STORE_PHONE_FORM_BOX)));
    EXPECT_FALSE(SendOn());
}

TEST_F(StorePhoneTest, TheLinksOpenTheCountrysPagesOfTheEntry) {
    BuyNow(PHONE_ENTRY);
    // "GB" and then an unknown country keep index 0; "DE" makes it 1.
    struct Case {
        const wchar_t * country;
        const char *    slot;
    };
    const Case cases[] = { { L"GB", "9" }, { L"FR", "9" }, { L"DE", "17" }, { L"EUR", "17" }, { L"GB", "9" } };
    for (const Case & c : cases) {
        Deliver(Details(c.country, L"Text", L""));
        for (unsigned link = 0; link < 3; ++link) {
            const std::string url = OpenLink(link);
            EXPECT_TRUE(url.starts_with("https://")) << url;
            EXPECT_TRUE(url.ends_with(std::string("/") + c.slot)) << url << " for " << (char) c.country[0];
        }
    }
    EXPECT_NE(OpenLink(0), OpenLink(1));
}

// Option 0's form: the information link opens one popup with the reply's
// text, which its close button fades out.
TEST_F(StorePhoneTest, TheInformationPopupShowsTheOptionTextAndClosesOnItsButton) {
    BuyNow();
    const FrameId first = FrameGetChild(page, STORE_PHONE_FORM_FIRST);
    GcShopPhoneResult reply = Details(L"GB", L"", L"");
    std::fill(std::begin(reply.text16), std::end(reply.text16), L'5');
    FrameSendMsg(first, STORE_PHONE_MSG_DETAILS, &reply, nullptr);
    EXPECT_TRUE(Shown(first, STORE_PHONE_FORM_INFO_LINK));
    EXPECT_TRUE(Shown(first, STORE_PHONE_FORM_BADGE)) << "option 0 in the first country";
    const FrameId link = FrameGetChild(first, STORE_PHONE_FORM_INFO_LINK);
    FrameNotify(link, CTL_TEXTML_NOTIFY_ANCHOR, 1, nullptr);
    const FrameId info = FrameGetChild(first, STORE_PHONE_FORM_INFO);
    ASSERT_TRUE(info);
    FrameNotify(link, CTL_TEXTML_NOTIFY_ANCHOR, 1, nullptr);
    EXPECT_EQ(FrameGetChild(first, STORE_PHONE_FORM_INFO), info) << "one popup";
    EXPECT_EQ(Coded(info, 6), TextEncodeParams(63377, { { TEXT_PARAM_LITERAL_FIRST, std::wstring(16, L'5').c_str() } }));
    FrameNotify(FrameGetChild(info, 14), CTL_NOTIFY_CLICKED, 0, nullptr);
    Run(500);
    EXPECT_FALSE(FrameGetChild(first, STORE_PHONE_FORM_INFO)) << "faded out and gone";
}

TEST(StorePhoneLinks, TheTableIndexOfEachEntryAndEveryAddressIsHttps) {
    struct Case {
        unsigned entry;
        unsigned index;
    };
    const Case cases[] = { { 19, 1 }, { 37, 0 }, { 40, 0 }, { 42, 0 }, { 49, 3 }, { 50, 4 },
                           { 51, 5 }, { 52, 6 },  { 53, 7 },  { 55, 2 } };
    std::set<std::string> addresses;
    for (const Case & c : cases) {
        EXPECT_EQ(StorePhoneLinkIndex(c.entry), c.index) << c.entry;
        for (unsigned link = 0; link < 3; ++link)
            for (const auto & [country, option, slot] : { std::tuple{ 0u, 0u, c.index }, std::tuple{ 0u, 1u, c.index + 8 },
                                                          std::tuple{ 1u, 0u, c.index + 16 },
                                                          std::tuple{ 1u, 1u, c.index + 16 } }) {
                char address[128];
                StorePhoneLinkAddress(link, c.entry, country, option, sizeof(address), address);
                const std::string text = address;
                EXPECT_TRUE(text.starts_with("https://")) << text;
                EXPECT_TRUE(text.ends_with("/" + std::to_string(slot))) << text;
                addresses.insert(text);
            }
    }
    EXPECT_EQ(addresses.size(), 3u * 24u);
    EXPECT_ASSERT(StorePhoneLinkIndex(54), "No valid case for switch variable 'entry'");
}

} // namespace
