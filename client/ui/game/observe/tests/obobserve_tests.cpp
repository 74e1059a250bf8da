// The observer windows over the real game state: categories, the shuffle
// bag, the selection window with its automatic observer, the game list's
// order and card, and the observer bar.

#include "client/const/constmission.h"
#include "client/const/consttime.h"
#include "client/ui/game/gmapi.h"
#include "client/ui/game/gmfloat.h"
#include "client/ui/game/observe/oblocal.h"
#include "client/ui/game/observe/observe.h"
#include "client/ui/game/tests/state/gmwindowtest.h"
#include "client/ui/uitabard_local.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frdrive.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frlocal.h"
#include "engine/controls/ctltextml.h"

#include <string>
#include <vector>

namespace {

constexpr unsigned ROW_OBSERVE = 26;

struct TestGame {
    uint32_t key;
    uint32_t minutes  = 5;
    uint32_t type     = 1;
    uint32_t subtype  = 0;
    uint32_t teamMode = 2;
};

class ObserveTest : public GmWindowFixture {
protected:
    void SetUp () override {
        GmWindowFixture::SetUp();
        ObShuffleBagClear();
        for (unsigned flag = 24; flag <= 35; ++flag)
            PrefSetFlag(flag, 0);
    }
    void TearDown () override {
        ObShuffleBagClear();
        GmWindowFixture::TearDown();
    }

    // The server's table: team 1 "Red" with colour 3 and a cape, team 2
    // "Blue" with neither; names as coded texts.
    void Table (const std::vector<TestGame> & games) {
        m_red  = TextEncodeParams(8, { { TEXT_PARAM_LITERAL_FIRST, L"Red" } });
        m_blue = TextEncodeParams(8, { { TEXT_PARAM_LITERAL_FIRST, L"Blue" } });
        for (const TestGame & game : games) {
            std::vector<uintptr_t> words = { 412, game.key, 1, game.minutes, game.type, game.subtype, 0, game.teamMode };
            for (unsigned team = 0; team < game.teamMode && team < 2; ++team) {
                const std::vector<uintptr_t> fields = { team ? 0u : 2u, team ? 0u : 3u, 1, 2, 3, 4, 5, 6, 7,
                                                        (uintptr_t) (team ? m_blue.c_str() : m_red.c_str()) };
                words.insert(words.end(), fields.begin(), fields.end());
            }
            ASSERT_TRUE(Receive(words));
        }
        ASSERT_TRUE(Receive({ 413 }));
    }
    FrameId Open () {
        m_window = GmFloatingDialogOpen(m_view, ROW_OBSERVE);
        EXPECT_TRUE(m_window);
        return m_window;
    }
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_window, code); }
    FrameId Categories () const { return CtlViewGetPage(FrameGetChild(Child(1), 0)); }
    FrameId Category (unsigned category) const { return CtlFrameListGetItemFrameId(Categories(), (FrameChildCode) category); }
    FrameId Games (unsigned category) const { return FrameGetChild(Category(category), 1); }
    FrameId Entry (unsigned category, uint32_t key) const {
        return CtlFrameListGetItemFrameId(Games(category), (FrameChildCode) key);
    }
    std::vector<uint32_t> Order (unsigned category) const {
        std::vector<uint32_t> keys;
        FrameChildCode        code = 0;
        for (FrameId line = CtlFrameListGetRelatedItem(Games(category), CTL_FRAMELIST_REL_FIRST, 0, nullptr, &code); line;
             line = CtlFrameListGetRelatedItem(Games(category), CTL_FRAMELIST_REL_NEXT, code, nullptr, &code))
            keys.push_back((uint32_t) code);
        return keys;
    }
    bool WatchEnabled () const { return FrameIsEnabled(Child(4)); }
    std::vector<uint32_t> Watched () {
        std::vector<uint32_t> keys;
        for (const GameStateSent & sent : TakeSent())
            if (sent.id == 140)
                keys.push_back(sent.Word(1));
        return keys;
    }
    // A double click: a first press that selects, a second that watches.
    static void DoubleClick (FrameId entry) {
        for (uint32_t second : { 0u, 1u }) {
            FrameMouseMsg mouse = { 0, second, 0, 0, 1, 1, 0 };
            FrameMsgSend(FrameLookup(entry), FRAME_MSG_MOUSE_DOWN, &mouse, nullptr);
        }
    }
    static void SetExpanded (FrameId category, bool expanded) {
        FrameNotify(FrameGetChild(category, 0), FRAME_NOTIFY_EX, expanded, nullptr);
    }
    static void Ticks (float seconds) {
        for (float passed = 0; passed < seconds; passed += 0.5f) {
            FrameMsgUpdate tick = { 0.5f, 0.5f, nullptr };
            FrameBroadcastSystemMsg(FRAME_MSG_TICK, &tick, nullptr);
        }
    }
    static std::wstring Coded (FrameId text) {
        TArray<wchar_t> coded;
        CtlTextGetCodedText(text, &coded);
        return coded.Count() ? coded.Ptr() : L"";
    }
    static void Fill (TArray<uint32_t> * array, std::initializer_list<uint32_t> keys) {
        array->SetCount(0);
        for (uint32_t key : keys)
            array->Add(key);
    }

    FrameId      m_window = 0;
    std::wstring m_red, m_blue;
};

TEST_F(ObserveTest, CategoriesFollowTypeAndSubtype) {
    const struct { uint32_t type, subtype; unsigned category; } cases[] = {
        { 0, 1, 0 }, { 0, 24, 0 }, { 0, 0, 10 }, { 0, 25, 12 }, { 0, 200, 12 },
        { 1, 0, 7 }, { 2, 0, 3 }, { 3, 0, 4 }, { 4, 0, 5 }, { 5, 0, 8 }, { 6, 0, 9 }, { 7, 0, 6 }, { 8, 0, 2 },
        { 9, 0, 1 }, { 10, 0, 13 }, { 255, 0, 13 },
    };
    for (const auto & c : cases)
        EXPECT_EQ(c.category, ObGameCategory(c.type, c.subtype)) << c.type << "/" << c.subtype;
    unsigned flag = 0;
    for (unsigned category = 0; category <= 8; ++category) {
        ASSERT_TRUE(ObCategoryPrefFlag(category, &flag));
        EXPECT_EQ(27 + category, flag);
    }
    for (unsigned category : { 9u, 10u, 12u, 13u })
        EXPECT_FALSE(ObCategoryPrefFlag(category, &flag)) << category;
    // Category 13 has no name in the table: the missing text.
    ObGame game = {};
    game.type   = 12;
    EXPECT_EQ(std::wstring(TextEncode(3)), ObGameCategoryName(13, game));
}

// A category answers its decoded name: the list orders equal numbers by it.
TEST_F(ObserveTest, ACategoryAnswersItsDecodedName) {
    UseStrings("observe_strings.dat", { { 8, L"%str1%" } });
    const std::wstring     name     = TextEncodeParams(8, { { TEXT_PARAM_LITERAL_FIRST, L"Beta" } });
    const ObCategoryCreate create   = { 3, name.c_str() };
    const FrameId          category = FrameCreate(m_root, 0, 0, ObGameCategoryProc, (void *) &create, nullptr);
    EXPECT_TRUE(Pump([&] {
        TArray<wchar_t> decoded;
        FrameSendMsg(category, OB_CATEGORY_MSG_NAME, &decoded, nullptr);
        return decoded.Count() && std::wstring(decoded.Ptr()) == L"Beta";
    }));
    FrameDestroy(category);
}

TEST_F(ObserveTest, EntryIcons) {
    // Missions 1 and 2 of the local rules: checked against their own records.
    const struct { uint32_t subtype, mission; bool has; unsigned icon; } cases[] = {
        { 1, 0, true, 22 }, { 2, 0, true, 23 }, { 3, 0, true, 24 }, { 4, 0, true, 4 }, { 12, 0, true, 12 },
        { 13, 0, true, 29 }, { 14, 0, true, 28 }, { 0, MISSIONS, false, 0 }, { 0, 0xFFFF, false, 0 },
    };
    for (const auto & c : cases) {
        ObGame game    = {};
        game.subtype   = c.subtype;
        game.missionId = c.mission;
        unsigned icon  = 99;
        EXPECT_EQ(c.has, ObGameIcon(game, &icon)) << c.subtype;
        if (c.has)
            EXPECT_EQ(c.icon, icon) << c.subtype;
    }
    // By the mission's rules: type 3, mission 75, observer classes.
    for (unsigned mission = 0; mission < MISSIONS; ++mission) {
        const ConstMissionClientData & data = ConstMissionGetClientData(mission);
        ObGame game    = {};
        game.subtype   = 30;
        game.missionId = mission;
        unsigned icon  = 99;
        const bool has = ObGameIcon(game, &icon);
        if (data.mapType == 3)
            EXPECT_EQ(0u, icon) << mission;
        else if (data.mapType == 16)
            EXPECT_EQ(30u, icon) << mission;
        else if (mission == 75)
            EXPECT_EQ(3u, icon);
        else if (data.observerValue == 0)
            EXPECT_FALSE(has) << mission;
        else
            EXPECT_EQ(data.observerValue <= 6 ? 1u : 2u, icon) << mission;
    }
}

TEST_F(ObserveTest, ShuffleBagPicksInShuffledOrderAndSkipsCollapsedGames) {
    Seed(5, 9);
    TArray<uint32_t> expected, none, eligible, collapsed;
    Fill(&expected, { 1, 2, 3, 4 });
    const unsigned n = expected.Count();
    for (unsigned i = 0; i < n; ++i)
        std::swap(expected[n - 1 - i], expected[RandomNext() % n]);
    // A pick takes the first fresh key; the last fresh key fills its place.
    std::vector<uint32_t> order;
    while (expected.Count()) {
        order.push_back(expected[0]);
        expected.DeleteUnordered(0);
    }
    Seed(5, 9);
    Fill(&eligible, { 3, 1, 4, 2 });
    ObShuffleBagUpdate(none, &eligible);
    std::vector<uint32_t> picks;
    for (unsigned pick = 0; pick < n; ++pick)
        picks.push_back(ObShuffleBagPick());
    EXPECT_EQ(order, picks);

    // Replays: reshuffled, never the last pick again, never a collapsed game.
    Fill(&collapsed, { 2 });
    ObShuffleBagUpdate(collapsed, nullptr);
    uint32_t last = picks.back();
    for (unsigned n = 0; n < 12; ++n) {
        const uint32_t key = ObShuffleBagPick();
        ASSERT_NE(0u, key);
        EXPECT_NE(last, key);
        EXPECT_NE(2u, key);
        last = key;
    }
}

TEST_F(ObserveTest, ShuffleBagWithOnlyTheLastPickLeftPicksNothing) {
    TArray<uint32_t> none, keys;
    Fill(&keys, { 7 });
    ObShuffleBagUpdate(none, &keys);
    EXPECT_EQ(7u, ObShuffleBagPick());
    EXPECT_EQ(0u, ObShuffleBagPick());
    // A new game comes fresh; the games that left are dropped.
    Fill(&keys, { 8 });
    ObShuffleBagUpdate(none, &keys);
    EXPECT_EQ(8u, ObShuffleBagPick());
    EXPECT_EQ(0u, ObShuffleBagPick());
}

TEST_F(ObserveTest, EmptyTableShowsTheNoGameText) {
    Open();
    EXPECT_FALSE(FrameIsShown(Child(1)));
    EXPECT_TRUE(FrameIsShown(Child(2)));
    TArray<wchar_t> text;
    CtlTextMlGetText(CtlViewGetPage(Child(2)), &text);
    EXPECT_EQ(std::wstring(TextEncode(832)), std::wstring(text.Ptr()));
    EXPECT_FALSE(WatchEnabled());
    EXPECT_EQ(std::vector<uint32_t>{}, Watched());
}

TEST_F(ObserveTest, GamesLeavingTheTableLeaveTheListAndTheSelection) {
    Open();
    Table({ { 40, 5, 1 }, { 41, 9, 1 }, { 50, 3, 6 } });
    EXPECT_TRUE(FrameIsShown(Child(1)));
    EXPECT_FALSE(FrameIsShown(Child(2)));
    // Category 3 (type 2) is empty; 7 holds the type-1 games, newest first.
    EXPECT_EQ((std::vector<uint32_t>{ 40, 41 }), Order(7));
    EXPECT_EQ(std::vector<uint32_t>{ 50 }, Order(9));
    EXPECT_TRUE(WatchEnabled());  // the default selection: the first game of the first category

    // A newer game goes on top of its category.
    Table({ { 40, 5, 1 }, { 41, 9, 1 }, { 42, 1, 1 }, { 50, 3, 6 } });
    EXPECT_EQ((std::vector<uint32_t>{ 42, 40, 41 }), Order(7));

    // The selected game leaves: the selection clears, and the refresh picks
    // the default again, now the newest game.
    Table({ { 41, 9, 1 }, { 42, 1, 1 }, { 50, 3, 6 } });
    EXPECT_EQ((std::vector<uint32_t>{ 42, 41 }), Order(7));
    EXPECT_TRUE(WatchEnabled());
    // An emptied category goes; with the last game goes the selection.
    Table({ { 41, 9, 1 }, { 42, 1, 1 } });
    EXPECT_FALSE(Category(9));
    Table({});
    EXPECT_FALSE(FrameIsShown(Child(1)));
    EXPECT_TRUE(FrameIsShown(Child(2)));
    EXPECT_FALSE(WatchEnabled());
    TakeSent();
    FrameSendMsg(Child(4), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_EQ(std::vector<uint32_t>{}, Watched());
}

TEST_F(ObserveTest, DoubleClickWatchesOncePerWindow) {
    Open();
    Table({ { 40, 5, 1 }, { 41, 9, 1 } });
    TakeSent();
    DoubleClick(Entry(7, 41));
    EXPECT_EQ(std::vector<uint32_t>{ 41 }, Watched());
    EXPECT_FALSE(WatchEnabled());
    DoubleClick(Entry(7, 40));
    FrameSendMsg(Child(4), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_EQ(std::vector<uint32_t>{}, Watched());
    FrameDestroy(m_window);
    Open();
    FrameSendMsg(Child(4), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_EQ(std::vector<uint32_t>{ 40 }, Watched());
}

TEST_F(ObserveTest, CollapsedCategoriesKeepTheirFlagAndAreNeverPicked) {
    PrefSetFlag(26, 1);
    Open();
    EXPECT_TRUE(CtlBtnIsChecked(FrameGetChild(Child(5), 0)));
    Table({ { 40, 5, 1 }, { 50, 3, 6 }, { 60, 3, 5 } });
    SetExpanded(Category(7), false);  // category 7: flag 34
    EXPECT_EQ(1u, PrefGetFlag(34));
    SetExpanded(Category(9), false);  // category 9 keeps no flag
    SetExpanded(Category(9), true);
    SetExpanded(Category(8), false);  // type 5: flag 35
    EXPECT_EQ(1u, PrefGetFlag(35));
    TakeSent();
    Ticks(15);
    EXPECT_EQ(std::vector<uint32_t>{ 50 }, Watched());
    // A collapsed category opens collapsed next time.
    FrameDestroy(m_window);
    Open();
    EXPECT_FALSE(FrameIsShown(Games(7)));
    EXPECT_TRUE(FrameIsShown(Games(9)));
}

TEST_F(ObserveTest, AutomaticObserverCountsDownAndRestartsWhenNothingQualifies) {
    PrefSetFlag(26, 1);
    Open();
    Table({ { 40, 5, 1 } });  // the server's answer
    TakeSent();
    Ticks(14);
    EXPECT_EQ(std::vector<uint32_t>{}, Watched());
    Ticks(1);
    EXPECT_EQ(std::vector<uint32_t>{ 40 }, Watched());

    // The next window finds 40 played and picked last: nothing, the count restarts.
    FrameDestroy(m_window);
    Open();
    Table({ { 40, 5, 1 } });
    Ticks(15);
    EXPECT_EQ(std::vector<uint32_t>{}, Watched());
    EXPECT_TRUE(FrameGetChild(Child(5), 1));
    FrameNotify(FrameGetChild(Child(5), 0), CTL_NOTIFY_UNCHECKED, 0, nullptr);
    EXPECT_EQ(0u, PrefGetFlag(26));
    EXPECT_FALSE(FrameGetChild(Child(5), 1));
}

TEST_F(ObserveTest, TeamModeOneCardShowsNoSecondTeam) {
    const FrameFormControl time = { 4, 108, 164, 188, 18, FORM_FLAG_TOP, 0, 0 };
    FrameRegisterForm(0, L"ObGameCard", { 300, 200 }, 1, &time);
    UiTabardRegistryReset();
    Open();
    Table({ { 40, 5, 1, 0, 1 } });
    const FrameId card = FrameGetChild(Child(1), 1);
    EXPECT_EQ(m_red, Coded(FrameGetChild(card, 0)));
    EXPECT_EQ(std::wstring(TextEncode(OB_TEXT_NO_TEAM)), Coded(FrameGetChild(card, 1)));
    ASSERT_EQ(2u, UiTabardRecordCount());
    EXPECT_EQ(3u, UiTabardGetKey(1).teamColorId);
    EXPECT_EQ(7u, UiTabardGetKey(2).teamColorId);
    EXPECT_EQ((uint32_t) UI_TABARD_KEY_NO_CAPE, UiTabardGetKey(2).flags & UI_TABARD_KEY_NO_CAPE);
    // The entry's title: team 1 against the no-team text.
    const std::wstring title = TextEncodeParams(835, { { TEXT_PARAM_CODED_FIRST, m_red.c_str() },
                                                       { TEXT_PARAM_CODED_FIRST + 1, TextEncode(OB_TEXT_NO_TEAM) } });
    EXPECT_EQ(title, Coded(FrameGetChild(Entry(7, 40), 3)));

    // The card gives way below twice its height.
    const FrameId list = FrameCreate(m_root, 0, 0, ObGameListProc, nullptr, nullptr);
    ObGame game = {};
    ASSERT_TRUE(ObGameFind(40, &game));
    FrameSendMsg(list, OB_LIST_MSG_ADD, &game, nullptr);
    uint32_t selected = 0;
    FrameSendMsg(list, OB_LIST_MSG_SELECT_DEFAULT, nullptr, &selected);
    EXPECT_EQ(40u, selected);
    for (const auto & [height, shown] : { std::pair{ 400.0f, true }, std::pair{ 399.0f, false } }) {
        FrameSetRect(list, { 0, 0 }, { 300, height });
        FrameRectLayoutPass();
        EXPECT_EQ(shown, FrameIsShown(FrameGetChild(list, 1))) << height;
    }
    FrameDestroy(list);
}

TEST_F(ObserveTest, CardTimeAdvancesInWholeMinutes) {
    Open();
    Table({ { 40, 5, 1 } });
    const FrameId time  = FrameGetChild(FrameGetChild(Child(1), 1), 4);
    const std::wstring five = Coded(time);
    ClockAdvance(59000);
    FrameTimerPass(30);
    FrameTimerPass(30);
    EXPECT_EQ(five, Coded(time));
    ClockAdvance(61000);
    FrameTimerPass(30);
    const std::wstring seven = TextEncodeParams(829, { { TEXT_PARAM_CODED_FIRST, ConstTimeFormatElapsed(7 * 60) } });
    EXPECT_EQ(seven, Coded(time));
}

TEST_F(ObserveTest, ObserverBarSetsCameraAndHideFlags) {
    const FrameId bar = FrameCreate(m_root, 0, 0, ObObserveBarProc, nullptr, nullptr);
    TakeSent();
    FrameNotify(FrameGetChild(bar, 0), CTL_NOTIFY_CHECKED, 0, nullptr);
    const std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(30u, sent[0].id);
    EXPECT_EQ(1u, sent[0].Word(1));
    EXPECT_TRUE(GmCamGetMode(GM_CAM_MODE_OBSERVER));
    EXPECT_EQ(1u, PrefGetFlag(24));
    FrameNotify(FrameGetChild(bar, 1), CTL_NOTIFY_CHECKED, 0, nullptr);
    EXPECT_EQ(1u, PrefGetFlag(25));
    const MathRect insets = FrameGetInsets(bar);
    EXPECT_EQ(130.0f, FrameMeasure(bar, { 500, 500 }).x - insets.x0 - insets.x1);

    // A new bar starts from the flags and the camera.
    FrameDestroy(bar);
    const FrameId next = FrameCreate(m_root, 0, 0, ObObserveBarProc, nullptr, nullptr);
    EXPECT_TRUE(CtlBtnIsChecked(FrameGetChild(next, 0)));
    EXPECT_TRUE(CtlBtnIsChecked(FrameGetChild(next, 1)));
    FrameNotify(FrameGetChild(next, 0), CTL_NOTIFY_UNCHECKED, 0, nullptr);
    EXPECT_FALSE(GmCamGetMode(GM_CAM_MODE_OBSERVER));
    EXPECT_EQ(0u, PrefGetFlag(24));
    FrameDestroy(next);
}

} // namespace
