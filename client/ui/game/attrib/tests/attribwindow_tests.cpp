// The attributes window and its panes over the real game state.

#include "client/ui/game/attrib/tests/attribtest.h"

#include "client/char/charcli.h"
#include "client/char/charquest.h"
#include "client/char/chcli_local.h"
#include "client/char/chclirecv.h"
#include "client/const/constchar.h"
#include "client/const/constmission.h"
#include "client/ui/game/gmfloat.h"
#include "engine/controls/ctlpage.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frinputlocal.h"
#include "engine/frame/frlocal.h"

#include <array>

namespace {

constexpr unsigned ROW_ATTRIBUTES = 8;

class AttribWindow : public AttribFixture {
protected:
    FrameId Open () {
        const FrameId window = GmFloatingDialogOpen(m_view, ROW_ATTRIBUTES);
        FrameRectLayoutPass();
        return window;
    }
    void Close () { GmFloatingDialogClose(m_view, ROW_ATTRIBUTES); }
    static FrameId Pages (FrameId window) { return FrameGetChild(window, ATTRIB_WINDOW_CHILD_PAGES); }
    static int32_t Current (FrameId window) {
        int32_t page = -1;
        FrameSendMsg(Pages(window), CTL_PAGE_MSG_GET_CURRENT, nullptr, &page);
        return page;
    }
    static FrameId PageList (FrameId window, FrameChildCode page) {
        const FrameId frame = CtlPageGetPageFrame(Pages(window), page);
        return CtlViewGetPage(FrameGetChild(frame, 0));
    }
    // The own character's stats, all others 0.
    void Stats (std::initializer_list<std::pair<unsigned, uint32_t>> values) {
        std::array<uint32_t, CHAR_STATS> stats = {};
        for (const auto & [stat, value] : values)
            stats[stat] = value;
        ASSERT_EQ(1, CharCliRecv232(stats[0], stats[1], stats[2], stats[3], stats[4], stats[5], stats[6], stats[7],
                                    stats[8], stats[9], stats[10], stats[11], stats[12], stats[13], stats[14]));
    }
    void PlaceInWorld (uint32_t world, bool inWorld) {
        for (unsigned mission = 0; mission < MISSIONS; ++mission)
            if ((ConstMissionGetClientData(mission).worldMapGroup == world) == inWorld) {
                MissionCliGetContext()->missionId = mission;
                return;
            }
        FAIL() << "no map";
    }
};

// The page shown last is shown again; the first opening shows the factions.
TEST_F(AttribWindow, ReopensOnThePageShownLast) {
    FrameId window = Open();
    ASSERT_NE(0u, window);
    EXPECT_EQ(ATTRIB_PAGE_FACTIONS, Current(window));
    FrameSendMsg(Pages(window), CTL_PAGE_MSG_SELECT, FrameMsgFromValue(ATTRIB_PAGE_TITLES), nullptr);
    Close();
    window = Open();
    EXPECT_EQ(ATTRIB_PAGE_TITLES, Current(window));
    FrameSendMsg(Pages(window), CTL_PAGE_MSG_SELECT, FrameMsgFromValue(ATTRIB_PAGE_FACTIONS), nullptr);
    Close();
}

TEST_F(AttribWindow, TheProfessionsLineNamesOneOrBoth) {
    ASSERT_TRUE(Receive({ 165, OWN_AGENT, PRIMARY, 3 }));
    const FrameId window = Open();
    const FrameId line   = FrameGetChild(window, ATTRIB_WINDOW_CHILD_PROFESSIONS);
    const std::wstring primary = TextEncode(ConstCharGetProfessionTextId(PRIMARY));
    const std::wstring both    = TextEncodeParams(767, { { TEXT_PARAM_CODED_FIRST, primary.c_str() },
                                                         { TEXT_PARAM_CODED_FIRST + 1,
                                                           TextEncode(ConstCharGetProfessionTextId(3)) } });
    EXPECT_EQ(both, Coded(line));
    ASSERT_TRUE(Receive({ 165, OWN_AGENT, PRIMARY, 0 }));
    EXPECT_EQ(primary, Coded(line));
    Close();
}

// Outside world 2 the other factions show once any of them was earned;
// faction 2 leads, the last row has no divider.
TEST_F(AttribWindow, FactionRowsShowByWorldAndEarnedPoints) {
    struct Case {
        bool                        inWorld;
        unsigned                    earnedStat;
        std::vector<FrameChildCode> shown;
    };
    const Case cases[] = {
        { false, 0, { 2 } },
        { false, 2, { 2, 0, 1, 3 } },
        { false, 6, { 2, 0, 1, 3 } },
        { true, 0, { 2, 0, 1, 3 } },
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(&c - cases);
        PlaceInWorld(2, c.inWorld);
        if (c.earnedStat)
            Stats({ { c.earnedStat, 5 } });
        else
            Stats({});
        const FrameId window = Open();
        const FrameId list   = PageList(window, ATTRIB_PAGE_FACTIONS);
        EXPECT_EQ(c.shown, Codes(list, true));
        for (size_t i = 0; i < c.shown.size(); ++i) {
            const FrameId row = CtlFrameListGetItemFrameId(list, c.shown[i]);
            EXPECT_EQ(i + 1 < c.shown.size(), FrameGetChild(row, 0) != 0) << "divider of row " << c.shown[i];
        }
        Close();
    }
}

TEST_F(AttribWindow, TheExperienceBarShowsTheCurrentStep) {
    uint32_t start = 0, term = 0;
    CharCliExperienceGetSkillRange(5000, &start, &term);
    ASSERT_LT(start, 5000u);
    Stats({ { 0, 5000 }, { 9, 3 } });
    const FrameId window = Open();
    const FrameId bar    = FrameGetChild(FrameGetChild(window, ATTRIB_WINDOW_CHILD_STATS), 0);
    EXPECT_EQ(term - start, Query(bar, CTL_PROGRESS_MSG_GET_MAX));
    EXPECT_EQ(5000 - start, Query(bar, CTL_PROGRESS_MSG_GET_CURRENT));
    Record(bar);
    Stats({ { 0, 5200 }, { 9, 3 } });
    EXPECT_EQ(Number(776, 5200), Text(bar));
    EXPECT_EQ(5200 - start, Query(bar, CTL_PROGRESS_MSG_GET_CURRENT));
    Close();
}

// The tip counts down to the next step, in its low-level wording up to level
// 19.
TEST_F(AttribWindow, TheExperienceTipCountsDownToTheNextStep) {
    uint32_t start = 0, term = 0;
    CharCliExperienceGetSkillRange(5000, &start, &term);
    const FrameId window = Open();
    const FrameId bar    = FrameGetChild(FrameGetChild(window, ATTRIB_WINDOW_CHILD_STATS), 0);
    for (const auto & [level, textId] : { std::pair{ 19u, 774u }, std::pair{ 20u, 775u } }) {
        Stats({ { 0, 5000 }, { 9, level } });
        FrameTipActivate(FrameLookup(bar));
        const FrameId tip = FrameGetTooltipFrame();
        ASSERT_TRUE(tip) << level;
        TArray<wchar_t> text;
        CtlTextMlGetText(FrameGetChild(tip, 0), &text);
        EXPECT_EQ(Number(textId, term - 5000), std::wstring(text.Ptr())) << level;
        FrameTipActivate(nullptr);
    }
    Close();
}

// The account's name line waits for the record and hides while the name
// is empty.
TEST_F(AttribWindow, TheAccountLineFollowsTheRecord) {
    const FrameId window  = Open();
    const FrameId account = CtlViewGetPage(CtlPageGetPageFrame(Pages(window), ATTRIB_PAGE_ACCOUNT));
    ASSERT_NE(0u, account);
    const FrameId line = FrameGetChild(account, 1);
    EXPECT_FALSE(FrameIsShown(line));
    ASSERT_EQ(1, CharCliRecv48(L"Ayla", 1, 2, 3, 4, 5, 6));
    EXPECT_TRUE(FrameIsShown(line));
    ASSERT_EQ(1, CharCliRecv49(L""));
    EXPECT_FALSE(FrameIsShown(line));
    Close();
    // Opened after the record arrived, the line shows at once.
    ASSERT_EQ(1, CharCliRecv49(L"Bren"));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(CtlViewGetPage(CtlPageGetPageFrame(Pages(Open()), ATTRIB_PAGE_ACCOUNT)), 1)));
    Close();
}

class AttribTitles : public AttribWindow {
protected:
    void SetUp () override {
        AttribWindow::SetUp();
        m_rankName = TextEncode(700);
        for (unsigned rank = 1; rank <= 4; ++rank)
            ASSERT_EQ(1, CharCliRecv242(rank, 0, rank == 1 ? 0 : rank, m_rankName.c_str()));
        m_name = TextEncode(701);
        m_desc = TextEncode(702);
    }
    // {flags, value, tier, tierStart, nextTier, nextValue, displayTier}
    void Title (unsigned index, std::array<uint32_t, 7> words) {
        const uint32_t record[8] = { words[0], words[1], words[2], words[3], words[4], words[5], words[6], 0 };
        ASSERT_EQ(1, CharCliRecv245(index, record, m_name.c_str(), m_desc.c_str()));
    }
    static FrameId Box (FrameId list, unsigned title) {
        return FrameGetChild(CtlFrameListGetItemFrameId(list, (FrameChildCode) title), 0);
    }
    std::wstring m_rankName;
    std::wstring m_name;
    std::wstring m_desc;
};

// Unfinished before finished; then no rank, tenths, whole; then lower rank;
// then less progress. A tier whose range is empty counts as done.
TEST_F(AttribTitles, RowsSortByStateGroupRankAndProgress) {
    constexpr uint32_t LAST = 0xFFFFFFFF;
    Title(1, { 0, 50, 2, 0, 3, LAST, 0 });        // finished
    Title(2, { 0, 10, 3, 0, 4, 100, 0 });         // rank 3, whole
    Title(3, { 1, 10, 3, 0, 4, 100, 0 });         // rank 3, tenths
    Title(4, { 0, 10, 1, 0, 2, 100, 0 });         // no rank
    Title(5, { 0, 80, 2, 0, 3, 100, 0 });         // rank 2, 80 %
    Title(6, { 0, 30, 2, 0, 3, 100, 0 });         // rank 2, 30 %
    Title(7, { 0, 40, 2, 40, 3, 40, 0 });         // rank 2, empty range: done
    const FrameId window = Open();
    EXPECT_EQ((std::vector<FrameChildCode>{ 4, 3, 6, 5, 7, 2, 1 }), Codes(PageList(window, ATTRIB_PAGE_TITLES)));
    // More points move a row.
    ASSERT_EQ(1, CharCliRecv244(6, 90));
    EXPECT_EQ((std::vector<FrameChildCode>{ 4, 3, 5, 6, 7, 2, 1 }), Codes(PageList(window, ATTRIB_PAGE_TITLES)));
    Close();
}

TEST_F(AttribTitles, TenthsShowAsDecimalsOnACappedBar) {
    Title(1, { 1, 1234, 2, 0, 3, 5000, 0 });
    const FrameId window = Open();
    const FrameId row    = CtlFrameListGetItemFrameId(PageList(window, ATTRIB_PAGE_TITLES), 1);
    const FrameId bar    = FrameGetChild(row, 2);
    EXPECT_EQ(1000u, Query(bar, CTL_PROGRESS_MSG_GET_MAX));
    EXPECT_EQ(1000u, Query(bar, CTL_PROGRESS_MSG_GET_CURRENT));
    Record(bar);
    ASSERT_EQ(1, CharCliRecv244(1, 567));
    const std::wstring value = TextEncodeParams(33145, { { 1, 56 }, { 2, 7 } });
    EXPECT_EQ(std::wstring(TextEncodeFromCoded(m_name.c_str(), { { TEXT_PARAM_CODED_FIRST, value.c_str() } })),
              Text(bar));
    EXPECT_EQ(567u, Query(bar, CTL_PROGRESS_MSG_GET_CURRENT));
    Close();
}

TEST_F(AttribTitles, TheBoxChoosesTheDisplayedTitleFromItsTier) {
    Title(1, { 0, 10, 2, 0, 3, 100, 2 });
    Title(2, { 0, 10, 2, 0, 3, 100, 3 });  // shown from tier 3 only
    CharCliPlayerGrow(CharCliContextGet(), OWN_PLAYER, "bench")->titleRank = 2;
    const FrameId window = Open();
    const FrameId list   = PageList(window, ATTRIB_PAGE_TITLES);
    EXPECT_TRUE(CtlBtnIsChecked(Box(list, 1)));
    EXPECT_TRUE(FrameIsShown(Box(list, 1)));
    EXPECT_FALSE(FrameIsShown(Box(list, 2)));
    TakeSent();
    FrameSendMsg(Box(list, 1), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 87 } }), Sent(0));
    FrameSendMsg(Box(list, 1), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 86, 1 } }), Sent(1));
    Close();
}

} // namespace
