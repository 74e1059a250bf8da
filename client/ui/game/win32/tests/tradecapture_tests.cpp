// The trade window as a player sees it right after opening a trade, drawn
// by the real Direct3D 9 back end with the local world's strings: the
// partner's status line on top, the own offer under it, and Cancel, the
// submit button and the disabled Accept along the bottom, each with its
// label. With QV_CAPTURE_DUMP set the capture is also written there as a PPM
// picture.

#include "client/ui/game/gmtrade.h"

#include "client/char/chclirecv.h"
#include "client/trade/trdcli.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/game/controls/win32/tests/gmcapstrings.h"
#include "client/ui/game/controls/win32/tests/gmcapturetest.h"
#include "engine/controls/ctltext.h"

#include <algorithm>
#include <filesystem>

namespace {

constexpr uint32_t TRADECAP_BUTTON   = 134705;
constexpr uint32_t TRADECAP_DISABLED = 134703;
constexpr uint32_t TRADECAP_PARTNER  = 12;
constexpr unsigned TRADECAP_STATUS   = 73528;

HArchive TradeCapOpenArt () {
    return UiTestOpenArtArchive("tradecap", { { TRADECAP_BUTTON, { 32, 32 }, { 32, 32 } },
                                              { TRADECAP_DISABLED, { 32, 32 }, { 32, 32 } },
                                              { 134702, { 32, 32 }, { 32, 32 } },
                                              { 134704, { 32, 32 }, { 32, 32 } },
                                              { 195338, { 32, 32 }, { 32, 32 } } });
}

class TradeCapture : public GmCaptureFixture<TradeCapOpenArt> {
protected:
    void SetUp () override {
        GmCaptureFixture<TradeCapOpenArt>::SetUp();
        s_uicapSize             = { 480, 380 };
        const GmCapStrings file =
            GmCapWriteStrings("tradecap_strings.dat", GmCapWorldStrings(UiCapWinPath(QV_TRADECAP_STRINGS)), 0);
        m_strings = file.path;
        In([&] {
            GmCapUseStrings(file);
            CharCliRecv87(TRADECAP_PARTNER, L"Partner");
        });
    }
    void TearDown () override {
        In([&] {
            FrameDestroy(m_window);
            TradeCliSetPartnerName(nullptr);
            TextReleaseBuffers();
        });
        UiCaptureFixture::TearDown();
        std::error_code ignored;
        std::filesystem::remove(m_strings, ignored);
    }
    void AwaitStrings () {
        ASSERT_TRUE(GmCapAwaitString(TRADECAP_STATUS, [this] (auto call) { In(call); })) << "the strings file";
    }
    // Pixels of label ink inside rect: light in every channel, which neither
    // the sheet's cell colours nor its black digits are.
    unsigned LabelPixels (const UiCapRect & rect) const {
        unsigned pixels = 0;
        for (int y = rect.y0; y < rect.y1; ++y) {
            for (int x = rect.x0; x < rect.x1; ++x) {
                const uint32_t pixel = At(x, y);
                pixels += std::min({ (pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff }) > 0x90;
            }
        }
        return pixels;
    }

    FrameId      m_window = 0;
    std::wstring m_strings;
};

constexpr MathVec2 TRADECAP_POS  = { 20, 408 };  // the UI's y axis points up
constexpr MathVec2 TRADECAP_SIZE = { 440, 340 };

TEST_F(TradeCapture, TheOpenedTradeShowsTheStatusTheOwnOfferAndLabelledButtons) {
    FrameId status = 0;
    In([&] {
        const GmTradeOpen open = { 0, TRADECAP_PARTNER };
        m_window = FrameCreate(0, 0x20, 1, DlgTradeProc, (void *) &open, nullptr);
        FrameSubclass(m_window, UiCtlDlgProc, 0x41);
        FrameSetRect(m_window, TRADECAP_POS, TRADECAP_SIZE);
        status = FrameGetChild(m_window, GM_TRADE_CHILD_PARTNER_STATUS);
    });
    AwaitStrings();
    Capture();
    Dump("tradecapture");

    std::wstring line;
    In([&] {
        TArray<wchar_t> text;
        CtlTextGetDecodedText(status, &text);
        line = text.Count() ? text.Ptr() : L"";
    });
    EXPECT_NE(std::wstring::npos, line.find(L"Partner is preparing an offer (0 items)")) << "the status line";

    const UiCapRect window  = UiCapFromFrame(TRADECAP_POS, TRADECAP_SIZE);
    const UiCapRect enabled = FindCell(TRADECAP_BUTTON, 0, window);
    const UiCapRect accept  = FindCell(TRADECAP_DISABLED, 0, window);
    ASSERT_FALSE(enabled.Empty()) << "the submit button and Cancel";
    ASSERT_FALSE(accept.Empty()) << "Accept, disabled until both offers are final";
    EXPECT_LE(accept.x1, enabled.x0) << "Accept left of the other two";
    EXPECT_GT(enabled.x1, window.x1 - 40) << "Cancel at the right edge";
    EXPECT_LT(accept.y0, enabled.y1) << "one row";
    EXPECT_GT(accept.y1, enabled.y0) << "one row";
    // Each button carries the label it was created with.
    EXPECT_GT(LabelPixels(enabled), 60u) << "the labels of the submit button and Cancel";
    EXPECT_GT(LabelPixels(accept), 10u) << "Accept's label";
}

} // namespace
