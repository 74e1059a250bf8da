// The entry details pane inside an open store: the reason an entry cannot be
// added, the web pages its links open, adding with the fly record, layout
// kinds, the edition swap, and the skill pack counts.

#include "client/ui/store/storeui.h"
#include "client/ui/store/storelocal.h"
#include "client/ui/store/tests/storetest.h"

#include "client/const/constskill.h"
#include "client/ui/uiurl.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctllocal.h"
#include "engine/controls/ctltextml.h"
#include "base/services/url.h"

#include <string>
#include <vector>

namespace {

constexpr FrameChildCode PANE_ADD = 0, PANE_PICTURE = 2, PANE_STATUS = 3, PANE_PRICE = 4, PANE_TEXT = 7,
                         PANE_SKILLS_BTN = 8, PANE_SKILLS = 9;

class StoreDetailsTest : public StoreTest {
protected:
    void SetUp () override {
        StoreTest::SetUp();
        if (HasFatalFailure())
            return;
        Open();
        Reply();
        GameStateAccount().access = 0x1;
        UrlSetLanguage(0);
        holder = Make("H", { 0, 0 }, { 600, 400 });
        FrameRegisterMsg(holder, UI_MSG_OPEN_URL);
        auto inner  = log.handler;
        log.handler = [this, inner](const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
            if (hdr.frameId == holder && hdr.msgId == FRAME_MSG_CHILD_NOTIFY) {
                const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
                if (note.notifyId == STORE_DETAILS_NOTIFY_FLY)
                    flights.push_back(*(const StoreFlyingImage *) note.param);
            }
            if (hdr.frameId == holder && hdr.msgId == UI_MSG_OPEN_URL)
                urls.emplace_back(((const UiMsgOpenUrl *) msg)->url);
            return inner(hdr, msg, reply, result);
        };
        pane = FrameCreate(holder, 0, 5, StoreDetailsProc, nullptr, nullptr);
        FrameSetRect(pane, { 0, 0 }, { 600, 400 });
    }
    // The pane's texts cancel their decodes while the text context is there.
    void TearDown () override {
        if (holder)
            FrameDestroy(holder);
        StoreTest::TearDown();
    }
    void Show (unsigned entry) {
        FrameSendMsg(pane, STORE_DETAILS_MSG_SHOW, FrameMsgFromValue(entry), nullptr);
        Run(20);
    }
    std::wstring Description () {
        TArray<wchar_t> text;
        FrameSendMsg(Child(PANE_TEXT), CTL_TEXTML_MSG_GET_TEXT, nullptr, &text);
        return text.Count() ? std::wstring(text.Ptr()) : std::wstring();
    }
    // The string id a description or status text starts with.
    static std::wstring Coded (unsigned id) { return std::wstring(TextEncode(id)).substr(0, 2); }
    FrameId Child (FrameChildCode code) const { return FrameGetChild(pane, code); }
    static std::string UrlOf (unsigned id) {
        char url[256];
        UrlBuildNoPage(id, 256, url);
        return url;
    }

    FrameId                       holder = 0;
    FrameId                       pane   = 0;
    std::vector<StoreFlyingImage> flights;
    std::vector<std::string>      urls;
};

TEST_F(StoreDetailsTest, StatusTextFollowsTheCheckAddResult) {
    const struct {
        unsigned result;
        unsigned entry;
        StoreStatusText text;
    } cases[] = {
        { STORE_ADD_NEEDS_CHAPTER, 7, { 78980, 0 } },
        { STORE_ADD_NEEDS_FIRST, 7, { 57695, 0 } },
        { STORE_ADD_NEEDS_CHAPTER_OR_PACK, 51, { 78935, 32950 } },
        { STORE_ADD_NEEDS_CHAPTER_OR_PACK, 52, { 78935, 51655 } },
        { STORE_ADD_NEEDS_CHAPTER_OR_PACK, 53, { 78935, 71951 } },
        { STORE_ADD_NEEDS_CHAPTER_OR_PACK, 50, { 78935, 82763 } },
        { STORE_ADD_UNAVAILABLE, 7, { 54242, 0 } },
        { STORE_ADD_CART_FULL, 7, { 54242, 0 } },
    };
    for (const auto & c : cases) {
        const StoreStatusText text = StoreDetailsStatusText(c.result, c.entry);
        EXPECT_EQ(text.textId, c.text.textId) << c.result << " " << c.entry;
        EXPECT_EQ(text.argTextId, c.text.argTextId) << c.result << " " << c.entry;
    }
}

TEST_F(StoreDetailsTest, AnchorsOpenOnlyTheirFixedPages) {
    const struct {
        unsigned entry;
        int      anchor;
        int      territory;
        unsigned url;
    } cases[] = {
        { 7, 1, 0, 48 }, { 7, 1, 2, 49 }, { 58, 1, 2, 49 },
        { 58, 2, 0, 41 }, { 59, 2, 0, 42 }, { 60, 2, 0, 43 }, { 62, 2, 0, 44 },
        { 58, 3, 0, 46 }, { 59, 3, 0, 46 }, { 60, 3, 0, 45 }, { 62, 3, 0, 47 },
        { 61, 2, 0, 40 }, { 61, 3, 0, 0 },
        { 68, 2, 0, 50 }, { 86, 2, 0, 50 }, { 90, 2, 0, 50 }, { 99, 2, 0, 50 },
        { 87, 2, 0, 51 }, { 89, 2, 0, 51 }, { 87, 3, 0, 0 },
        { 67, 2, 0, 0 }, { 7, 2, 0, 0 }, { 58, 4, 0, 0 }, { 58, 0, 0, 0 }, { 58, -1, 0, 0 },
    };
    for (const auto & c : cases)
        EXPECT_EQ(StoreDetailsAnchorUrl(c.entry, c.anchor, c.territory), c.url) << c.entry << " " << c.anchor;

    // Through the pane: the anchor's notify opens the page; no rule opens nothing.
    Show(58);
    GameStateAccount().territory = 2;
    for (int anchor : { 1, 3, 9 })
        FrameNotify(Child(PANE_TEXT), CTL_TEXTML_NOTIFY_ANCHOR, (uintptr_t) anchor, nullptr);
    EXPECT_EQ(urls, (std::vector<std::string>{ UrlOf(49), UrlOf(46) }));
}

// Entry 73 sells one unit; with the first chapter owned it can be added.
TEST_F(StoreDetailsTest, AddFliesTheArtAndStopsAtTheLimit) {
    Show(73);
    EXPECT_TRUE(FrameIsEnabled(Child(PANE_ADD)));
    EXPECT_FALSE(FrameIsShown(Child(PANE_STATUS)));
    EXPECT_TRUE(FrameIsShown(Child(PANE_PRICE)));

    FrameNotify(Child(PANE_ADD), CTL_NOTIFY_CLICKED, 0, nullptr);
    Run(20);
    ASSERT_EQ(flights.size(), 1u);
    const MathRect text = FrameGetClientRect(Child(PANE_TEXT));
    const MathRect own  = FrameGetClientRect(pane);
    EXPECT_EQ(flights[0].fileId, ConstStoreGet(73).fileIds[0]);
    EXPECT_FLOAT_EQ(flights[0].startPos.x, text.x0 - own.x0);
    EXPECT_FLOAT_EQ(flights[0].startPos.y, text.y0 - own.y0);
    EXPECT_FLOAT_EQ(flights[0].startSize.x, text.x1 - text.x0);
    EXPECT_FLOAT_EQ(flights[0].startSize.y, text.y1 - text.y0);
    const StoreCart * cart = StoreCartGetContext();
    ASSERT_TRUE(cart);
    EXPECT_EQ(StoreCartGetQuantity(*cart, 73), 1u);
    // At its limit with a line in the cart: no add, and no reason shown.
    EXPECT_FALSE(FrameIsEnabled(Child(PANE_ADD)));
    EXPECT_FALSE(FrameIsShown(Child(PANE_STATUS)));
    EXPECT_FALSE(FrameIsShown(Child(PANE_PRICE)));

    // Without a line the same refusal shows its reason.
    GameStateAccount().access = 0;
    Show(87);
    EXPECT_FALSE(FrameIsEnabled(Child(PANE_ADD)));
    ASSERT_TRUE(FrameIsShown(Child(PANE_STATUS)));
    TArray<wchar_t> status;
    CtlTextGetCodedText(Child(PANE_STATUS), &status);
    EXPECT_EQ(std::wstring(status.Ptr()), std::wstring(TextEncode(78980)));
}

TEST_F(StoreDetailsTest, LayoutKindsDecideTextPictureAndSkillButton) {
    Show(73);  // kind 1
    const std::wstring first = Description();
    EXPECT_EQ(first.substr(0, 2), Coded(ConstStoreGet(73).descTextId));
    EXPECT_FALSE(FrameIsShown(Child(PANE_SKILLS_BTN)));
    EXPECT_FALSE(FrameIsShown(Child(PANE_PICTURE)));

    Show(74);  // kind 2 keeps the text of the entry before
    ASSERT_EQ(ConstStoreGet(74).layout, 2u);
    EXPECT_EQ(Description(), first);

    Show(51);  // kind 3: the pack's picture at 128 x 128 and its skill list button
    ASSERT_EQ(ConstStoreGet(51).layout, 3u);
    EXPECT_EQ(Description().substr(0, 2), Coded(ConstStoreGet(51).descTextId));
    EXPECT_TRUE(FrameIsShown(Child(PANE_SKILLS_BTN)));
    EXPECT_FALSE(CtlBtnIsChecked(Child(PANE_SKILLS_BTN)));
    ASSERT_TRUE(FrameIsShown(Child(PANE_PICTURE)));
    const MathRect picture = FrameGetClientRect(Child(PANE_PICTURE));
    EXPECT_FLOAT_EQ(picture.x1 - picture.x0, 128);
    EXPECT_FLOAT_EQ(picture.y1 - picture.y0, 128);
    EXPECT_FALSE(FrameIsShown(Child(PANE_SKILLS)));
    FrameNotify(Child(PANE_SKILLS_BTN), CTL_NOTIFY_CLICKED, 0, nullptr);
    EXPECT_TRUE(FrameIsShown(Child(PANE_SKILLS)));
    CtlBtnSetChecked(Child(PANE_SKILLS_BTN), true);  // as the press left it
    FrameClose(Child(PANE_SKILLS));
    ASSERT_TRUE(Child(PANE_SKILLS));
    EXPECT_FALSE(FrameIsShown(Child(PANE_SKILLS)));
    EXPECT_FALSE(CtlBtnIsChecked(Child(PANE_SKILLS_BTN)));
}

// The catalogue sizes a view by measuring its pane: a pane still next to no
// size measures all it holds, the pack's picture and buttons below the text.
TEST_F(StoreDetailsTest, AMeasureCountsThePacksColumnWhateverThePanesSize) {
    Show(51);
    FrameSetRect(pane, { 0, 0 }, { 600, 4 });
    Run(20);
    const MathVec2 small = FrameMeasure(pane, { 600, 0 });
    FrameSetRect(pane, { 0, 0 }, { 600, 400 });
    Run(20);
    const MathVec2 large = FrameMeasure(pane, { 600, 0 });
    EXPECT_GE(small.y, 128 + 25);
    EXPECT_FLOAT_EQ(small.y, large.y);
}

// Entries 0 to 6 are one product in editions 1 to 6 and 0.
TEST_F(StoreDetailsTest, AnEditionChangeShowsTheSameProductOfTheNewEdition) {
    Show(0);
    GameStateAccount().homeTerritory = 2;  // and the text language 0: edition 2
    const unsigned edition = StoreGetEdition();
    ASSERT_NE(edition, ConstStoreGet(0).edition);
    FrameBroadcastMsg(StoreMsgCartReplaceDone, nullptr, nullptr);
    Run(20);
    const unsigned expected = StoreDetailsEditionEntry(0, edition);
    EXPECT_EQ(ConstStoreGet(expected).edition, edition);
    EXPECT_EQ(StoreEntryGetProductCode(expected), StoreEntryGetProductCode(0));
    EXPECT_EQ(Description().substr(0, 2), Coded(ConstStoreGet(expected).descTextId));
    // An entry already of the edition stays.
    EXPECT_EQ(StoreDetailsEditionEntry(expected, edition), expected);
}

// Counts from the game's skill table: usable skills of the chapter and
// profession, less those with the unlisted flags.
StoreSkillCounts CountSkills (unsigned chapter, unsigned last, bool core) {
    StoreSkillCounts counts = {};
    for (unsigned id = 1; id < SKILLS; ++id) {
        const ConstSkillData & skill = *ConstSkillGetData(id);
        if (!skill.usable || skill.profession > last || (skill.flags & (0x80000 | 0x2000000)))
            continue;
        if (skill.chapter == chapter)
            ++counts.chapter;
        else if (core && skill.chapter == 0)
            ++counts.core;
    }
    return counts;
}

TEST_F(StoreDetailsTest, SkillPacksCountTheirSkills) {
    const FrameId list = FrameCreate(holder, 0, 6, StoreSkillListProc, nullptr, nullptr);
    const struct {
        unsigned entry;
        unsigned chapter;
        unsigned last;
        bool     core;
    } packs[] = { { 28, 2, 8, true }, { 49, 0, 6, false }, { 53, 4, 10, false } };
    for (const auto & p : packs) {
        StoreSkillCounts counts = { 99, 99 };
        FrameSendMsg(list, STORE_SKILLS_MSG_FILL, FrameMsgFromValue(p.entry), &counts);
        const StoreSkillCounts expected = CountSkills(p.chapter, p.last, p.core);
        EXPECT_EQ(counts.core, expected.core) << p.entry;
        EXPECT_EQ(counts.chapter, expected.chapter) << p.entry;
    }
    StoreSkillCounts none = { 99, 99 };
    FrameSendMsg(list, STORE_SKILLS_MSG_FILL, FrameMsgFromValue(30), &none);
    EXPECT_EQ(none.core, 0u);
    EXPECT_EQ(none.chapter, 0u);
}

} // namespace
