// The promotion page: its texts by the catalogue's currency, and a click on
// its link text against a click elsewhere.

#include "client/ui/store/storeui.h"
#include "client/ui/store/tests/storetest.h"

#include "engine/frame/frinput.h"

#include <string>

namespace {

constexpr FrameChildCode PROMO_LINK = 5, PROMO_OFFER = 7, PROMO_FOOTER = 13;

class StorePromoTest : public StoreTest {
protected:
    FrameId OpenPromo (uint32_t currency) {
        Open(0, 7, 1);
        Reply(0, currency);
        return FrameGetChild(store, STORE_CHILD_PROMO);
    }
    static std::wstring Coded (FrameId text) {
        TArray<wchar_t> coded;
        CtlTextGetCodedText(text, &coded);
        return coded.Ptr();
    }
    // A left press at a point of the page, from its client corner.
    static void Press (FrameId page, const MathVec2 & at) {
        FrameMouseMsg mouse = { 0, 0, at.x, at.y, 1, 1, 0 };
        FrameMsgSend(FrameLookup(page), FRAME_MSG_MOUSE_DOWN, &mouse, nullptr);
    }
    static size_t Clicks (const std::vector<std::string> & lines) {
        wchar_t path[FILE_ID_MAX_PATH];
        MakeArchiveFilePath(path, 175330);
        char narrow[FILE_ID_MAX_PATH * 2];
        snprintf(narrow, sizeof(narrow), "SndPlay(%ls", path);
        return (size_t) std::count_if(lines.begin(), lines.end(),
                                      [&](const std::string & line) { return line.rfind(narrow, 0) == 0; });
    }
};

TEST_F(StorePromoTest, CurrenciesTwoAndThreeChangeTheOfferAndFooterTexts) {
    const struct {
        uint32_t currency;
        unsigned offer;
        unsigned footer;
    } cases[] = { { 0, 75240, 63731 }, { 1, 75240, 63731 }, { 2, 75241, 63732 }, { 3, 75242, 63733 } };
    for (const auto & c : cases) {
        const FrameId page = OpenPromo(c.currency);
        ASSERT_TRUE(page) << c.currency;
        EXPECT_NE(Pages().find("15"), std::string::npos);
        EXPECT_EQ(Coded(FrameGetChild(page, PROMO_OFFER)), std::wstring(TextEncode(c.offer))) << c.currency;
        EXPECT_EQ(Coded(FrameGetChild(page, PROMO_FOOTER)), std::wstring(TextEncode(c.footer))) << c.currency;
        EXPECT_EQ(Coded(FrameGetChild(page, PROMO_LINK)), std::wstring(TextEncode(63737))) << c.currency;
        FrameDestroy(store);
        Run(20);
    }
}

TEST_F(StorePromoTest, OnlyTheLinkTextLeavesThePage) {
    const FrameId page = OpenPromo(0);
    ASSERT_TRUE(page);
    // The link's string never arrives here: a plain text gives it its size.
    CtlTextSetText(FrameGetChild(page, PROMO_LINK), L"Back to the store");
    Run(20);
    const MathRect client = FrameGetClientRect(page);
    const MathRect link   = FrameGetWindowRect(FrameGetChild(page, PROMO_LINK));
    StandInLogClear();
    // Below the link, in the page's lower half: a click sound and nothing else.
    Press(page, { (link.x0 + link.x1) / 2 - client.x0, (client.y1 - client.y0) / 4 });
    Run(400);
    EXPECT_EQ(Clicks(StandInTake()), 1u);
    EXPECT_NE(Pages().find("15"), std::string::npos);

    Press(page, { (link.x0 + link.x1) / 2 - client.x0, (link.y0 + link.y1) / 2 - client.y0 });
    Run(400);
    EXPECT_EQ(Clicks(StandInTake()), 1u);
    EXPECT_EQ(Pages().find("15"), std::string::npos);
    EXPECT_NE(Pages().find("17"), std::string::npos);
}

} // namespace
