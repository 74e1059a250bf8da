// The auto-tournament window over the real mission client: its state and
// texts, the remembered instances, polling, the tournament list and the
// party list.

#include "client/ui/game/tourn/tests/atntest.h"

#include "client/ui/controls/uictldropmenu.h"
#include "client/ui/controls/uictlgroupheader.h"
#include "client/ui/controls/uictldecor.h"
#include "client/ui/game/gmtext.h"
#include "engine/controls/ctlbtn.h"
#include "testing/testlog.h"

namespace {

AtnTournament Tourn (uint32_t period, uint32_t total, uint32_t done) {
    AtnTournament tourn = {};
    tourn.period        = period;
    tourn.progressTotal = total;
    tourn.progressDone  = done;
    return tourn;
}

TEST(AtnTournament, StateByPeriodAndProgress) {
    const struct {
        uint32_t period, total, done;
        int      state;
    } cases[] = {
        { 1, 10, 5, 0 }, { 0, 10, 0, 1 }, { 2, 0, 0, 1 }, { 2, 10, 10, 3 }, { 3, 10, 11, 3 }, { 4, 10, 9, 2 },
    };
    for (const auto & c : cases)
        EXPECT_EQ(c.state, AtnGetTournamentState(Tourn(c.period, c.total, c.done))) << c.period << " " << c.done;
}

// The counter keeps its three-digit padding and every digit above it.
TEST(AtnTournament, CounterFormat) {
    const struct {
        uint32_t        value;
        const wchar_t * text;
    } cases[] = { { 7, L"007" }, { 0, L"000" }, { 1234, L"1234" }, { 0xFFFFFFFF, L"4294967295" } };
    for (const auto & c : cases) {
        wchar_t buffer[11];
        AtnFormatCounter(c.value, buffer);
        EXPECT_EQ(std::wstring(c.text), buffer);
    }
}

class AtnWindowTest : public AtnFixture {};

// Type 0 gives the fixed texts; otherwise the end time's UTC month picks the
// row: 733,620,600 s is 2024-03-31 23:30 UTC, April in zones east of UTC.
TEST_F(AtnWindowTest, PrizeTexts) {
    AtnTournament tourn = {};
    tourn.prizeText     = 777;
    tourn.endTime       = 733620600;
    EXPECT_EQ(std::wstring(TextEncodeParams(777, { { TEXT_PARAM_CODED_FIRST, TextEncode(76871) },
                                            { TEXT_PARAM_CODED_FIRST + 1, TextEncode(76873) },
                                            { TEXT_PARAM_CODED_FIRST + 2, TextEncode(76875) } })),
              std::wstring(AtnFormatPrizeText(tourn)));
    tourn.type = 1;
    const std::wstring q = TextEncodeParams(88057, { { TEXT_PARAM_CODED_FIRST, TextEncode(10666) },
                                                     { TEXT_PARAM_CODED_FIRST + 1, TextEncode(41564) },
                                                     { TEXT_PARAM_CODED_FIRST + 2, TextEncode(39732) } });
    EXPECT_EQ(std::wstring(TextEncodeParams(777, { { TEXT_PARAM_CODED_FIRST, TextEncode(10660) },
                                            { TEXT_PARAM_CODED_FIRST + 1, q.c_str() },
                                            { TEXT_PARAM_CODED_FIRST + 2, TextEncode(10690) } })),
              std::wstring(AtnFormatPrizeText(tourn)));
}

// Ids are the server's: even the last one is remembered by key, and a reset
// forgets every instance.
TEST_F(AtnWindowTest, ContextKeepsInstancesByTournamentId) {
    AtnContextSetInstance(0xFFFFFFFF, 7);
    AtnContextSetInstance(4, 2);
    EXPECT_EQ(7u, AtnContextGetInstance(0xFFFFFFFF));
    EXPECT_EQ(0u, AtnContextGetInstance(0));
    EXPECT_EQ(2u, AtnContextGetInstance(4));
    GmContextReset();
    EXPECT_EQ(0u, AtnContextGetInstance(0xFFFFFFFF));
    EXPECT_EQ(0u, AtnContextGetInstance(4));
}

TEST_F(AtnWindowTest, ShownQueryAndNotifyFollowTheWindow) {
    uint32_t shown = 0;
    FrameBroadcastMsg(UI_MSG_IS_AUTO_TOURN_SHOWN, nullptr, &shown);
    EXPECT_EQ(0u, shown);
    EXPECT_FALSE(AtnStatusPanelIsWindowShown(m_view));
    ASSERT_TRUE(Open());
    FrameBroadcastMsg(UI_MSG_IS_AUTO_TOURN_SHOWN, nullptr, &shown);
    EXPECT_EQ(1u, shown);
    EXPECT_TRUE(AtnStatusPanelIsWindowShown(m_view));
    FrameBroadcastMsg(UI_MSG_TOGGLE_AUTO_TOURN, nullptr, nullptr);
    EXPECT_FALSE(Window());
    EXPECT_FALSE(AtnStatusPanelIsWindowShown(m_view));
    FrameBroadcastMsg(UI_MSG_TOGGLE_AUTO_TOURN, nullptr, nullptr);
    EXPECT_TRUE(Window());
}

// A remembered instance beyond the tournament's count gives way to the
// registered one, else 1; the last one is kept.
TEST_F(AtnWindowTest, InstanceChoice) {
    const struct {
        uint32_t remembered, instances, registered, chosen;
    } cases[] = {
        { 0, 3, 0, 1 }, { 0, 3, 2, 2 }, { 3, 3, 0, 3 }, { 4, 3, 0, 1 }, { 4, 3, 2, 2 }, { 2, 0, 0, 1 },
    };
    for (const auto & c : cases) {
        GmContextReset();
        Tournament({ .id = 6, .instances = c.instances });
        ASSERT_TRUE(Receive({ 373, 6, 0 }));  // no registration left
        if (c.registered)
            Register(6, c.registered);
        if (c.remembered)
            AtnContextSetInstance(6, c.remembered);
        TakeSent();
        ASSERT_TRUE(Select(6));
        EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 6, c.chosen } }), Requests()) << c.remembered;
        EXPECT_EQ(c.chosen, AtnContextGetInstance(6));
        EXPECT_EQ(c.instances != 0, FrameIsShown(PartiesChild(4))) << c.instances;
        EXPECT_EQ(c.instances != 0, FrameIsShown(PartiesChild(5))) << c.instances;
        FrameDestroy(Window());
        Advance(2000);
    }
}

// In registration the instances read 63454 and there is no mode to choose;
// later the registered instance has its own text.
TEST_F(AtnWindowTest, InstanceTextsByState) {
    Tournament({ .id = 2, .instances = 2, .period = 1 });
    Register(2, 2);
    ASSERT_TRUE(Open());
    FrameSubclass(PartiesChild(4), AtnRecordItems, 0);
    uint32_t id = 2;
    FrameSendMsg(Window(), ATN_MSG_SHOW_TOURNAMENT, &id, nullptr);
    auto item = [](unsigned text, uint32_t n) { return std::wstring(TextEncodeParams(text, { { 1, n } })); };
    EXPECT_EQ((std::vector<std::wstring>{ item(63454, 1), item(63454, 2) }), s_atnItems);
    EXPECT_FALSE(FrameIsShown(PartiesChild(5)));
    EXPECT_FALSE(FrameIsShown(PartiesChild(1)));
    Tournament({ .id = 2, .instances = 2, .period = 2, .done = 1 });
    EXPECT_EQ((std::vector<std::wstring>{ item(63059, 1), item(63060, 2) }), s_atnItems);
    EXPECT_TRUE(FrameIsShown(PartiesChild(5)));
}

// The parties page asks every 5 s (the mission client at most every 2 s);
// the list page only keeps its timer.
TEST_F(AtnWindowTest, Polling) {
    Tournament({ .id = 4 });
    ASSERT_TRUE(Open());
    TakeSent();
    Advance(5000);
    FrameTimerPass(5.0f);
    EXPECT_TRUE(Requests().empty());
    EXPECT_GT(FrameTimerGetCount(), 0u);

    ASSERT_TRUE(Select(4));
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 4, 1 } }), Requests());
    Advance(1000);
    FrameTimerPass(5.0f);
    EXPECT_TRUE(Requests().empty());
    Advance(4000);
    FrameTimerPass(5.0f);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 4, 1 } }), Requests());
}

// A vanished tournament closes a window opened on it, and sends one opened
// from the list back to the list; one never known shows the list.
TEST_F(AtnWindowTest, VanishedTournament) {
    CTestLogLines log;
    ASSERT_TRUE(Select(77));
    EXPECT_EQ(1u, log.Count(L"tournament 77 unknown"));
    EXPECT_TRUE(FrameIsShown(ListPage()));
    Tournament({ .id = 4 });
    ASSERT_TRUE(Select(4));
    RemoveTournament(4);
    EXPECT_FALSE(Window());

    Tournament({ .id = 4 });
    ASSERT_TRUE(Open());
    FrameSendMsg(FrameGetChild(ListPage(), 1), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    ASSERT_TRUE(FrameIsShown(Parties()));
    EXPECT_TRUE(FrameIsShown(PartiesChild(1)));
    RemoveTournament(4);
    ASSERT_TRUE(Window());
    EXPECT_TRUE(FrameIsShown(ListPage()));
    EXPECT_FALSE(FrameIsShown(Parties()));
}

// By start time, then id, unsigned; the first line is selected at once, and
// a vanished line hands the selection to a neighbour.
TEST_F(AtnWindowTest, TournamentListOrderAndSelection) {
    Tournament({ .id = 5, .start = 2000 });
    Tournament({ .id = 9, .start = 1000 });
    Tournament({ .id = 3, .start = 1000 });
    Tournament({ .id = 7, .start = 0x90000000 });
    Register(5, 1);
    ASSERT_TRUE(Open());
    auto codes = [this] {
        std::vector<FrameChildCode> result;
        for (FrameId item : Items(TournamentList()))
            result.push_back(FrameGetChildCode(item));
        return result;
    };
    EXPECT_EQ((std::vector<FrameChildCode>{ 3, 9, 5, 7 }), codes());
    EXPECT_EQ(3u, CtlFrameListGetSelection(TournamentList()).code);
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(ListPage(), 1)));
    const FrameId marked = CtlFrameListGetItemFrameId(TournamentList(), 5);
    EXPECT_TRUE(FrameGetChild(marked, 2));
    EXPECT_FALSE(FrameGetChild(CtlFrameListGetItemFrameId(TournamentList(), 9), 2));

    RemoveTournament(3);
    EXPECT_EQ((std::vector<FrameChildCode>{ 9, 5, 7 }), codes());
    EXPECT_EQ(9u, CtlFrameListGetSelection(TournamentList()).code);
    RemoveTournament(7);
    EXPECT_EQ((std::vector<FrameChildCode>{ 9, 5 }), codes());
}

TEST_F(AtnWindowTest, DetailHiddenWhenTallerThanHalfTheList) {
    Tournament({ .id = 5, .prize = 800 });
    ASSERT_TRUE(Open());
    const FrameId list   = FrameGetChild(ListPage(), 3);
    const FrameId detail = FrameGetChild(list, 1);
    FrameSetRect(list, { 0, 0 }, { 400, 1000 });
    FrameRectLayoutPass();
    EXPECT_TRUE(FrameIsShown(detail));
    EXPECT_LT(0.0f, FrameMeasure(detail, { 400, 0 }).y);
    FrameSetRect(list, { 0, 0 }, { 400, FrameMeasure(detail, { 400, 0 }).y * 2 - 1 });
    FrameRectLayoutPass();
    EXPECT_FALSE(FrameIsShown(detail));
}

// Type and period values the window has no text for are logged and their
// lines stay hidden.
TEST_F(AtnWindowTest, DetailDropsUnknownTypeAndPeriod) {
    Tournament({ .id = 5, .period = 6, .type = 2 });
    CTestLogLines typeLog, periodLog;
    ASSERT_TRUE(Open());
    const FrameId detail = FrameGetChild(FrameGetChild(ListPage(), 3), 1);
    EXPECT_LE(1u, typeLog.Count(L"No valid case for switch variable 'tourn.type'"));
    EXPECT_LE(1u, periodLog.Count(L"No valid case for switch variable 'tourn.period'"));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(detail, 4)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(detail, 5)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(detail, 1)));
}

class AtnPartyListTest : public AtnFixture {
protected:
    // Pairs, unless a test picks the plain list.
    void SetUp () override {
        AtnFixture::SetUp();
        PrefSetValue(ATN_PREF_PARTY_SORT, 0);
    }
    // The lines of each category, by category code.
    std::vector<std::pair<FrameChildCode, std::vector<FrameId>>> Lines () const {
        std::vector<std::pair<FrameChildCode, std::vector<FrameId>>> result;
        for (FrameId category : Items(Categories()))
            result.push_back({ FrameGetChildCode(category), Items(FrameGetChild(category, 1)) });
        return result;
    }
    static std::wstring Name (const wchar_t name[]) {
        TArray<wchar_t> literal;
        return TextEncodeParams(8, { { 7, GmTextPlayerLiteral(&literal, name) } });
    }
    static std::wstring Listed (const wchar_t name[]) {
        return TextEncodeParams(64873, { { TEXT_PARAM_CODED_FIRST, Name(name).c_str() } });
    }
    // The line's pair slot as its insets show it: 0 first of a pair, 1
    // second, 4 alone.
    static int Slot (FrameId line) {
        const MathRect insets = FrameGetInsets(line);
        return insets.y0 == 4 ? 0 : insets.y1 == 4 ? 1 : 4;
    }
    FrameId Header () const { return CtlViewGetHeader(FrameGetChild(PartiesChild(6), 0)); }
};

TEST_F(AtnPartyListTest, RegistrationListsNamesOnly) {
    Tournament({ .id = 3, .period = 1 });
    Parties(3, 1, { { L"Alpha", 1 }, { L"Beta", 0 } });
    ASSERT_TRUE(Select(3));
    const auto lines = Lines();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(0, lines[0].first);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(Items(Categories())[0], 0)));
    ASSERT_EQ(2u, lines[0].second.size());
    EXPECT_EQ(Name(L"Alpha"), Coded(FrameGetChild(lines[0].second[0], 0)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(lines[0].second[0], 1)));
    EXPECT_FALSE(FrameIsShown(Header()));
}

// Under way: the active parties in pairs, then everyone plainly in grey.
// Category 1 shows counters B, category 2 counters A ("%03u" of 15 and 1234).
TEST_F(AtnPartyListTest, UnderWayListsActiveThenAll) {
    Tournament({ .id = 3, .period = 2, .done = 3 });
    Parties(3, 1, { { L"Alpha", 1 }, { L"Beta", 0 }, { L"Gamma", 0xFFFF, 1, 0 } });
    ASSERT_TRUE(Select(3));
    const auto lines = Lines();
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(1, lines[0].first);
    EXPECT_EQ(2, lines[1].first);
    ASSERT_EQ(2u, lines[0].second.size());
    ASSERT_EQ(3u, lines[1].second.size());
    EXPECT_EQ((std::vector<int>{ 0, 1 }), (std::vector<int>{ Slot(lines[0].second[0]), Slot(lines[0].second[1]) }));
    EXPECT_EQ(Listed(L"Gamma"), Coded(FrameGetChild(lines[1].second[2], 0)));
    EXPECT_EQ(ATN_COLOR_NORMAL, Color(FrameGetChild(lines[0].second[0], 0)));
    EXPECT_EQ(ATN_COLOR_GREY, Color(FrameGetChild(lines[1].second[0], 0)));
    EXPECT_EQ(ATN_COLOR_GREY, Color(FrameGetChild(lines[1].second[0], 3)));
    EXPECT_TRUE(FrameIsShown(Header()));
    const std::wstring second1 = TextEncodeParams(59855, { { 1, 16 }, { 7, L"015" } });
    const std::wstring second2 = TextEncodeParams(59855, { { 1, 6 }, { 7, L"1234" } });
    EXPECT_EQ(second1, Coded(FrameGetChild(lines[0].second[0], 3)));
    EXPECT_EQ(second2, Coded(FrameGetChild(lines[1].second[0], 3)));
    EXPECT_EQ(std::wstring(TextEncodeParams(59857, { { 1, 4 + 1 }, { 2, 2 }, { 3, 3 } })),
              Coded(FrameGetChild(lines[1].second[0], 2)));
}

// The column header's background is the plain decor over its whole rect.
TEST_F(AtnPartyListTest, HeaderStandsOnThePlainDecor) {
    const FrameId header = FrameCreate(m_root, 0, 1, AtnPartyListHeaderProc, nullptr, nullptr);
    FrameSetRect(header, { 0, 0 }, { 400, 24 });
    FrameRectLayoutPass();
    const FrameId decor = FrameGetChild(header, 0);
    EXPECT_TRUE(FrameHasClass(decor, UiCtlDecorProc));
    const MathRect rect = FrameGetWindowRect(decor);
    EXPECT_EQ(400, rect.x1 - rect.x0);
    EXPECT_EQ(24, rect.y1 - rect.y0);
    FrameDestroy(header);
}

// Mutual opponents pair up, the pairs alternating their shading; two
// opponents both of status 5 and broken links come alone after the pairs.
TEST_F(AtnPartyListTest, PairsThenSingles) {
    Tournament({ .id = 3, .period = 2, .total = 10, .done = 10 });
    Parties(3, 1, { { L"A", 1, 5 }, { L"B", 0, 5 }, { L"C", 3 }, { L"D", 2 }, { L"E", 9 }, { L"F", 6 }, { L"G", 5 },
                    { L"H", 2 } });
    ASSERT_TRUE(Select(3));
    const auto lines = Lines();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(2, lines[0].first);
    std::vector<std::wstring> names;
    std::vector<int>          slots;
    for (FrameId line : lines[0].second) {
        names.push_back(Coded(FrameGetChild(line, 0)));
        slots.push_back(Slot(line));
    }
    EXPECT_EQ((std::vector<std::wstring>{ Listed(L"C"), Listed(L"D"), Listed(L"F"), Listed(L"G"), Listed(L"A"),
                                          Listed(L"B"), Listed(L"E"), Listed(L"H") }),
              names);
    EXPECT_EQ((std::vector<int>{ 0, 1, 0, 1, 4, 4, 4, 4 }), slots);
}

// A collapsed category stays collapsed through a refresh; mode 1 lists
// plainly and is kept in value preference 0.
TEST_F(AtnPartyListTest, CollapseAndModeSurviveRefresh) {
    Tournament({ .id = 3, .period = 2, .total = 10, .done = 10 });
    Parties(3, 1, { { L"A", 1 }, { L"B", 0 } });
    ASSERT_TRUE(Select(3));
    FrameId category = Items(Categories())[0];
    FrameNotify(FrameGetChild(category, 0), FRAME_NOTIFY_EX, 0, nullptr);
    EXPECT_EQ(1u, PrefGetFlag(1));
    Parties(3, 1, { { L"A", 1 }, { L"B", 0 } });
    category = Items(Categories())[0];
    EXPECT_FALSE(FrameIsShown(FrameGetChild(category, 1)));

    FrameNotify(PartiesChild(5), UI_DROPMENU_NOTIFY_CHOSEN, 1, nullptr);
    EXPECT_EQ(1u, PrefGetValue(0));
    const auto lines = Lines();
    ASSERT_EQ(1u, lines.size());
    ASSERT_EQ(2u, lines[0].second.size());
    EXPECT_EQ(4, Slot(lines[0].second[0]));
}

} // namespace
