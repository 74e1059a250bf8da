// The new store account page, the account link page and the phone payment
// form as a player of the local world sees them. With QV_CAPTURE_DUMP set the
// captures are written there as storenewaccount.ppm, storelink.ppm and
// storephone.ppm for a person to look at.

#include "client/ui/store/win32/tests/storeworldcapture.h"
#include "client/ui/store/storeaccount.h"
#include "client/ui/store/storecartpanel.h"
#include "client/ui/store/storecheckout.h"
#include "client/ui/store/storephone.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctldroplist.h"
#include "engine/controls/ctledit.h"

#include <cstring>
#include <filesystem>

namespace {

constexpr unsigned ACCOUNT_WORLD_SETTLE_FRAMES = 480;
constexpr int32_t  ACCOUNT_WORLD_UNLINKED      = 176;
constexpr unsigned ACCOUNT_WORLD_MARK_TEXT     = 41043;
constexpr unsigned ACCOUNT_WORLD_LINK_TEXT     = 34852;
constexpr FrameChildCode ACCOUNT_WORLD_LINK_PICTURE = 5;
constexpr unsigned PHONE_WORLD_ENTRY           = 19;
constexpr unsigned PHONE_WORLD_TEXT            = 77599;
constexpr unsigned PHONE_WORLD_REPLY_FRAMES    = 30;

class StoreAccountWorldCapture : public StoreWorldCapture {
protected:
    void TearDown () override {
        In([&] {
            if (store)
                FrameDestroy(store);
            TextReleaseBuffers();
        });
        std::error_code ignored;
        std::filesystem::remove(strings.path, ignored);
        StoreWorldCapture::TearDown();
    }
    void Open (const char stringsName[], int32_t openError, const GcShopCatalog * catalog = nullptr) {
        s_uicapSize = { 1024, 768 };
        strings     = StoreWorldStrings(stringsName);
        In([&] {
            StoreWorldLoadForms();
            store = OpenLinked({ 1024, 768 }, catalog, openError);
            GmCapUseStrings(strings);
        });
    }
    // Pixels of the rect where one colour channel leads the others by far.
    unsigned Leading (const UiCapRect & rect, unsigned shift) const {
        unsigned count = 0;
        for (int y = std::max(rect.y0, 0); y < std::min(rect.y1, (int) s_uicapSize.y); ++y)
            for (int x = std::max(rect.x0, 0); x < std::min(rect.x1, (int) s_uicapSize.x); ++x) {
                const uint32_t pixel = At(x, y);
                const int      lead  = (int) (pixel >> shift & 0xff);
                int            other = 0;
                for (unsigned s : { 0u, 8u, 16u })
                    if (s != shift)
                        other = std::max(other, (int) (pixel >> s & 0xff));
                count += lead > other + 60;
            }
        return count;
    }

    FrameId      store = 0;
    GmCapStrings strings;
};

// Names and birth date given, the rest not: the first two lines show the
// green tick, the others the red cross, each beside its rows with its text.
TEST_F(StoreAccountWorldCapture, TheNewAccountPageMarksEachRequirement) {
    Open("storenewaccount_strings.dat", ACCOUNT_WORLD_UNLINKED);
    FrameId page = 0;
    In([&] {
        StoreCartAdd(StoreCartGetContext(), 0);
        FrameNotify(FrameGetChild(store, STORE_CHILD_NAV_BAR), STORE_NAV_NOTIFY_CHECKOUT, 0, nullptr);
        const FrameId link  = FrameGetChild(store, STORE_CHILD_LINK_EXISTING);
        const FrameId radio = FrameGetChild(link, STORE_LINK_RADIO_NEW);
        CtlBtnSetChecked(radio, true);
        FrameNotify(radio, CTL_NOTIFY_CHECKED, 0, nullptr);
        FrameNotify(FrameGetChild(store, STORE_CHILD_BTN_NEXT), CTL_NOTIFY_CLICKED, 0, nullptr);
        page = FrameGetChild(store, STORE_CHILD_CREATE_NEW);
        if (!page)
            return;
        for (const auto & [code, text] : { std::pair{ STORE_NEW_NAME1, L"Ann" }, std::pair{ STORE_NEW_NAME2, L"Lee" },
                                           std::pair{ STORE_NEW_ADDRESS1, L"1 Road" } }) {
            CtlEditSetText(FrameGetChild(page, code), text);
            FrameNotify(FrameGetChild(page, code), CTL_EDIT_NOTIFY_CHANGED, 0, nullptr);
        }
        for (const auto & [code, index] : { std::pair{ STORE_NEW_BIRTH_MONTH, 4 }, std::pair{ STORE_NEW_BIRTH_DAY, 9 },
                                            std::pair{ STORE_NEW_BIRTH_YEAR, 90 } }) {
            CtlDropListSetSelection(FrameGetChild(page, code), index);
            FrameNotify(FrameGetChild(page, code), CTL_DROPLIST_NOTIFY_CHANGED, (uintptr_t) index, nullptr);
        }
    });
    ASSERT_TRUE(page) << "the new account page is open";
    ASSERT_TRUE(GmCapAwaitString(ACCOUNT_WORLD_MARK_TEXT, [this] (auto call) { In(call); })) << "the world's strings";
    Capture(ACCOUNT_WORLD_SETTLE_FRAMES);
    Dump("storenewaccount");

    const UiCapRect pageRect = ChildRect(store, STORE_CHILD_CREATE_NEW);
    for (unsigned i = 0; i < 5; ++i) {
        FrameId mark = 0;
        In([&] { mark = FrameGetChild(page, STORE_NEW_MARK_FIRST + (FrameChildCode) i); });
        const UiCapRect icon = ChildRect(mark, 0);
        const UiCapRect line = ChildRect(page, STORE_NEW_MARK_FIRST + (FrameChildCode) i);
        ASSERT_FALSE(icon.Empty()) << "mark " << i;
        EXPECT_GE(icon.x0, pageRect.x0 + (pageRect.x1 - pageRect.x0) / 2) << "mark " << i << " in the right column";
        const bool met = i < 2;
        EXPECT_EQ(Leading(icon, 8) > 20, met) << "mark " << i << " green";
        EXPECT_EQ(Leading(icon, 16) > 20, !met) << "mark " << i << " red";
        const UiCapRect text = { icon.x1, line.y0, line.x1, line.y1 };
        EXPECT_GT(Drawn(text), 20u) << "mark " << i << " has its text";
    }
    // The state row stays hidden without a country.
    In([&] { EXPECT_FALSE(FrameIsShown(FrameGetChild(page, STORE_NEW_STATE))); });
}

// The existing account chosen: the picture and text on top, the radio
// buttons in a column with the login fields beside them.
TEST_F(StoreAccountWorldCapture, TheLinkPageShowsTheChoiceBesideTheLoginFields) {
    Open("storelink_strings.dat", ACCOUNT_WORLD_UNLINKED);
    FrameId link = 0;
    In([&] {
        StoreCartAdd(StoreCartGetContext(), 0);
        FrameNotify(FrameGetChild(store, STORE_CHILD_NAV_BAR), STORE_NAV_NOTIFY_CHECKOUT, 0, nullptr);
        link = FrameGetChild(store, STORE_CHILD_LINK_EXISTING);
        if (!link)
            return;
        const FrameId radio = FrameGetChild(link, STORE_LINK_RADIO_EXISTING);
        CtlBtnSetChecked(radio, true);
        FrameNotify(radio, CTL_NOTIFY_CHECKED, 0, nullptr);
        CtlEditSetText(FrameGetChild(link, STORE_LINK_NAME), L"annlee7");
    });
    ASSERT_TRUE(link) << "the link page is open";
    ASSERT_TRUE(GmCapAwaitString(ACCOUNT_WORLD_LINK_TEXT, [this] (auto call) { In(call); })) << "the world's strings";
    Capture(ACCOUNT_WORLD_SETTLE_FRAMES);
    Dump("storelink");

    const UiCapRect picture = ChildRect(link, ACCOUNT_WORLD_LINK_PICTURE);
    EXPECT_GT(Drawn(picture), (unsigned) ((picture.x1 - picture.x0) * (picture.y1 - picture.y0)) / 2) << "the picture";
    const UiCapRect radios[] = { ChildRect(link, STORE_LINK_RADIO_EXISTING), ChildRect(link, STORE_LINK_RADIO_NEW) };
    const UiCapRect edits[]  = { ChildRect(link, STORE_LINK_NAME), ChildRect(link, STORE_LINK_PASSWORD) };
    EXPECT_LE(picture.y1, radios[0].y0) << "the picture above the choice";
    EXPECT_LE(radios[0].y1, radios[1].y0) << "one radio under the other";
    for (const UiCapRect & edit : edits) {
        EXPECT_FALSE(edit.Empty());
        EXPECT_GE(edit.x0, std::max(radios[0].x1, radios[1].x1)) << "the fields beside the radio column";
    }
    In([&] { EXPECT_TRUE(FrameIsEnabled(FrameGetChild(link, STORE_LINK_NAME))); });
}

// A direct purchase with the world's details of the first country: the text
// message option's form in the middle, its text and an empty box.
TEST_F(StoreAccountWorldCapture, ThePhoneFormShowsTheWorldsDetails) {
    auto catalog       = std::make_unique<GcShopCatalog>();
    *catalog           = {};
    catalog->itemCount = 1;
    catalog->prices[0] = StoreEntryGetProductCode(PHONE_WORLD_ENTRY);
    const float price  = 2.5f;
    std::memcpy(&catalog->fields[2][0][0], &price, sizeof(price));
    Open("storephone_strings.dat", 0, catalog.get());
    FrameId page = 0, form = 0;
    In([&] {
        StoreCartSetCurrentEntry(StoreCartGetContext(), PHONE_WORLD_ENTRY);
        page = FrameGetChild(store, STORE_CHILD_PHONE_PAYMENT);
    });
    // The reply comes once the page stands in its place.
    Capture(PHONE_WORLD_REPLY_FRAMES);
    In([&] {
        GcShopPhoneResult reply = {};
        std::memcpy(reply.text4, L"GB", 2 * sizeof(wchar_t));
        std::memcpy(reply.text20, L"QV to 80010", 11 * sizeof(wchar_t));
        std::memcpy(reply.text16, L"0909 879 0101", 13 * sizeof(wchar_t));
        FrameMsgPostedEvent posted = { NET_EVENT_SHOP_PHONE_REQUEST, 0, sizeof(reply), &reply };
        FrameBroadcastSystemMsg(FRAME_MSG_POSTED_EVENT, &posted, nullptr);
        form = page ? FrameGetChild(page, STORE_PHONE_FORM_FIRST + 1) : 0;
    });
    ASSERT_TRUE(form) << "the phone page and its form";
    ASSERT_TRUE(GmCapAwaitString(PHONE_WORLD_TEXT, [this] (auto call) { In(call); })) << "the world's strings";
    Capture(ACCOUNT_WORLD_SETTLE_FRAMES);
    Dump("storephone");

    const UiCapRect pageRect = ChildRect(store, STORE_CHILD_PHONE_PAYMENT);
    const UiCapRect formRect = ChildRect(page, STORE_PHONE_FORM_FIRST + 1);
    ASSERT_FALSE(formRect.Empty());
    EXPECT_NEAR((formRect.x0 + formRect.x1) / 2, (pageRect.x0 + pageRect.x1) / 2, 4) << "centred";
    EXPECT_NEAR((formRect.y0 + formRect.y1) / 2, (pageRect.y0 + pageRect.y1) / 2, 4) << "arrived";
    const unsigned area = (unsigned) ((formRect.x1 - formRect.x0) * (formRect.y1 - formRect.y0));
    EXPECT_GT(Drawn(formRect), area / 2) << "the form's dialog look";
    // Top down, none over another: the details, the links, the box.
    const UiCapRect details = ChildRect(form, STORE_PHONE_FORM_DETAILS);
    const UiCapRect links[] = { ChildRect(form, STORE_PHONE_FORM_LINK_FIRST),
                                ChildRect(form, STORE_PHONE_FORM_LINK_FIRST + 1),
                                ChildRect(form, STORE_PHONE_FORM_LINK_FIRST + 2) };
    const UiCapRect box     = ChildRect(form, STORE_PHONE_FORM_BOX);
    EXPECT_GT(Drawn(details), 50u) << "the details text";
    int top = details.y1;
    for (const UiCapRect & link : links) {
        EXPECT_FALSE(link.Empty());
        EXPECT_GE(link.y0, top) << "a link below the details and the link before";
        top = link.y1;
    }
    EXPECT_GE(box.y0, top) << "the box below the links";
    In([&] {
        EXPECT_EQ(CtlEditGetTextLength(FrameGetChild(form, STORE_PHONE_FORM_BOX)), 0u);
        EXPECT_FALSE(FrameIsEnabled(FrameGetChild(form, STORE_PHONE_FORM_SEND)));
        EXPECT_FALSE(FrameGetChild(page, STORE_PHONE_WAIT));
    });
}

} // namespace
