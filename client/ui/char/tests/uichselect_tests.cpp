// The character-select page and its delete confirmation: the stored order
// as outside data, the list and its sorts, the routes to character creation, the buttons' rules, playing, deleting and
// the offer, against the network client's stand-ins of the game-state
// harness and posted results as the event context delivers them.

#include "client/ui/tests/uitexttest.h"
#include "client/ui/char/uichpurchase.h"
#include "client/ui/char/uichselect.h"
#include "client/ui/char/uichselector.h"
#include "client/ui/char/uichsummary.h"
#include "client/ui/controls/uicardselect.h"
#include "client/ui/uierror.h"
#include "client/ui/uigame.h"
#include "client/net/cli/gcapi.h"
#include "client/mission/mscli.h"
#include "client/mission/mscliserver.h"
#include "client/param/param.h"
#include "client/pref/pref.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctldroplist.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctltext.h"
#include "engine/dialog/dlgmsg.h"
#include "engine/gr/gr.h"
#include "engine/standin/standin.h"
#include "testing/gamestatetest.h"

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// The stored order
// ---------------------------------------------------------------------------

TEST(UiCharOrder, StoredOrderIsCheckedBeforeItPlaces) {
    struct Case {
        std::vector<uint8_t> stored;
        unsigned             named;
        unsigned             count;
        std::vector<int32_t> slots;
        bool                 fitted;
    } const cases[] = {
        { { 2, 1 }, 2, 3, { 1, 0 }, true },
        { { 3, 1, 2 }, 3, 3, { 2, 0, 1 }, true },
        { { 1, 2, 3 }, 2, 4, { 0, 1 }, true },      // a longer order fits
        { {}, 2, 2, { 0, 1 }, false },               // none stored
        { { 2 }, 2, 3, { 1, 0 }, false },            // one short: the rest fill up
        { { 9, 1 }, 2, 3, { 1, 0 }, false },         // beyond the entries
        { { 2, 2 }, 2, 3, { 1, 0 }, false },         // used twice
        { { 0, 1 }, 2, 2, { 1, 0 }, false },         // no slot 0 in 1-based bytes
        { { 255, 255, 1 }, 3, 3, { 1, 2, 0 }, false },
    };
    for (const Case & c : cases) {
        int32_t slots[8];
        EXPECT_EQ(UiCharOrderApply(c.stored.data(), (unsigned) c.stored.size(), c.named, c.count, slots), c.fitted);
        EXPECT_EQ(std::vector<int32_t>(slots, slots + c.named), c.slots);
    }
    const int32_t placed[] = { 2, 0, -1, 1 };
    uint8_t       out[4]   = {};
    ASSERT_EQ(UiCharOrderWrite(placed, 4, out), 2u) << "bytes stop at the first empty entry";
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[1], 1);
}

// ---------------------------------------------------------------------------
// The page
// ---------------------------------------------------------------------------

// Chapter bits of the account: both masks nonzero.
constexpr uint64_t UICHSELTEST_ACCESS = 0x3Full | 0x7ull << 20 | 0x7ull << 40;

std::vector<uint8_t> UiChSelTestSummary (bool pvp) {
    UiCharSummary summary;
    summary.isPvp = pvp;
    TArray<uint8_t> bytes;
    summary.Write(&bytes);
    return std::vector<uint8_t>(bytes.Ptr(), bytes.Ptr() + bytes.Count());
}

class UiCharSelectPage : public UiTextFixture {
protected:
    void SetUp () override {
        UiTextFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The cards keep their default picture: portraits are the selector's own tests.
        GrDeviceSetMode(nullptr, GR_MODE_WINDOWED);
        GrDeviceSetModeMetric(nullptr, GR_MODE_WINDOWED, GR_METRIC_CAPS, 0);
        GameStateAccount()        = GameStateAccountState();
        GameStateAccount().access = UICHSELTEST_ACCESS;
        GameStateAccount().homeTerritory = -1;
        StandInLogClear();
        InText([] {
            ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 1);
            PrefInit();
            MissionCliResetChapterMasks();
            PrefSetString(PREF_STRING_SLOT_ORDER, L"");
            PrefSetEnum(PREF_ENUM_CHAR_SORT_ORDER, 0);
        });
        onNote = [this] (const FrameNotifyMsg & note) {
            if (!FrameHasClass(note.childId, UiCharSelectProc))
                return;
            if (note.notifyId == UI_CHAR_SELECT_NOTIFY_ADD_SLOT) {
                const auto & slot = *(const UiCharSelectSlot *) note.param;
                m_slots.push_back(slot.record ? slot.record->name : L"-");
            } else if (note.notifyId == UI_CHAR_SELECT_NOTIFY_CLEAR_SLOTS) {
                m_slots.clear();
            } else if (note.notifyId == UI_CHAR_SELECT_NOTIFY_PLAY) {
                const auto & play = *(const UiPregamePlay *) note.param;
                m_plays.push_back({ play.character->name, play.friendStatus });
            } else if (note.notifyId == UI_CHAR_SELECT_NOTIFY_DELETED) {
                m_deleted.push_back((const wchar_t *) note.param);
            } else if (note.notifyId == UI_CHAR_SELECT_NOTIFY_CREATE) {
                m_creates.push_back((uint32_t) note.value);
            }
        };
    }

    void Add (const wchar_t name[], uint32_t kind = 0, uint32_t status = 0, std::vector<uint8_t> summary = {}) {
        const uint32_t bytes = (uint32_t) summary.size();
        GameStateAccountState::Character character = { name, std::move(summary), bytes };
        character.kind   = kind;
        character.status = status;
        GameStateAccount().characters.push_back(character);
    }
    void Open () {
        InText([&] { m_page = Control("Page", UiCharSelectProc, 0, { 0, 0 }, { 640, 480 }); });
        Run(20);
    }
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_page, code); }
    bool    Enabled (FrameChildCode code) const { return FrameIsEnabled(Child(code)); }
    void    Click (FrameChildCode code) {
        InText([&] { FrameSendMsg(Child(code), CTL_BTN_MSG_CLICK, nullptr, nullptr); });
        Step(10);
    }
    std::wstring Selected () const {
        int32_t card = -1;
        FrameSendMsg(Child(UI_CHAR_CHILD_SELECTOR), UI_CHAR_SELECTOR_MSG_SELECTION, nullptr, &card);
        return card < 0 || (unsigned) card >= m_slots.size() ? L"" : m_slots[(unsigned) card];
    }
    void Select (const wchar_t name[]) {
        InText([&] { FrameSendMsg(m_page, UI_CHAR_SELECT_MSG_SHOWN, (void *) name, nullptr); });
        Step(10);
    }
    template <class T>
    void Result (unsigned code, const T & record) {
        const EventPostedData header = { code, 0, sizeof(record) };
        uint8_t bytes[sizeof(header) + sizeof(record)];
        memcpy(bytes, &header, sizeof(header));
        memcpy(bytes + sizeof(header), &record, sizeof(record));
        Deliver(EVENT_POSTED, bytes, sizeof(bytes));
        Step(10);
    }
    std::wstring StoredOrder () {
        std::wstring order;
        InText([&] { order = PrefGetString(PREF_STRING_SLOT_ORDER); });
        return order;
    }
    std::vector<std::wstring> TakeCalls () {
        std::vector<std::wstring> calls;
        calls.swap(GameStateAccount().characterCalls);
        return calls;
    }

    FrameId                   m_page = 0;
    std::vector<std::wstring> m_slots;
    struct Play {
        std::wstring name;
        uint32_t     statusOverride;
    };
    std::vector<Play>         m_plays;
    std::vector<uint32_t>     m_creates;
    std::vector<std::wstring> m_deleted;
};

TEST_F(UiCharSelectPage, ListsKindZeroCharactersInTheirSlots) {
    Add(L"Cara");
    Add(L"Gone", GC_DELETED_STATUS);
    Add(L"Abe");
    GameStateAccount().unlockCounts[1] = 1;
    Open();
    EXPECT_EQ(m_slots, (std::vector<std::wstring>{ L"Abe", L"Cara", L"-" }));
    EXPECT_EQ(StoredOrder(), std::wstring({ 1, 2 })) << "an order that did not fit is written again";
    EXPECT_TRUE(m_creates.empty());
    EXPECT_EQ(TakeCalls(), std::vector<std::wstring>{}) << "no offer outside the home territories 0 to 3";

    TArray<wchar_t> coded;
    CtlTextGetCodedText(Child(UI_CHAR_SELECT_CHILD_SLOT_COUNT), &coded);
    std::wstring expected;
    InText([&] { expected = TextEncodeParams(41843, { { 1, 3u }, { 2, 2u } }); });
    EXPECT_EQ(std::wstring(coded.Ptr()), expected);

    // Nothing selected: the no-character buttons show, Delete is off.
    EXPECT_FALSE(FrameIsShown(Child(UI_CHAR_SELECT_CHILD_PLAY)));
    EXPECT_TRUE(FrameIsShown(Child(UI_CHAR_SELECT_CHILD_PLAY_NO_CHAR)));
    EXPECT_FALSE(Enabled(UI_CHAR_SELECT_CHILD_DELETE));
    EXPECT_TRUE(Enabled(UI_CHAR_SELECT_CHILD_CREATE_NO_CHAR));
    Select(L"Cara");
    EXPECT_TRUE(FrameIsShown(Child(UI_CHAR_SELECT_CHILD_PLAY)));
    EXPECT_TRUE(Enabled(UI_CHAR_SELECT_CHILD_PLAY));
    EXPECT_TRUE(Enabled(UI_CHAR_SELECT_CHILD_DELETE));
    EXPECT_FALSE(Enabled(UI_CHAR_SELECT_CHILD_RENAME)) << "no paid renames";
    EXPECT_EQ(FrameGetOpacity(Child(UI_CHAR_SELECT_CHILD_RENAME)), 0.0f);
    EXPECT_EQ(Selected(), L"Cara");
}

TEST_F(UiCharSelectPage, NoMoreCardsThanSlotsWhateverTheServerSends) {
    const struct {
        unsigned characters;
        uint16_t unlocked;
        size_t   cards;
    } cases[] = {
        { 5, 0, GC_CHARACTER_BASE_SLOTS },
        { GC_CHARACTER_SLOTS_MAX + 6, 0xFFFF, GC_CHARACTER_SLOTS_MAX },
    };
    for (const auto & c : cases) {
        SCOPED_TRACE(c.characters);
        GameStateAccount().characters.clear();
        std::vector<std::wstring> names;
        for (unsigned i = 0; i < c.characters; ++i)
            names.push_back(L"Char " + std::to_wstring(1000 + i));
        for (const std::wstring & name : names)
            Add(name.c_str());
        GameStateAccount().unlockCounts[GC_UNLOCK_CHARACTER_SLOTS] = c.unlocked;
        Open();
        // The first the list holds, in name order.
        EXPECT_EQ(m_slots, std::vector<std::wstring>(names.begin(), names.begin() + (ptrdiff_t) c.cards));
        Select(names[0].c_str());
        EXPECT_FALSE(Enabled(UI_CHAR_SELECT_CHILD_CREATE)) << "every slot is taken";
        InText([&] { FrameDestroy(m_page); });
    }
}

TEST_F(UiCharSelectPage, StoredOrderPlacesAndSortsByPvp) {
    Add(L"Abe", 0, 0, UiChSelTestSummary(false));
    Add(L"Bea", 0, 0, { 0xEE, 0xEE });
    Add(L"Cid", 0, 0, UiChSelTestSummary(true));
    GameStateAccount().unlockCounts[1] = 2;
    InText([] { PrefSetString(PREF_STRING_SLOT_ORDER, L"\x0004\x0002\x0001"); });
    Open();
    EXPECT_EQ(m_slots, (std::vector<std::wstring>{ L"Cid", L"Bea", L"-", L"Abe" }));
    EXPECT_EQ(StoredOrder(), std::wstring({ 4, 2, 1 })) << "an order that fitted stays";

    InText([&] { FrameNotify(FrameGetChild(Child(UI_CHAR_SELECT_CHILD_SORT), UI_CHAR_SORT_CHILD_LIST),
                             FRAME_NOTIFY_EX, UI_CHAR_SORT_PVP, nullptr); });
    Step(10);
    EXPECT_EQ(m_slots, (std::vector<std::wstring>{ L"Cid", L"Abe", L"Bea", L"-" }))
        << "PvP first, an undecodable summary after the decodable ones, empty slots last";
    int32_t stored = -1;
    InText([&] { stored = PrefGetEnum(PREF_ENUM_CHAR_SORT_ORDER); });
    EXPECT_EQ(stored, (int32_t) UI_CHAR_SORT_PVP);
}

TEST_F(UiCharSelectPage, AccountWithoutCharactersGoesToCreation) {
    Open();
    EXPECT_EQ(m_creates, std::vector<uint32_t>{ 0u });
}

TEST_F(UiCharSelectPage, RestrictedAccountCanNeitherPlayNorCreate) {
    Add(L"Abe");
    GameStateAccount().access = 0;
    Open();
    EXPECT_TRUE(Child(UI_CHAR_SELECT_CHILD_ACCT_RESTRICT));
    Select(L"Abe");
    EXPECT_FALSE(Enabled(UI_CHAR_SELECT_CHILD_PLAY));
    EXPECT_FALSE(Enabled(UI_CHAR_SELECT_CHILD_CREATE));
    EXPECT_TRUE(Enabled(UI_CHAR_SELECT_CHILD_DELETE));
    EXPECT_TRUE(m_creates.empty()) << "not even without characters";
}

TEST_F(UiCharSelectPage, CreateNeedsAFreeSlot) {
    Add(L"Abe");
    Add(L"Bea");
    Open();
    Select(L"Abe");
    EXPECT_FALSE(Enabled(UI_CHAR_SELECT_CHILD_CREATE));
    // A slot bought meanwhile: an empty card at the refresh, the list kept.
    GameStateAccount().unlockCounts[1] = 1;
    Notes();
    InText([] { FrameBroadcastMsg(UI_MSG_MISSION_CLIENT_INFO, nullptr, nullptr); });
    Step(10);
    EXPECT_EQ(m_slots, (std::vector<std::wstring>{ L"Abe", L"Bea", L"-" }));
    EXPECT_EQ(Notes(), "Page 7");
    EXPECT_TRUE(Enabled(UI_CHAR_SELECT_CHILD_CREATE));
    Click(UI_CHAR_SELECT_CHILD_CREATE);
    EXPECT_EQ(m_creates.size(), 1u);
}

TEST_F(UiCharSelectPage, PlayStatusDecides) {
    Add(L"Abe", 0, 107);
    Add(L"Bea", 0, 31);
    Add(L"Cid");
    Add(L"Dee");
    GameStateAccount().unlockCounts[1] = 2;
    GameStateAccount().selectedCharacter = L"Cid";
    Open();
    EXPECT_EQ(Selected(), L"Cid") << "the current character is selected";

    Select(L"Abe");
    Click(UI_CHAR_SELECT_CHILD_PLAY);
    EXPECT_TRUE(Child(UI_CHAR_CHILD_REQUIRED_RENAME)) << "a new name first";
    EXPECT_FALSE(FrameIsEnabled(m_page));
    InText([&] { FrameDestroy(Child(UI_CHAR_CHILD_REQUIRED_RENAME)); });
    Step(10);
    EXPECT_TRUE(FrameIsEnabled(m_page));

    Select(L"Bea");
    Click(UI_CHAR_SELECT_CHILD_PLAY);
    ASSERT_TRUE(Child(UI_CHAR_SELECT_CHILD_ERROR));
    EXPECT_TRUE(FrameHasClass(Child(UI_CHAR_SELECT_CHILD_ERROR), UiMsgBoxProc));
    InText([&] { FrameDestroy(Child(UI_CHAR_SELECT_CHILD_ERROR)); });
    EXPECT_TRUE(m_plays.empty());

    // The current character plays at once, with the chosen friend status.
    const uint32_t statuses[] = { 1, 3, 2, 0 };
    for (unsigned i = 0; i < 4; ++i) {
        InText([&] { CtlDropListSetSelection(Child(UI_CHAR_SELECT_CHILD_STATUS_OVERRIDE), (int32_t) i); });
        InText([&] { FrameSendMsg(m_page, UI_CHAR_SELECT_MSG_PLAY, (void *) L"Cid", nullptr); });
        ASSERT_EQ(m_plays.size(), i + 1);
        EXPECT_EQ(m_plays.back().name, L"Cid");
        EXPECT_EQ(m_plays.back().statusOverride, statuses[i]);
    }
    EXPECT_EQ(TakeCalls(), std::vector<std::wstring>{});
}

TEST_F(UiCharSelectPage, AnotherCharacterIsSelectedOnTheServerFirst) {
    Add(L"Abe");
    Add(L"Bea");
    GameStateAccount().selectedCharacter = L"Abe";
    Open();
    Select(L"Bea");
    Click(UI_CHAR_SELECT_CHILD_PLAY);
    EXPECT_EQ(TakeCalls(), std::vector<std::wstring>{ L"select Bea" });
    EXPECT_FALSE(FrameIsEnabled(m_page));
    ASSERT_TRUE(Child(UI_CHAR_SELECT_CHILD_SELECT_WAIT));

    // Cancelled: the request is cancelled and the answer re-enables only.
    InText([&] { FrameNotify(Child(UI_CHAR_SELECT_CHILD_SELECT_WAIT), DLG_MSG_NOTIFY_BTN2, 0, nullptr); });
    EXPECT_EQ(GameStateAccount().gameCalls.back(), "GcApiCancel(17)");
    GcSelectCharacterResult result = {};
    result.error = 1;
    Result(NET_EVENT_CHARACTER_SELECTED, result);
    EXPECT_TRUE(FrameIsEnabled(m_page));
    EXPECT_FALSE(Child(UI_CHAR_SELECT_CHILD_SELECT_WAIT));
    EXPECT_FALSE(Child(UI_CHAR_SELECT_CHILD_ERROR));
    EXPECT_TRUE(m_plays.empty());

    // A refusal shows its error; success plays.
    Click(UI_CHAR_SELECT_CHILD_PLAY);
    result.error = 10;
    Result(NET_EVENT_CHARACTER_SELECTED, result);
    EXPECT_TRUE(Child(UI_CHAR_SELECT_CHILD_ERROR));
    InText([&] { FrameDestroy(Child(UI_CHAR_SELECT_CHILD_ERROR)); });
    Click(UI_CHAR_SELECT_CHILD_PLAY);
    result.error = 0;
    Result(NET_EVENT_CHARACTER_SELECTED, result);
    ASSERT_EQ(m_plays.size(), 1u);
    EXPECT_EQ(m_plays[0].name, L"Bea");
    EXPECT_EQ(m_plays[0].statusOverride, 1u);

    // A short record is dropped.
    Click(UI_CHAR_SELECT_CHILD_PLAY);
    Result(NET_EVENT_CHARACTER_SELECTED, result.error);
    EXPECT_FALSE(FrameIsEnabled(m_page));
}

TEST_F(UiCharSelectPage, DeleteConfirmationNeedsTheExactName) {
    Add(L"Abe Long");
    Open();
    Select(L"Abe Long");
    Click(UI_CHAR_SELECT_CHILD_DELETE);
    const FrameId dialog = Child(UI_CHAR_SELECT_CHILD_DELETE_DIALOG);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(FrameIsEnabled(m_page));
    const FrameId edit   = FrameGetChild(dialog, UI_CHAR_DELETE_CHILD_EDIT);
    const FrameId remove = FrameGetChild(dialog, UI_CHAR_DELETE_CHILD_DELETE);
    EXPECT_EQ(FrameGetFocus(), edit);
    EXPECT_FALSE(FrameIsEnabled(remove));
    // Typed: white space runs collapse.
    const struct {
        const wchar_t * text;
        bool            matches;
    } typed[] = {
        { L"Abe Lon", false }, { L"AbeLong", false }, { L"Abe  Long", true }, { L" Abe\tLong ", true },
        { L"Abe Long", true },
    };
    for (const auto & c : typed) {
        InText([&] { CtlEditSetText(edit, L""); });
        for (const wchar_t * ch = c.text; *ch; ++ch) {
            KeyDown(116);
            Char(*ch);
            KeyUp(116);
        }
        Step(10);
        EXPECT_EQ(FrameIsEnabled(remove), c.matches) << c.text;
    }
    Click(UI_CHAR_SELECT_CHILD_DELETE);  // already open: nothing more
    InText([&] { FrameSendMsg(remove, CTL_BTN_MSG_CLICK, nullptr, nullptr); });
    Step(10);
    EXPECT_FALSE(FrameIsValid(dialog));
    EXPECT_EQ(TakeCalls(), std::vector<std::wstring>{ L"delete Abe Long" });
    EXPECT_TRUE(Child(UI_CHAR_SELECT_CHILD_DELETE_WAIT));
    EXPECT_FALSE(FrameIsEnabled(m_page)) << "until the answer";
}

// The box keeps the case as typed: a capital inside a word can be typed, and
// the comparison is exact.
TEST_F(UiCharSelectPage, DeleteConfirmationComparesTheCaseExactly) {
    Add(L"Abe McLong");
    Open();
    Select(L"Abe McLong");
    Click(UI_CHAR_SELECT_CHILD_DELETE);
    const FrameId dialog = Child(UI_CHAR_SELECT_CHILD_DELETE_DIALOG);
    ASSERT_TRUE(dialog);
    const FrameId edit = FrameGetChild(dialog, UI_CHAR_DELETE_CHILD_EDIT);
    for (const wchar_t * text : { L"abe mclong", L"Abe McLong" }) {
        InText([&] { CtlEditSetText(edit, L""); });
        for (const wchar_t * ch = text; *ch; ++ch) {
            KeyDown(116);
            Char(*ch);
            KeyUp(116);
        }
        Step(10);
        wchar_t typed[32] = {};
        CtlEditGetText(edit, 32, typed);
        EXPECT_STREQ(typed, text);
        EXPECT_EQ(wcscmp(text, L"Abe McLong") == 0, FrameIsEnabled(FrameGetChild(dialog, UI_CHAR_DELETE_CHILD_DELETE)))
            << text;
    }
}

TEST_F(UiCharSelectPage, DeleteCancelSendsNothing) {
    Add(L"Abe");
    Open();
    Select(L"Abe");
    Click(UI_CHAR_SELECT_CHILD_DELETE);
    const FrameId dialog = Child(UI_CHAR_SELECT_CHILD_DELETE_DIALOG);
    Notes();
    InText([&] { FrameSendMsg(FrameGetChild(dialog, UI_CHAR_DELETE_CHILD_CANCEL), CTL_BTN_MSG_CLICK, nullptr, nullptr); });
    Step(10);
    EXPECT_EQ(Notes(), "");
    EXPECT_FALSE(FrameIsValid(dialog));
    EXPECT_TRUE(FrameIsEnabled(m_page));
    EXPECT_EQ(TakeCalls(), std::vector<std::wstring>{});
}

TEST_F(UiCharSelectPage, DeletedCharacterLeavesItsSlotEmpty) {
    Add(L"Abe");
    Add(L"Bea");
    Add(L"Cid");
    GameStateAccount().unlockCounts[1] = 1;
    InText([] { PrefSetString(PREF_STRING_SLOT_ORDER, L"\x0003\x0001\x0002"); });
    Open();
    EXPECT_EQ(m_slots, (std::vector<std::wstring>{ L"Bea", L"Cid", L"Abe" }));

    GcCharacterDeleteResult result = {};
    wcscpy(result.name, L"Bea");
    result.error = 25;
    Result(NET_EVENT_CHARACTER_DELETED, result);
    EXPECT_TRUE(Child(UI_CHAR_SELECT_CHILD_ERROR));
    InText([&] { FrameDestroy(Child(UI_CHAR_SELECT_CHILD_ERROR)); });

    // The network client marks the character deleted before it posts.
    GameStateAccount().characters[1].kind = GC_DELETED_STATUS;
    result.error = 0;
    Result(NET_EVENT_CHARACTER_DELETED, result);
    EXPECT_EQ(m_slots, (std::vector<std::wstring>{ L"-", L"Cid", L"Abe" }));
    EXPECT_EQ(StoredOrder(), std::wstring({ 3, 2 }));
    EXPECT_EQ(m_deleted, std::vector<std::wstring>{ L"Bea" }) << "the scene empties its slot";
    EXPECT_TRUE(m_creates.empty());
}

TEST_F(UiCharSelectPage, DeletingTheLastCharacterOpensCreation) {
    Add(L"Abe");
    Open();
    GameStateAccount().characters[0].kind = GC_DELETED_STATUS;
    GcCharacterDeleteResult result = {};
    wcscpy(result.name, L"Abe");
    Result(NET_EVENT_CHARACTER_DELETED, result);
    EXPECT_EQ(m_creates, std::vector<uint32_t>{ 0u });
    EXPECT_EQ(m_slots, (std::vector<std::wstring>{ L"-", L"-" }));
}

TEST_F(UiCharSelectPage, OfferBannerForTheHomeTerritories) {
    Add(L"Abe");
    for (int32_t home : { 0, 3, 4 }) {
        GameStateAccount().homeTerritory = home;
        Open();
        EXPECT_EQ(TakeCalls(), home <= 3 ? std::vector<std::wstring>{ L"offer" } : std::vector<std::wstring>{}) << home;
        InText([&] { FrameDestroy(m_page); });
    }
    GameStateAccount().homeTerritory = 1;
    Open();
    const GcShopWordResult offer = { 0, 0x51 };
    Result(NET_EVENT_SHOP_STATUS, offer);
    EXPECT_TRUE(Child(UI_CHAR_CHILD_PURCHASE));
    uint32_t words[3] = { 9, 9, 9 };
    InText([&] { FrameBroadcastMsg(UI_MSG_CHAR_SELECT_OFFER, nullptr, words); });
    EXPECT_EQ(words[1], 0x51u);
    EXPECT_EQ(words[0] + words[2], 0u);
}

} // namespace
