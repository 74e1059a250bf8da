// The purchase offer banner: which offer an account is shown, the texts and
// picture an offer word picks, and the clicks that reach the page.

#include "client/ui/char/uichpurchase.h"

#include "client/ui/tests/uitest.h"
#include "client/ui/tests/uitexttest.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctltext.h"
#include "engine/text/text.h"
#include "testing/gamestatetest.h"

#include <map>
#include <string>
#include <vector>

namespace {

class UiCharPurchaseTest : public UiTextFixture {
protected:
    void SetUp () override {
        UiTextFixture::SetUp();
        GameStateAccount() = GameStateAccountState();
    }
    FrameId Banner () {
        FrameId banner = 0;
        InText([&] { banner = Control("B", UiCharPurchaseProc, 0, { 100, 100 }, { 256, 128 }); });
        Run(20);
        return banner;
    }
    static UiCharPurchaseState State (FrameId banner) {
        UiCharPurchaseState state = {};
        FrameSendMsg(banner, UI_CHAR_PURCHASE_MSG_GET, nullptr, &state);
        return state;
    }
};

TEST_F(UiCharPurchaseTest, TheFirstOfferWhoseConditionsHoldIsPicked) {
    const struct {
        const char *                 name;
        uint64_t                     access;
        uint64_t                     features;
        std::map<uint16_t, uint16_t> unlocks;
        uint32_t                     offer;
    } cases[] = {
        { "a new account: slots below their limit", 0, 0, {}, 101 },
        { "slots at their limit, nothing else", 0x1c, 0, { { 1, 4 } }, 100 },
        { "one access bit held, the other missing", 0x1d, 0, { { 1, 4 } }, 102 },
        { "both access bits held", 0x1f, 0, { { 1, 4 } }, 100 },
        { "a feature held, storage below its limit", 0x1c, 0x10, { { 1, 6 } }, 103 },
        { "storage at its limit", 0x1c, 0x10, { { 1, 6 }, { 12, 1 } }, 100 },
        { "an unlock count of the row's kind", 0x1c, 0, { { 1, 4 }, { 89, 1 } }, 104 },
        { "the missing feature held after all", 0x1c, 0x20000, { { 1, 4 }, { 89, 1 } }, 100 },
        { "one part of the pack missing", 0x14, 0, { { 1, 4 } }, 105 },
    };
    for (const auto & c : cases) {
        GameStateAccount().access       = c.access;
        GameStateAccount().features     = c.features;
        GameStateAccount().unlockCounts = c.unlocks;
        EXPECT_EQ(c.offer, UiCharPurchaseChooseOffer()) << c.name;
    }
}

TEST_F(UiCharPurchaseTest, TheOfferWordPicksTextsAndPictureInItsOrder) {
    const FrameId banner = Banner();
    UiCharPurchaseState state = State(banner);
    EXPECT_EQ(101u, state.offerId);
    EXPECT_EQ(UI_CHAR_PURCHASE_WORD_NONE, state.offerWord);
    EXPECT_EQ(0u, state.artId) << "no picture before the page sets a word";
    TArray<wchar_t> title;
    CtlTextGetCodedText(FrameGetChild(banner, UI_CHAR_PURCHASE_CHILD_TITLE), &title);
    std::wstring expected;
    InText([&] { expected = TextEncode(96101); });
    EXPECT_EQ(expected, title.Ptr()) << "the offer's own title at first";
    ASSERT_TRUE(FrameGetChild(banner, UI_CHAR_PURCHASE_CHILD_TITLE));
    ASSERT_TRUE(FrameGetChild(banner, UI_CHAR_PURCHASE_CHILD_BODY));
    ASSERT_TRUE(FrameGetChild(banner, UI_CHAR_PURCHASE_CHILD_BUTTON));

    const struct {
        const char * name;
        uint32_t     word;
        uint64_t     features;
        uint32_t     title;
        uint32_t     art;
    } cases[] = {
        { "bit 4 before 0x20", 0x24, 0, 96201, 296201 },
        { "0x40000 before 0x100", 0x40100, 0, 96205, 296205 },
        { "0x100 without feature 0x20000", 0x100, 0, 96206, 296206 },
        { "0x100 with feature 0x20000 comes later", 0x100, 0x20000, 96209, 296209 },
        { "any of the three pack bits", 0x8000, 0, 96214, 296214 },
        { "no known bit: the offer's own", 0x1, 0, 96101, 296101 },
    };
    for (const auto & c : cases) {
        GameStateAccount().features = c.features;
        InText([&] { FrameSendMsg(banner, UI_CHAR_PURCHASE_MSG_SET_WORD, FrameMsgFromValue(c.word), nullptr); });
        state = State(banner);
        EXPECT_EQ(c.word, state.offerWord) << c.name;
        EXPECT_EQ(c.title, state.titleTextId) << c.name;
        EXPECT_EQ(c.art, state.artId) << c.name;
        Step();
        EXPECT_EQ(std::vector<uint32_t>{ c.art }, UiTestLayerArt(banner, 0)) << c.name;
    }
}

TEST_F(UiCharPurchaseTest, ClicksOnTheBannerOrItsButtonOpenTheOffer) {
    const FrameId banner = Banner();
    Click({ 110, 220 });
    Step();
    EXPECT_EQ("B 6", Notes()) << "a press anywhere on the banner";
    Click({ 110, 220 }, 1);
    Step();
    EXPECT_EQ("", Notes()) << "not the other buttons";
    InText([&] { FrameSendMsg(FrameGetChild(banner, UI_CHAR_PURCHASE_CHILD_BUTTON), CTL_BTN_MSG_CLICK, nullptr,
                              nullptr); });
    Step();
    EXPECT_EQ("B 6", Notes()) << "the button";
}

} // namespace
