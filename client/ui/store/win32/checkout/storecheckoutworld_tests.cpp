// The checkout page as a player of the local world sees it: the world's
// content archive (its drawn UI art), its forms and its texts decoded, drawn
// by the real Direct3D 9 back end. With QV_CAPTURE_DUMP set the capture is
// written there as storecheckoutworld.ppm for a person to look at.

#include "client/ui/store/win32/tests/storecapture.h"
#include "client/ui/game/controls/win32/tests/gmcapstrings.h"
#include "client/ui/store/storecartpanel.h"
#include "client/ui/store/storecheckout.h"
#include "engine/controls/ctldroplist.h"

#include <cstring>
#include <filesystem>
#include <memory>

namespace {

constexpr unsigned CHECKOUT_WORLD_SETTLE_FRAMES = 480;
constexpr unsigned CHECKOUT_WORLD_TEXT          = 34866;  // the preselected card's text
constexpr uint32_t CHECKOUT_WORLD_PRODUCT       = 1;      // the product code of store entry 0
constexpr float    CHECKOUT_WORLD_PRICE         = 4.99f;
constexpr uint32_t CHECKOUT_WORLD_CURRENCY      = 1;
// The summary's rows: prices 0 to 4, their labels 5 to 9.
constexpr FrameChildCode CHECKOUT_WORLD_SUMMARY_ROWS  = 5;
constexpr FrameChildCode CHECKOUT_WORLD_SUBTOTAL_ROW  = 2;
constexpr FrameChildCode CHECKOUT_WORLD_TOTAL_ROW     = 4;

HArchive CheckoutWorldOpenContent () {
    return UiCapOpenWorldContent(L"checkoutworld.dat", UiCapWinPath(QV_CHECKOUTCAP_WORLD),
                                 UiCapWinPath(QV_CHECKOUTCAP_PORTAL));
}

class CheckoutWorldCapture : public StoreCaptureOver<CheckoutWorldOpenContent> {
protected:
    // The frame rect of a child, in capture pixels.
    UiCapRect ChildRect (FrameId parent, FrameChildCode code) {
        UiCapRect rect = {};
        In([&] {
            const MathRect at = FrameGetWindowRect(FrameGetChild(parent, code));
            rect = UiCapFromFrame({ at.x0, at.y0 }, { at.x1 - at.x0, at.y1 - at.y0 });
        });
        return rect;
    }
    // Pixels that differ from the capture's black fill.
    unsigned Drawn (const UiCapRect & rect) const {
        unsigned drawn = 0;
        for (int y = std::max(rect.y0, 0); y < std::min(rect.y1, (int) s_uicapSize.y); ++y) {
            for (int x = std::max(rect.x0, 0); x < std::min(rect.x1, (int) s_uicapSize.x); ++x)
                drawn += (At(x, y) & 0xffffff) != 0;
        }
        return drawn;
    }
};

TEST_F(CheckoutWorldCapture, ThePageShowsBothFormsFilledBesideEachOtherBelowTheCart) {
    s_uicapSize             = { 1024, 768 };
    const GmCapStrings file = GmCapWriteStrings("checkoutworld_strings.dat",
                                                GmCapWorldStrings(UiCapWinPath(QV_CHECKOUTCAP_WORLD) +
                                                                  L"\\strings.txt"),
                                                0);
    FrameId store = 0, page = 0;
    In([&] {
        FrameLoadForms((UiCapWinPath(QV_CHECKOUTCAP_WORLD) + L"\\forms.txt").c_str());
        // One offer in the catalogue, in the cart: its line and the order's amounts show.
        auto catalog       = std::make_unique<GcShopCatalog>();
        *catalog           = {};
        catalog->words[0]  = CHECKOUT_WORLD_CURRENCY;
        catalog->itemCount = 1;
        catalog->prices[0] = CHECKOUT_WORLD_PRODUCT;
        std::memcpy(&catalog->fields[0][CHECKOUT_WORLD_CURRENCY][0], &CHECKOUT_WORLD_PRICE, sizeof(float));
        store = OpenLinked({ 1024, 768 }, catalog.get());
        GmCapUseStrings(file);
        StoreCartAdd(StoreCartGetContext(), 0);
        FrameNotify(FrameGetChild(store, STORE_CHILD_NAV_BAR), STORE_NAV_NOTIFY_CHECKOUT, 0, nullptr);
        GcShopPrices prices    = {};
        prices.totals.words[1] = CHECKOUT_WORLD_CURRENCY;
        prices.totals.values[0] = CHECKOUT_WORLD_PRICE;
        prices.totals.values[4] = CHECKOUT_WORLD_PRICE;
        prices.count           = 2;
        prices.secondList[0]   = 1;
        prices.secondList[1]   = 8;
        prices.firstList[0]    = 0;  // the default option
        prices.firstList[1]    = UINT32_MAX;
        FrameMsgPostedEvent posted = { NET_EVENT_SHOP_PRICES, 0, sizeof(prices), &prices };
        FrameBroadcastSystemMsg(FRAME_MSG_POSTED_EVENT, &posted, nullptr);
        page = FrameGetChild(store, STORE_CHILD_CHECKOUT);
    });
    ASSERT_TRUE(GmCapAwaitString(CHECKOUT_WORLD_TEXT, [this] (auto call) { In(call); })) << "the world's strings";
    Capture(CHECKOUT_WORLD_SETTLE_FRAMES);
    Dump("storecheckoutworld");
    ASSERT_TRUE(page) << "the checkout page is open";

    const UiCapRect card    = ChildRect(page, STORE_CHECKOUT_CHILD_CARD);
    const UiCapRect address = ChildRect(page, STORE_CHECKOUT_CHILD_ADDRESS);
    const UiCapRect cart    = ChildRect(page, STORE_CHECKOUT_CHILD_CART);
    ASSERT_FALSE(card.Empty()) << "the card form has room";
    ASSERT_FALSE(address.Empty()) << "the address form has room";
    EXPECT_LE(card.x1, address.x0 + 1) << "the card form left of the address form";
    EXPECT_LT(card.y0, address.y1) << "one row";
    EXPECT_GT(card.y1, address.y0) << "one row";
    EXPECT_LE(cart.y1, std::min(card.y0, address.y0) + 1) << "the cart above the forms";
    // The drawn art and the labels fill a good part of each form.
    for (const auto & [what, rect] : { std::pair{ "card form", card }, std::pair{ "address form", address } }) {
        const unsigned area = (unsigned) ((rect.x1 - rect.x0) * (rect.y1 - rect.y0));
        EXPECT_GT(Drawn(rect), area / 4) << what << " is drawn at " << rect.x0 << ", " << rect.y0 << " - " << rect.x1
                                         << ", " << rect.y1;
    }
    // The default option is chosen and named so.
    wchar_t option[64] = {};
    In([&] {
        const FrameId list = FrameGetChild(FrameGetChild(page, STORE_CHECKOUT_CHILD_CARD), STORE_CARD_OPTION_LIST);
        EXPECT_EQ(CtlDropListGetSelection(list), 0);
        CtlDropListGetItemText(list, 0, 64, option);
    });
    EXPECT_STREQ(option, L"Card A (default)");
    // The cart's line and the order's amounts, each amount right of its label.
    FrameId summary = 0;
    In([&] { summary = FrameGetChild(page, STORE_CHECKOUT_CHILD_SUMMARY); });
    EXPECT_GT(Drawn(cart), 0u) << "the cart's line is drawn";
    EXPECT_GT(Drawn(ChildRect(page, STORE_CHECKOUT_CHILD_SUMMARY)), 0u) << "the summary is drawn";
    for (FrameChildCode row : { CHECKOUT_WORLD_SUBTOTAL_ROW, CHECKOUT_WORLD_TOTAL_ROW }) {
        const UiCapRect price = ChildRect(summary, row);
        const UiCapRect label = ChildRect(summary, CHECKOUT_WORLD_SUMMARY_ROWS + row);
        EXPECT_FALSE(price.Empty()) << "row " << row;
        EXPECT_LE(label.x1, price.x0) << "row " << row;
    }
    In([&] {
        FrameDestroy(store);
        TextReleaseBuffers();
    });
    std::error_code ignored;
    std::filesystem::remove(file.path, ignored);
}

} // namespace
