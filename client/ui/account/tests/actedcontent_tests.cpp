// The account content page: which catalogue rows, unlocks and fallback texts
// reach its two lists for a given account.

#include "client/ui/tests/uiaccounttest.h"
#include "client/ui/account/actedcontent.h"
#include "client/const/constmission.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/controls/ctlview.h"
#include "engine/text/text.h"

#include <map>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::wstring>;

class ActEdContent : public UiAccountFixture {
protected:
    // The coded texts of a list's items, in order.
    Texts Items (FrameChildCode list) {
        Texts texts;
        InText([&] {
            const FrameId page = CtlViewGetPage(FrameGetChild(frame, list));
            for (FrameChildCode code = 0;; ++code) {
                const FrameId item = FrameGetChild(page, code);
                if (!item)
                    break;
                TArray<wchar_t> text;
                CtlTextGetCodedText(item, &text);
                texts.emplace_back(text.Count() ? text.Ptr() : L"");
            }
        });
        return texts;
    }
    void Open () {
        InText([&] { frame = Control("C", ActEdContentProc, 0, { 0, 0 }, { 600, 500 }); });
    }
    std::wstring Text (unsigned id) {
        std::wstring coded;
        InText([&] { coded = TextEncode(id); });
        return coded;
    }
    std::wstring Chaptered (unsigned id, unsigned chapter) {
        std::wstring coded;
        InText([&] {
            const std::wstring name = TextEncode(ConstChapterGetNameTextId(chapter));
            coded = TextEncodeParams(id, { { TEXT_PARAM_CODED_FIRST, name.c_str() } });
        });
        return coded;
    }

    FrameId frame = 0;
};

TEST_F(ActEdContent, CampaignsAreListedWithTheirChapterNames) {
    GameStateAccount().access = 1 | 2;
    Open();
    EXPECT_EQ(Items(ACT_CONTENT_CHILD_LIST_MAJOR), Texts({ Chaptered(91, 1), Chaptered(92, 2) }));
    EXPECT_EQ(Items(ACT_CONTENT_CHILD_LIST_MINOR), Texts({ Text(124) }));
    EXPECT_TRUE(FrameGetChild(frame, ACT_CONTENT_CHILD_TEXT_STORE));
    EXPECT_FALSE(FrameGetChild(frame, ACT_CONTENT_CHILD_TEXT_BILLING));
}

TEST_F(ActEdContent, AnAccountOwningNothingGetsItsFallbackText) {
    const struct {
        int32_t                      type;
        std::map<uint16_t, uint16_t> unlocks;
        unsigned                     major;
    } cases[] = {
        { 0, {}, 123 },
        { 10, {}, 59770 },
        { 12, { { 68, 1 } }, 59770 },
        { 0, { { 68, 1 }, { 70, 1 } }, 82857 },
        { 0, { { 70, 2 } }, 91381 },
    };
    for (const auto & c : cases) {
        GameStateAccount().accountType  = c.type;
        GameStateAccount().unlockCounts = c.unlocks;
        Open();
        EXPECT_EQ(Items(ACT_CONTENT_CHILD_LIST_MAJOR), Texts({ Text(c.major) })) << c.type;
        EXPECT_EQ(Items(ACT_CONTENT_CHILD_LIST_MINOR), Texts({ Text(124) })) << c.type;
        // Accounts billed apart see their billing text instead of the store's.
        const bool apart = c.type == 10 || c.type == 12;
        EXPECT_EQ(FrameGetChild(frame, ACT_CONTENT_CHILD_TEXT_BILLING) != 0, apart) << c.type;
        EXPECT_EQ(FrameGetChild(frame, ACT_CONTENT_CHILD_TEXT_STORE) != 0, !apart) << c.type;
        InText([&] { FrameDestroy(frame); });
    }
}

TEST_F(ActEdContent, UnlocksShowTheirCountWhereTheCatalogueSaysSo) {
    GameStateAccount().unlockCounts = { { 1, 3 }, { 4, 1 }, { 9, 5 } };
    Open();
    std::wstring counted;
    InText([&] {
        const std::wstring unlock = TextEncode(121);
        counted = TextEncodeParams(120, { { TEXT_PARAM_NUMBER_FIRST, 3 }, { TEXT_PARAM_CODED_FIRST, unlock.c_str() } });
    });
    // Kind 9 has no text and is not listed.
    EXPECT_EQ(Items(ACT_CONTENT_CHILD_LIST_MINOR), Texts({ counted, Text(40827) }));
}

TEST_F(ActEdContent, ExtrasShowTheirOwnedTextAndStandInForMissingCampaigns) {
    // Extras row 1 (feature 0x8000000, owned bit 59) and row 7 (feature bit 34, owned bit 56).
    GameStateAccount().features = 0x8000000ull | 1ull << 34 | 1ull << 56;
    Open();
    EXPECT_EQ(Items(ACT_CONTENT_CHILD_LIST_MAJOR), Texts({ Text(125) }));
    EXPECT_EQ(Items(ACT_CONTENT_CHILD_LIST_MINOR), Texts({ Chaptered(110, 1), Chaptered(79470, 4) }));
}

TEST_F(ActEdContent, RowsMatchTheHomeTerritory) {
    const struct {
        int32_t  territory;
        unsigned text;
    } cases[] = { { 1, 118 }, { 4, 8812 }, { 3, 8813 }, { 0, 31829 } };
    for (const auto & c : cases) {
        GameStateAccount().features      = 128;
        GameStateAccount().homeTerritory = c.territory;
        Open();
        EXPECT_EQ(Items(ACT_CONTENT_CHILD_LIST_MINOR), Texts({ Chaptered(c.text, 0) })) << c.territory;
        InText([&] { FrameDestroy(frame); });
    }
}

TEST_F(ActEdContent, TheAnchorsLeadToTheStoreAndTheBillingPage) {
    Open();
    InText([&] { FrameNotify(FrameGetChild(frame, ACT_CONTENT_CHILD_TEXT_STORE), CTL_TEXTML_NOTIFY_ANCHOR, 1, nullptr); });
    Run(20);
    EXPECT_EQ(Notes(), "C 6");
}

} // namespace
