// The trade offer's heads-up controls as a player sees them, drawn by the
// real Direct3D 9 back end: a cart of three items, an offered amount above
// the gold carried in the warning colour beside a plain one, and the deposit
// dialog offering what storage can still take. With QV_CAPTURE_DUMP set the
// capture is also written there as a PPM picture.

#include "client/ui/game/controls/gmctlgold.h"
#include "client/ui/game/controls/gmctltradecart.h"

#include "client/item/itcli_local.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/game/controls/win32/tests/gmcapturetest.h"
#include "client/ui/uiicon.h"

#include <vector>

namespace {

HArchive GmHudOpenArt () {
    return UiTestOpenArtArchive("gmhudcap", UiTestIconArt());
}

class GmHudCapture : public GmCaptureFixture<GmHudOpenArt> {
protected:
    // Coded texts wait for a string file that never comes; plain ones show.
    void SetUp () override {
        GmCaptureFixture<GmHudOpenArt>::SetUp();
        In([] {
            NoStrings(L"gmhudcap_strings.dat");
        });
    }
    // Frames waiting for a text cancel the request as they go, in the context.
    void TearDown () override {
        In([&] {
            for (FrameId id : m_frames)
                FrameDestroy(id);
            TextReleaseBuffers();
        });
        UiIconDestroyAll();
        UiCaptureFixture::TearDown();
    }

    std::vector<FrameId> m_frames;
};

constexpr uint32_t GMHUDCAP_ART_ICON = 197730;
constexpr uint32_t GMHUDCAP_ART_DIGITS = 107278;
// All inside the captured top-left corner of the screen.
constexpr MathVec2 GMHUDCAP_CART_POS = { 10, 660 };
constexpr MathVec2 GMHUDCAP_CART     = { 160, 96 };
constexpr MathVec2 GMHUDCAP_WARN_POS = { 10, 620 };
constexpr MathVec2 GMHUDCAP_GOLD_POS = { 10, 590 };
constexpr MathVec2 GMHUDCAP_GOLD     = { 150, 20 };

TEST_F(GmHudCapture, ATradeOfferShowsItsCartGoldAndDepositDialog) {
    In([&] {
        ItInvCreate(1, false);
        ItGoldChange(ItInvFind(1), false, 500, true);
        ItGoldChange(ItInvFind(1), true, 999800, true);
        const FrameId cart = FrameCreate(0, 0, 1, GmTradeCartProc, nullptr, nullptr);
        FrameSetRect(cart, GMHUDCAP_CART_POS, GMHUDCAP_CART);
        for (unsigned itemId : { 31u, 32u, 33u }) {
            ItCItem * item = ItItemCreate(itemId);
            ItItemApplyGeneral(item, GMHUDCAP_ART_ICON, 5, 0, 0, 0, 0, 0, 0);
            item->quantity = itemId - 30;
            GmTradeCartItem add = { itemId, item->quantity };
            FrameSendMsg(cart, GM_TRADE_CART_MSG_ADD, &add, nullptr);
        }
        const FrameId warn = FrameCreate(0, GM_GOLD_STYLE_WARN_CARRIED, 2, GmGoldProc, nullptr, nullptr);
        FrameSetRect(warn, GMHUDCAP_WARN_POS, GMHUDCAP_GOLD);
        FrameSendMsg(warn, GM_GOLD_MSG_SET_AMOUNT, FrameMsgFromValue(12345), nullptr);
        const FrameId plain = FrameCreate(0, 0, 3, GmGoldProc, nullptr, nullptr);
        FrameSetRect(plain, GMHUDCAP_GOLD_POS, GMHUDCAP_GOLD);
        FrameSendMsg(plain, GM_GOLD_MSG_SET_AMOUNT, FrameMsgFromValue(345), nullptr);
        const GmGoldAmountCreate create = { nullptr, nullptr };
        const FrameId dialog = FrameCreate(0, GM_GOLD_AMOUNT_STYLE_DEPOSIT, 4, GmGoldAmountDlgProc, (void *) &create,
                                           nullptr);
        FrameSubclass(dialog, UiCtlDlgProc, UI_DLG_CLOSE | UI_DLG_TITLE);
        FrameSetRect(dialog, { 175, 540 }, { 140, 200 });
        m_frames = { cart, warn, plain, dialog };
    });
    Capture();
    Dump("gmhudcapture");

    // The items in cells of 40 by 48 along the cart's top row, each but the
    // single one with its count, upright.
    const UiCapRect cart = UiCapFromFrame(GMHUDCAP_CART_POS, GMHUDCAP_CART);
    for (unsigned i = 0; i < 3; ++i) {
        const UiCapRect cell = { cart.x0 + (int) i * 40, cart.y0, cart.x0 + (int) i * 40 + 40, cart.y0 + 48 };
        if (i)
            ExpectCellUpright("count", GMHUDCAP_ART_DIGITS, i + 1, cell);
        else
            EXPECT_TRUE(FindCell(GMHUDCAP_ART_DIGITS, 1, cell).Empty()) << "no count for a single item";
    }

    // 12345 is more than the 500 carried: its digits in the warning colour;
    // 345 in the plain one. Both end at the right edge; the platinum shows
    // left of the gold only in the first.
    const UiCapRect warn  = Bounds(GM_GOLD_COLOR_WARN, UiCapFromFrame(GMHUDCAP_WARN_POS, GMHUDCAP_GOLD), 24);
    const UiCapRect plain = Bounds(GM_GOLD_COLOR_NORMAL, UiCapFromFrame(GMHUDCAP_GOLD_POS, GMHUDCAP_GOLD), 24);
    ASSERT_FALSE(warn.Empty());
    ASSERT_FALSE(plain.Empty());
    EXPECT_TRUE(Bounds(GM_GOLD_COLOR_NORMAL, UiCapFromFrame(GMHUDCAP_WARN_POS, GMHUDCAP_GOLD), 24).Empty());
    EXPECT_TRUE(Bounds(GM_GOLD_COLOR_WARN, UiCapFromFrame(GMHUDCAP_GOLD_POS, GMHUDCAP_GOLD), 24).Empty());
    EXPECT_NEAR(warn.x1, plain.x1, 1);
    EXPECT_NEAR(warn.x1, UiCapFromFrame(GMHUDCAP_GOLD_POS, GMHUDCAP_GOLD).x1, 2);
    EXPECT_LT(warn.x0, plain.x0 - 4) << "the platinum";
}

} // namespace
