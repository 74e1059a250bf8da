// The feat board over the real mission client: opening and polling, the
// rows' medals, ranks, text styles, the page cache, and the tooltip's names.

#include "client/ui/game/feat/feat_local.h"

#include "client/char/chcliui.h"
#include "client/ui/game/gmfloat.h"
#include "client/ui/game/tests/state/gmwindowtest.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlimage.h"
#include "engine/controls/ctlpage.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frdrive.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frlocal.h"

#include <string>
#include <vector>

namespace {

TEST(FeatDetailNames, FlowInLinesWithoutALeadingBullet) {
    const MathVec2 sizes[8] = { { 60, 10 }, { 60, 10 }, { 60, 12 }, { 60, 10 },
                                { 60, 10 }, { 60, 10 }, { 60, 10 }, { 60, 10 } };
    FeatNamePlace  places[8];
    float          height = 0;
    // 60, then 11 + 60 twice: 202 of 224; the fourth starts a line.
    EXPECT_EQ(3u, FeatFlowNames(sizes, 8, { 0, 0, 224, 100 }, places, &height));
    EXPECT_FLOAT_EQ(12 + 10 + 10, height);
    for (unsigned k = 0; k < 8; ++k)
        EXPECT_EQ(k % 3 != 0, places[k].bulletShown) << k;
    EXPECT_FLOAT_EQ(71, places[1].pos.x);
    EXPECT_FLOAT_EQ(62, places[1].bulletPos.x);
    EXPECT_FLOAT_EQ(0, places[3].pos.x);
    EXPECT_FLOAT_EQ(100 - 12 - 10, places[3].pos.y);
    EXPECT_EQ(1u, FeatFlowNames(sizes, 1, { 0, 0, 224, 100 }, places, &height));
    EXPECT_FALSE(places[0].bulletShown);
    EXPECT_FLOAT_EQ(10, height);
}

class FeatBoardTest : public GmWindowFixture {
protected:
    static constexpr unsigned ROW = 12;
    static constexpr uint32_t BOARD = 1;

    void TearDown () override {
        GmFloatingDialogClose(m_view, ROW);
        GmWindowFixture::TearDown();
    }
    FrameId Board () { return GmFloatingDialogFind(m_view, ROW); }
    void Open (uint32_t board) { ASSERT_TRUE(Receive({ 130, OWN_AGENT, 2, board })); }
    // Entries 0 .. count - 1 of a page, each with its members, then the end.
    void List (uint32_t page, unsigned count, unsigned members = 0) {
        std::vector<std::wstring> names;
        for (unsigned k = 0; k < members; ++k)
            names.push_back(L"member " + std::to_wstring(k));
        for (uint32_t rank = 0; rank < count; ++rank) {
            const std::wstring name = TextEncode(61000 + rank);
            std::vector<uintptr_t> words = { 401, BOARD, members ? 1u : 0u, page, rank, 100 - rank,
                                             (uintptr_t) name.c_str(), members };
            for (const std::wstring & member : names)
                words.push_back((uintptr_t) member.c_str());
            ASSERT_TRUE(Receive(words));
        }
        ASSERT_TRUE(Receive({ 402, BOARD, page }));
    }
    FrameId Pages () { return FrameGetChild(Board(), 1); }
    FrameId Row (uint32_t page, uint32_t rank) {
        const FrameId category = CtlViewGetPage(CtlPageGetPageFrame(Pages(), page));
        return CtlFrameListGetItemFrameId(FrameGetChild(category, 1), rank);
    }
    std::vector<std::vector<uint32_t>> Requests () {
        std::vector<std::vector<uint32_t>> requests;
        for (const GameStateSent & sent : TakeSent())
            if (sent.id == 139)
                requests.push_back({ sent.Word(1), sent.Word(2) });
        return requests;
    }
    static std::wstring Coded (FrameId text) {
        TArray<wchar_t> coded;
        CtlTextGetCodedText(text, &coded);
        return coded.Ptr();
    }
};

TEST_F(FeatBoardTest, OpensOnTheServersWordAndAsksForTheFirstPage) {
    Open(13);
    EXPECT_FALSE(Board());
    EXPECT_TRUE(Requests().empty());
    Open(BOARD);
    ASSERT_TRUE(Board());
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { BOARD, 0 } }), Requests());
    // Open again: the board hears it once.
    Open(BOARD);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { BOARD, 0 } }), Requests());
}

TEST_F(FeatBoardTest, TopThreeShowMedalsTheRestTheirRank) {
    Open(BOARD);
    List(0, 5);
    const int styles[] = { 8, 7, 7, 0, 0 };
    for (uint32_t rank = 0; rank < 5; ++rank) {
        const FrameId row = Row(0, rank);
        ASSERT_TRUE(row) << rank;
        const FrameId medal = FrameGetChild(row, 3);
        EXPECT_EQ(rank < 3, medal != 0) << rank;
        EXPECT_EQ(rank >= 3, FrameGetChild(row, 0) != 0) << rank;
        if (medal)
            EXPECT_EQ(rank, CtlImageListGetIndex(medal));
        EXPECT_EQ(styles[rank], FrameLookup(FrameGetChild(row, 1))->text.m_style) << rank;
        EXPECT_EQ(std::wstring(TextEncodeParams(4, { { TEXT_PARAM_NUMBER_FIRST, 100 - rank } })),
                  Coded(FrameGetChild(row, 1)));
        EXPECT_FALSE(FrameHasTooltip(row));
    }
    EXPECT_EQ(std::wstring(TextEncodeParams(27505, { { TEXT_PARAM_NUMBER_FIRST, 4 } })),
              Coded(FrameGetChild(Row(0, 3), 0)));
    // A list for another board leaves the rows.
    const FrameId first = Row(0, 0);
    FrameBroadcastMsg(UI_MSG_FEAT_PROGRESS, std::vector<uint32_t>{ 2, 0 }.data(), nullptr);
    EXPECT_EQ(first, Row(0, 0));
}

TEST_F(FeatBoardTest, PagesWithinAMinuteComeFromTheCacheTheTimerAsksAgain) {
    Open(BOARD);
    List(0, 2);
    List(1, 1);
    Requests();
    FrameNotify(Pages(), CTL_PAGE_NOTIFY_SELECTED, 1, nullptr);
    FrameSendMsg(Pages(), CTL_PAGE_MSG_SELECT, FrameMsgFromValue(1), nullptr);
    FrameNotify(Pages(), CTL_PAGE_NOTIFY_SELECTED, 1, nullptr);
    EXPECT_TRUE(Requests().empty());
    EXPECT_TRUE(Row(1, 0));
    ClockAdvance(61000);
    FrameTimerPass(30);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { BOARD, 1 } }), Requests());
}

TEST_F(FeatBoardTest, TooltipNamesTheMembersBetweenBullets) {
    Open(BOARD);
    List(0, 1, 1);
    const FeatDetailKey one = { BOARD, 0, 0 };
    FrameId             tip = FrameCreate(m_root, 0, 0, FeatDetailProc, (void *) &one, nullptr);
    EXPECT_TRUE(FrameGetChild(tip, 3));
    EXPECT_FALSE(FrameGetChild(tip, 4));
    EXPECT_FALSE(FrameGetChild(tip, 11));
    EXPECT_TRUE(FrameGetChild(tip, 0));
    FrameDestroy(tip);
    List(0, 1, 8);
    tip = FrameCreate(m_root, 0, 0, FeatDetailProc, (void *) &one, nullptr);
    for (FrameChildCode code = 3; code <= 10; ++code)
        EXPECT_TRUE(FrameGetChild(tip, code)) << code;
    for (FrameChildCode code = 11; code <= 17; ++code)
        EXPECT_TRUE(FrameGetChild(tip, code)) << code;
    EXPECT_FALSE(FrameGetChild(tip, 18));
    EXPECT_TRUE(FrameHasTooltip(Row(0, 0)));
    FrameDestroy(tip);
}

} // namespace
