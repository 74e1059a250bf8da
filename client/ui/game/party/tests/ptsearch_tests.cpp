// The party search window and its lists, rows and description panel over
// the real party and character clients, fed and answered through the
// loopback peer.

#include "client/ui/game/party/ptsearch_local.h"
#include "client/ui/game/party/ptutil.h"
#include "client/ui/game/party/tests/pttest.h"

#include "client/char/chclirecv.h"
#include "client/char/chcliui.h"
#include "client/party/partycli.h"
#include "client/ui/controls/uictlgroupheader.h"
#include "client/ui/dialog/dlgoptions.h"
#include "client/ui/game/gmcontext.h"
#include "client/ui/game/gmprof.h"
#include "client/ui/game/gmtext.h"
#include "engine/controls/ctldroplist.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlpage.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/controls/ctlview.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Children of the window.
constexpr FrameChildCode WIN_ACCEPT = 0, WIN_HIRE = 2, WIN_REQUEST = 5, WIN_REMOVE = 6, WIN_WITHDRAW = 7,
                         WIN_WHISPER = 8, WIN_VOTE = 9, WIN_FILTER = 10, WIN_ADVERTISE = 11, WIN_DESC = 12,
                         WIN_PAGES = 13;
constexpr FrameChildCode ACTION_BUTTONS[] = { 0, 1, 2, 3, 5, 6, 7, 8, 9 };
// Children of a search party entry, a member entry, the panel.
constexpr FrameChildCode ENTRY_LEADER = 1, ENTRY_SIZE = 3, ENTRY_INFO = 5;
constexpr FrameChildCode MEMBER_LINE = 0, MEMBER_NOTE = 1;
constexpr FrameChildCode DESC_EDIT = 0, DESC_CATEGORY = 1;

constexpr uint32_t HERE_DISTRICT = 4, HERE_LANGUAGE = 1, OTHER_LANGUAGE = 3;
constexpr uint32_t OWN_PARTY = 7;

// What a listed party is.
struct Listing {
    uint32_t        id;
    uint32_t        category    = 1;
    uint32_t        members     = 2;
    uint32_t        second      = 0;
    uint32_t        language    = HERE_LANGUAGE;
    uint32_t        order       = 0;
    const wchar_t * description = L"";
    uint32_t        flags       = 0;
};

class PtSearchTest : public PtFixture {
protected:
    void SetUp () override {
        PtFixture::SetUp();
        QuietGameView();
        GmContextCreate();
        MissionCliGetContext()->missionId        = PT_TEST_OUTPOST;
        MissionCliGetContext()->district         = HERE_DISTRICT;
        MissionCliGetContext()->districtLanguage = HERE_LANGUAGE;
    }
    void TearDown () override {
        for (FrameId frame : m_made)
            if (FrameIsValid(frame))
                FrameDestroy(frame);
        GmContextDestroy();
        PtFixture::TearDown();
    }
    void List (const Listing & l) {
        ASSERT_TRUE(Receive({ 476, l.id, HERE_DISTRICT, l.language, l.members, l.second, l.category, l.flags,
                              (uintptr_t) l.description, (uintptr_t) L"Lead<b>er", 3, 4, 20, l.order }));
    }
    void OwnListing (uint32_t id) { ASSERT_TRUE(Receive({ 477, id })); }
    // A request between two listings (one of them the own one).
    void Request (uint32_t from, uint32_t to) { ASSERT_TRUE(Receive({ 474, from, to })); }
    // The own party; the own player leads when listed first.
    void Party (std::initializer_list<uint32_t> players) {
        OwnParty(OWN_PARTY, players);
        ASSERT_TRUE(Receive({ 457, *players.begin() == OWN_PLAYER }));
    }
    FrameId Make (FrameProc proc, const void * param = nullptr, uint32_t styles = 0) {
        const FrameId frame = FrameCreate(m_holder, styles, (FrameChildCode) m_made.size() + 1, proc, (void *) param,
                                          nullptr);
        m_made.push_back(frame);
        return frame;
    }
    FrameId Window () {
        m_window = Make(PtSearchWindowProc);
        return m_window;
    }
    FrameId WinChild (FrameChildCode code) const { return FrameGetChild(m_window, code); }
    FrameId Page (uint32_t list) const { return CtlPageGetPageFrame(WinChild(WIN_PAGES), (FrameChildCode) list); }
    static FrameId MemberList (FrameId page) { return CtlViewGetPage(FrameGetChild(page, 0)); }
    static FrameId Section (FrameId partyList, uint32_t category) {
        return CtlFrameListGetItemFrameId(CtlViewGetPage(FrameGetChild(partyList, 1)), (FrameChildCode) category);
    }
    static FrameId SectionItem (FrameId section, uint32_t id) {
        return CtlFrameListGetItemFrameId(FrameGetChild(section, 1), (FrameChildCode) id);
    }
    static std::vector<uint32_t> Codes (FrameId list, bool shownOnly = false) {
        std::vector<uint32_t> codes;
        FrameChildCode        code = 0;
        for (bool more = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_FIRST, 0, nullptr, &code) != 0; more;
             more      = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_NEXT, code, nullptr, &code) != 0)
            if (!shownOnly || CtlFrameListIsItemShown(list, code))
                codes.push_back((uint32_t) code);
        return codes;
    }
    static uint32_t Ask (FrameId frame, unsigned msgId, void * msg = nullptr) {
        uint32_t answer = 0;
        FrameSendMsg(frame, msgId, msg, &answer);
        return answer;
    }
    static std::wstring MlText (FrameId text) {
        TArray<wchar_t> coded;
        CtlTextMlGetText(text, &coded);
        return coded.Count() ? std::wstring(coded.Ptr()) : std::wstring();
    }
    static std::wstring Text (FrameId text) {
        TArray<wchar_t> coded;
        CtlTextGetCodedText(text, &coded);
        return coded.Count() ? std::wstring(coded.Ptr()) : std::wstring();
    }
    static Argb Color (FrameId text) {
        Argb color = 0;
        FrameSendMsg(text, CTLTEXT_MSG_GET_COLOR, nullptr, &color);
        return color;
    }
    // The shown action buttons, and those of them enabled.
    std::vector<FrameChildCode> Shown () const {
        std::vector<FrameChildCode> shown;
        for (FrameChildCode code : ACTION_BUTTONS)
            if (FrameIsShown(WinChild(code)))
                shown.push_back(code);
        return shown;
    }
    std::vector<FrameChildCode> Enabled () const {
        std::vector<FrameChildCode> enabled;
        for (FrameChildCode code : ACTION_BUTTONS)
            if (FrameIsShown(WinChild(code)) && FrameIsEnabled(WinChild(code)))
                enabled.push_back(code);
        return enabled;
    }
    // Selects a listing in the window's party list as a click would.
    void SelectParty (uint32_t category, uint32_t id) const {
        FrameNotify(SectionItem(Section(Page(PT_SEARCH_LIST_PARTIES), category), id), PT_NOTIFY_SELECT, 0, nullptr);
    }
    void ShowPage (uint32_t list) const {
        FrameNotify(WinChild(WIN_PAGES), CTL_PAGE_NOTIFY_SELECTED, list, nullptr);
    }
    static std::wstring SentText (const GameStateSent & message, unsigned firstWord, unsigned chars) {
        std::wstring text;
        for (unsigned i = 0; i < chars; ++i) {
            wchar_t c = 0;
            std::memcpy(&c, message.record.data() + 4 * firstWord + sizeof(wchar_t) * i, sizeof(wchar_t));
            if (!c)
                break;
            text.push_back(c);
        }
        return text;
    }

    FrameId              m_window = 0;
    std::vector<FrameId> m_made;
};

// Records the coded names a group header is given.
inline std::vector<std::wstring> s_headerNames;
int RecordHeaderName (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == UI_GROUPHEADER_MSG_SET_NAME)
        s_headerNames.emplace_back((const wchar_t *) msg);
    return FrameDefProc(hdr, msg, reply);
}

std::wstring Coded (unsigned textId) {
    return TextEncode(textId);
}

std::wstring SizeText (unsigned textId, uint32_t size, uint32_t max, uint32_t second) {
    return TextEncodeParams(textId, { { TEXT_PARAM_NUMBER_FIRST, size },
                                      { TEXT_PARAM_NUMBER_FIRST + 1, max },
                                      { TEXT_PARAM_NUMBER_FIRST + 2, second } });
}

TEST_F(PtSearchTest, SizeTextComparesWithTheOwnPartyAndTheMap) {
    Party({ OWN_PLAYER, 30, 31 });
    ASSERT_EQ(8u, PtGetMaxPartySize());
    const struct {
        uint32_t members, second;
        bool     card;
        unsigned textId;
    } cases[] = {
        { 4, 0, false, 52271 }, { 5, 0, false, 52272 }, { 6, 0, false, 52273 },
        { 5, 2, false, 57790 }, { 5, 2, true, 57789 },  { 6, 1, true, 57791 },
    };
    uint32_t id = 10;
    for (const auto & c : cases) {
        List({ .id = ++id, .members = c.members, .second = c.second });
        const FrameId entry = Make(PtSearchPartyEntryProc, &id, c.card ? PT_SEARCH_STYLE_CARD : 0);
        std::wstring  want  = SizeText(c.textId, c.members, 8, c.second);
        if (c.card)
            want = TextEncodeParams(57778, { { TEXT_PARAM_CODED_FIRST, want.c_str() } });
        EXPECT_EQ(want, MlText(FrameGetChild(entry, ENTRY_SIZE))) << c.members << " " << c.second << " " << c.card;
    }
}

// The own listing never counts as too big and shows grey, lighter while
// selected; another shows light, yellow while selected.
TEST_F(PtSearchTest, OwnEntryIsGreyAndNeverTooBig) {
    Party({ OWN_PLAYER, 30, 31 });
    List({ .id = 5, .members = 6 });
    List({ .id = 6, .members = 6 });
    OwnListing(5);
    uint32_t      own = 5, other = 6;
    const FrameId mine = Make(PtSearchPartyEntryProc, &own), theirs = Make(PtSearchPartyEntryProc, &other);
    EXPECT_EQ(SizeText(52271, 6, 8, 0), MlText(FrameGetChild(mine, ENTRY_SIZE)));
    EXPECT_EQ(SizeText(52273, 6, 8, 0), MlText(FrameGetChild(theirs, ENTRY_SIZE)));
    EXPECT_EQ(0xFFA0A0A0u, Color(FrameGetChild(mine, ENTRY_LEADER)));
    EXPECT_EQ(0xFFF0F0F0u, Color(FrameGetChild(theirs, ENTRY_LEADER)));
    for (FrameId entry : { mine, theirs })
        FrameSendMsg(entry, CTL_FRAMELIST_ITEM_MSG_SELECTED, nullptr, nullptr);
    EXPECT_EQ(0xFFB4B4B4u, Color(FrameGetChild(mine, ENTRY_LEADER)));
    EXPECT_EQ(0xFFFFEAB8u, Color(FrameGetChild(theirs, ENTRY_LEADER)));
}

// Other players' descriptions go in as literals; the info text hides
// without description and flag.
TEST_F(PtSearchTest, InfoTextCarriesTheDescriptionAsLiteral) {
    const wchar_t markup[] = L"<c=@Warning>a</c><a=1>b</a>";
    List({ .id = 3, .description = markup });
    List({ .id = 4 });
    uint32_t        listed = 3, bare = 4;
    const FrameId   entry  = Make(PtSearchPartyEntryProc, &listed);
    TArray<wchar_t> literal;
    const std::wstring part = TextEncodeParams(57736, { { TEXT_PARAM_LITERAL_FIRST, GmTextPlayerLiteral(&literal, markup) } });
    EXPECT_EQ(TextEncodeParams(8, { { TEXT_PARAM_CODED_FIRST, part.c_str() } }), MlText(FrameGetChild(entry, ENTRY_INFO)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(Make(PtSearchPartyEntryProc, &bare), ENTRY_INFO)));
}

// In territory 2 with the preference off a party of another language hides
// but counts; its request shows it again; removing an unknown id changes
// nothing.
TEST_F(PtSearchTest, LanguageFilterHidesButCounts) {
    GameStateAccount().territory = 2;
    Party({ OWN_PLAYER });
    List({ .id = 2, .category = 0 });
    OwnListing(2);
    List({ .id = 5, .category = 1 });
    List({ .id = 6, .category = 1, .language = OTHER_LANGUAGE });
    const FrameId list    = Make(PtSearchPartyListProc);
    const FrameId section = Section(list, 1);
    FrameSubclass(FrameGetChild(section, 0), RecordHeaderName, 0);
    s_headerNames.clear();
    FrameSendMsg(section, PT_SEARCH_CAT_MSG_SIZE, FrameMsgFromValue(1), nullptr);
    const std::wstring name = Coded(PtSearchCategoryTextId(1));
    ASSERT_FALSE(s_headerNames.empty());
    EXPECT_EQ(TextEncodeParams(57885, { { TEXT_PARAM_CODED_FIRST, name.c_str() }, { TEXT_PARAM_NUMBER_FIRST, 1 },
                                        { TEXT_PARAM_NUMBER_FIRST + 1, 2 } }),
              s_headerNames.back());
    EXPECT_EQ((std::vector<uint32_t>{ 5 }), Codes(FrameGetChild(section, 1), true));

    Request(6, 2);
    EXPECT_EQ(2u, Ask(section, PT_SEARCH_CAT_MSG_SHOWN));
    EXPECT_EQ(TextEncodeParams(57884, { { TEXT_PARAM_CODED_FIRST, name.c_str() }, { TEXT_PARAM_NUMBER_FIRST, 2 } }),
              s_headerNames.back());

    EXPECT_EQ(0u, Ask(section, PT_SEARCH_CAT_MSG_REMOVE, FrameMsgFromValue(99)));
    EXPECT_EQ(2u, Ask(section, PT_SEARCH_CAT_MSG_SHOWN));

    // Outside territory 2, or with the preference on, nothing hides.
    Receive({ 475, 6, 2 });
    EXPECT_EQ(1u, Ask(section, PT_SEARCH_CAT_MSG_SHOWN));
    PrefSetFlag(43, 1);
    FrameSendMsg(list, PT_SEARCH_LIST_MSG_FILTER, nullptr, nullptr);
    EXPECT_EQ(2u, Ask(section, PT_SEARCH_CAT_MSG_SHOWN));
}

TEST_F(PtSearchTest, RequestsFirstThenByOrderValue) {
    Party({ OWN_PLAYER });
    List({ .id = 1, .category = 0 });
    OwnListing(1);
    const struct {
        uint32_t id, order;
        bool     from, to;
    } parties[] = {
        { 2, 1, false, false }, { 3, 5, true, false }, { 4, 2, false, true },
        { 5, 9, true, true },   { 6, 3, true, true },  { 7, 0, false, false },
    };
    for (const auto & p : parties) {
        List({ .id = p.id, .category = 2, .order = p.order });
        if (p.from)
            Request(p.id, 1);
        if (p.to)
            Request(1, p.id);
    }
    const FrameId list = Make(PtSearchPartyListProc);
    EXPECT_EQ((std::vector<uint32_t>{ 6, 5, 4, 3, 7, 2 }), Codes(FrameGetChild(Section(list, 2), 1)));
    // A request moves its party up at once.
    Request(7, 1);
    EXPECT_EQ((std::vector<uint32_t>{ 6, 5, 4, 7, 3, 2 }), Codes(FrameGetChild(Section(list, 2), 1)));
}

// Categories show in the order 1, 2, 0, 4, 3, in the list and the drop
// list alike (whose values are the categories); each keeps its collapsed
// state in a flag of its own.
TEST_F(PtSearchTest, CategoryOrderAndCollapsedFlags) {
    const std::vector<uint32_t> order = { 1, 2, 0, 4, 3 };
    EXPECT_EQ(order, Codes(CtlViewGetPage(FrameGetChild(Make(PtSearchPartyListProc), 1))));
    const FrameId drop = FrameGetChild(Make(PtSearchDescriptionProc), DESC_CATEGORY);
    std::vector<uint32_t> values;
    for (unsigned i = 0; i < CtlDropListGetCount(drop); ++i)
        values.push_back(CtlDropListGetItemValue(drop, i));
    EXPECT_EQ(order, values);

    const unsigned flags[] = { 39, 40, 41, 42, 38 };
    for (uint32_t category = 0; category < 5; ++category) {
        PrefSetFlag(flags[category], 1);
        const FrameId section = Make(PtSearchCategoryProc, &category);
        EXPECT_FALSE(FrameIsShown(FrameGetChild(section, 1))) << category;
        FrameNotify(FrameGetChild(section, 0), FRAME_NOTIFY_EX, 1, nullptr);
        EXPECT_TRUE(FrameIsShown(FrameGetChild(section, 1))) << category;
        EXPECT_EQ(0u, PrefGetFlag(flags[category])) << category;
        FrameNotify(FrameGetChild(section, 0), FRAME_NOTIFY_EX, 0, nullptr);
        EXPECT_EQ(1u, PrefGetFlag(flags[category])) << category;
    }
}

// A category change moves the entry in one step; the emptied category hides.
TEST_F(PtSearchTest, ChangedCategoryMovesTheEntry) {
    Party({ OWN_PLAYER });
    List({ .id = 3, .category = 1 });
    const FrameId list  = Make(PtSearchPartyListProc);
    const FrameId items = CtlViewGetPage(FrameGetChild(list, 1));
    EXPECT_EQ((std::vector<uint32_t>{ 1 }), Codes(items, true));
    EXPECT_EQ(3u, Ask(list, PT_SEARCH_LIST_MSG_SELECTION));
    ASSERT_TRUE(Receive({ 480, 3, 4, 0 }));
    EXPECT_EQ((std::vector<uint32_t>{ 4 }), Codes(items, true));
    EXPECT_TRUE(SectionItem(Section(list, 4), 3));
    ASSERT_TRUE(Receive({ 478, 3 }));
    EXPECT_TRUE(Codes(items, true).empty());
    EXPECT_EQ(0u, Ask(list, PT_SEARCH_LIST_MSG_SELECTION));
}

// A member sees whisper and vote only; the leader's own listing selected
// disables whisper and hides vote; a party too big keeps its request or
// accept shown but disabled.
TEST_F(PtSearchTest, MemberSeesOnlyWhisperAndVote) {
    Party({ 30, OWN_PLAYER });
    List({ .id = 2, .members = 2 });
    ASSERT_TRUE(Receive({ 112, 60 }));
    Window();
    SelectParty(1, 2);
    EXPECT_EQ((std::vector<FrameChildCode>{ WIN_WHISPER, WIN_VOTE }), Shown());
    EXPECT_FALSE(FrameIsShown(WinChild(WIN_ADVERTISE)));
    ShowPage(PT_SEARCH_LIST_HENCHMEN);
    FrameNotify(CtlFrameListGetItemFrameId(MemberList(Page(PT_SEARCH_LIST_HENCHMEN)), 60), PT_NOTIFY_SELECT, 0, nullptr);
    EXPECT_EQ(60u, Ask(Page(PT_SEARCH_LIST_HENCHMEN), PT_SEARCH_LIST_MSG_SELECTION));
    EXPECT_TRUE(Shown().empty());
}

TEST_F(PtSearchTest, LeaderButtonsFollowSelectionAndRequests) {
    Party({ OWN_PLAYER, 30, 31 });
    List({ .id = 2, .members = 2 });
    List({ .id = 3, .members = 6 });
    List({ .id = 1, .category = 0 });
    OwnListing(1);
    Window();
    EXPECT_TRUE(FrameIsShown(WinChild(WIN_ADVERTISE)));
    EXPECT_TRUE(CtlBtnIsChecked(WinChild(WIN_ADVERTISE)));
    ShowPage(PT_SEARCH_LIST_PARTIES);
    SelectParty(0, 1);
    EXPECT_EQ((std::vector<FrameChildCode>{ WIN_WHISPER }), Shown());
    EXPECT_TRUE(Enabled().empty());
    SelectParty(1, 2);
    EXPECT_EQ((std::vector<FrameChildCode>{ WIN_REQUEST, WIN_WHISPER, WIN_VOTE }), Shown());
    EXPECT_EQ(Shown(), Enabled());
    SelectParty(1, 3);
    EXPECT_EQ((std::vector<FrameChildCode>{ WIN_REQUEST, WIN_WHISPER, WIN_VOTE }), Shown());
    EXPECT_EQ((std::vector<FrameChildCode>{ WIN_WHISPER, WIN_VOTE }), Enabled());
    Request(3, 1);
    EXPECT_EQ((std::vector<FrameChildCode>{ WIN_ACCEPT, 3, WIN_WHISPER, WIN_VOTE }), Shown());
    EXPECT_EQ((std::vector<FrameChildCode>{ 3, WIN_WHISPER, WIN_VOTE }), Enabled());
    Request(1, 3);
    EXPECT_EQ((std::vector<FrameChildCode>{ WIN_WHISPER, WIN_VOTE }), Shown());
    Receive({ 475, 3, 1 });
    EXPECT_EQ((std::vector<FrameChildCode>{ WIN_WITHDRAW, WIN_WHISPER, WIN_VOTE }), Shown());
    // A party elsewhere can be whispered, not voted on.
    MissionCliGetContext()->district = HERE_DISTRICT + 1;
    FrameBroadcastMsg(UI_MSG_PARTY_FLAGS_CHANGED, nullptr, nullptr);
    EXPECT_EQ((std::vector<FrameChildCode>{ WIN_WITHDRAW, WIN_WHISPER }), Enabled());
}

// In a battle outpost the parties page is disabled and the window opens on
// the next page that has content.
TEST_F(PtSearchTest, WithoutPartiesTheWindowOpensOnHeroesOrHenchmen) {
    Party({ OWN_PLAYER });
    MissionCliGetContext()->missionId = PT_TEST_BATTLE_4;
    ASSERT_TRUE(Receive({ 112, 60 }));
    Window();
    EXPECT_FALSE(CtlPageIsPageEnabled(WinChild(WIN_PAGES), PT_SEARCH_LIST_PARTIES));
    EXPECT_EQ(PT_SEARCH_LIST_HENCHMEN, GmContextGet()->partySearchTab);
    EXPECT_FALSE(FrameIsShown(WinChild(WIN_ADVERTISE)));
    FrameDestroy(m_window);

    ASSERT_TRUE(Receive({ 114, 3, 20, 1, 2, 5, 6, 7, 0 }));
    GmContextGet()->partySearchTab = PT_SEARCH_LIST_PARTIES;
    Window();
    EXPECT_EQ(PT_SEARCH_LIST_HEROES, GmContextGet()->partySearchTab);
    // The last henchman gone, the henchman page closes and the list moves on.
    ShowPage(PT_SEARCH_LIST_HENCHMEN);
    ASSERT_EQ(1, CharCliRecv61(60));
    EXPECT_FALSE(CtlPageIsPageEnabled(WinChild(WIN_PAGES), PT_SEARCH_LIST_HENCHMEN));
    EXPECT_EQ(PT_SEARCH_LIST_HEROES, GmContextGet()->partySearchTab);
}

TEST_F(PtSearchTest, PostingSendsOnlyWhatChanged) {
    Party({ OWN_PLAYER });
    Window();
    const FrameId desc = WinChild(WIN_DESC), edit = FrameGetChild(desc, DESC_EDIT);
    const FrameId drop = FrameGetChild(desc, DESC_CATEGORY);
    TakeSent();
    // No listing and no text: a new category sends nothing.
    CtlDropListSetSelection(drop, 1);
    FrameNotify(drop, CTL_DROPLIST_NOTIFY_CHANGED, 1, nullptr);
    EXPECT_TRUE(Sent().empty());

    CtlEditSetText(edit, L"Come along");
    FrameNotify(edit, CTL_EDIT_NOTIFY_ENTER, 0, nullptr);
    EXPECT_TRUE(CtlBtnIsChecked(WinChild(WIN_ADVERTISE)));
    std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(168u, sent[0].id);
    EXPECT_EQ(2u, sent[0].Word(1));
    EXPECT_EQ(L"Come along", SentText(sent[0], 2, 32));
    EXPECT_EQ(0u, sent[0].Word(2 + 32 / 2));

    // The server lists it; the same text and category send nothing, a new
    // category only 172.
    List({ .id = 4, .category = 2, .description = L"Come along" });
    OwnListing(4);
    FrameNotify(edit, CTL_EDIT_NOTIFY_ENTER, 0, nullptr);
    EXPECT_TRUE(Sent().empty());
    CtlDropListSetSelection(drop, 0);
    FrameNotify(drop, CTL_DROPLIST_NOTIFY_CHANGED, 0, nullptr);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 172, 1 } }), Sent());
    FrameNotify(WinChild(WIN_ADVERTISE), CTL_NOTIFY_UNCHECKED, 0, nullptr);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 169 } }), Sent(0));
}

TEST_F(PtSearchTest, DescriptionPanelKeepsTypedTextUntilCleared) {
    const FrameId desc = Make(PtSearchDescriptionProc), edit = FrameGetChild(desc, DESC_EDIT);
    EXPECT_EQ(1u, Ask(desc, PT_SEARCH_PANEL_MSG_CATEGORY));
    CtlEditSetText(edit, L"0123456789012345678901234567890123456789");
    EXPECT_EQ(PARTY_SEARCH_DESC_CHARS - 1, Ask(desc, PT_SEARCH_PANEL_MSG_LENGTH));
    CtlDropListSetSelection(FrameGetChild(desc, DESC_CATEGORY), 3);
    FrameSendMsg(desc, PT_SEARCH_PANEL_MSG_RESET, nullptr, nullptr);
    EXPECT_EQ(4u, Ask(desc, PT_SEARCH_PANEL_MSG_CATEGORY));
    EXPECT_EQ(PARTY_SEARCH_DESC_CHARS - 1, Ask(desc, PT_SEARCH_PANEL_MSG_LENGTH));
    FrameSendMsg(desc, PT_SEARCH_PANEL_MSG_RESET, FrameMsgFromValue(1), nullptr);
    EXPECT_EQ(1u, Ask(desc, PT_SEARCH_PANEL_MSG_CATEGORY));
    EXPECT_EQ(0u, Ask(desc, PT_SEARCH_PANEL_MSG_LENGTH));
}

// Heroes by profession 1 to 10 in record order; others get no row. A custom
// name shows as typed.
TEST_F(PtSearchTest, HeroListGroupsByProfession) {
    const uint32_t none[11] = {};
    for (auto [hero, primary] : { std::pair{ 5u, 3u }, std::pair{ 2u, 1u }, std::pair{ 7u, 11u }, std::pair{ 3u, 3u },
                                  std::pair{ 9u, 0u }, std::pair{ 4u, 10u } })
        ASSERT_EQ(1, CharCliRecv115(hero, 20, primary, 0, 0, 0, 0, 0, none, nullptr));
    uint32_t custom[11] = { 1 };
    ASSERT_EQ(1, CharCliRecv115(6, 20, 2, 0, 0, 0, 0, 0, custom, L"<b>Max</b>"));
    const FrameId page = Make(PtSearchHeroListProc);
    EXPECT_EQ((std::vector<uint32_t>{ 2, 6, 3, 5, 4 }), Codes(MemberList(page)));

    const FrameId named = CtlFrameListGetItemFrameId(MemberList(page), 6);
    EXPECT_EQ(TextEncodeParams(1222, { { TEXT_PARAM_CODED_FIRST, GmFormatProfessionText(2, 0, 20) },
                                       { TEXT_PARAM_LITERAL_FIRST + 1, L"<b>Max</b>" } }),
              Text(FrameGetChild(named, MEMBER_LINE)));
}

// Henchmen in the own party carry the note; a change of the own party's
// members drops every mark; a selected member shows grey.
TEST_F(PtSearchTest, HenchmanMarksFollowTheOwnParty) {
    Party({ OWN_PLAYER });
    for (uint32_t agent : { 60u, 61u })
        ASSERT_TRUE(Receive({ 112, agent }));
    AddHenchman(OWN_PARTY, 60);
    const FrameId page = Make(PtSearchHenchmanListProc), list = MemberList(page);
    const FrameId in = CtlFrameListGetItemFrameId(list, 60), out = CtlFrameListGetItemFrameId(list, 61);
    EXPECT_TRUE(FrameIsShown(FrameGetChild(in, MEMBER_NOTE)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(out, MEMBER_NOTE)));
    FrameSendMsg(in, CTL_FRAMELIST_ITEM_MSG_SELECTED, nullptr, nullptr);
    EXPECT_EQ(0xFFB4B4B4u, Color(FrameGetChild(in, MEMBER_LINE)));
    FrameSendMsg(out, CTL_FRAMELIST_ITEM_MSG_SELECTED, nullptr, nullptr);
    EXPECT_EQ(0xFFFFEAB8u, Color(FrameGetChild(out, MEMBER_LINE)));

    const uint32_t otherParty[] = { 9 };
    FrameBroadcastMsg(UI_MSG_PARTY_MEMBER_CHANGED, (void *) otherParty, nullptr);
    EXPECT_TRUE(FrameIsShown(FrameGetChild(in, MEMBER_NOTE)));
    const uint32_t ownParty[] = { 0 };
    FrameBroadcastMsg(UI_MSG_PARTY_MEMBER_CHANGED, (void *) ownParty, nullptr);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(in, MEMBER_NOTE)));
    FrameBroadcastMsg(UI_MSG_PARTY_CLIENT_CHANGED, nullptr, nullptr);
    EXPECT_TRUE(FrameIsShown(FrameGetChild(in, MEMBER_NOTE)));

    // A removal of a henchman the list never had is logged, not fatal.
    const uint32_t unknown[] = { 99 };
    FrameBroadcastMsg(UI_MSG_CHAR_LIST_REMOVED, (void *) unknown, nullptr);
    EXPECT_EQ((std::vector<uint32_t>{ 60, 61 }), Codes(list));
}

TEST_F(PtSearchTest, WindowAnnouncesItsLifeAndSendsThroughTheClients) {
    Party({ OWN_PLAYER });
    List({ .id = 3 });
    ASSERT_TRUE(Receive({ 112, 60 }));
    Window();
    uint32_t open = 0;
    FrameBroadcastMsg(UI_MSG_PARTY_SEARCH_IS_OPEN, &open, nullptr);
    EXPECT_EQ(1u, open);
    TakeSent();
    SelectParty(1, 3);
    FrameSendMsg(WinChild(WIN_REQUEST), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    // Without a listing of its own the request posts one aimed at the party.
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { 168, 1 } }), Sent());
    // A double click hires through the default button.
    ShowPage(PT_SEARCH_LIST_HENCHMEN);
    const FrameId henchman = CtlFrameListGetItemFrameId(MemberList(Page(PT_SEARCH_LIST_HENCHMEN)), 60);
    FrameNotify(henchman, PT_NOTIFY_SELECT, 0, nullptr);
    FrameNotify(henchman, PT_NOTIFY_FIT, 0, nullptr);
    EXPECT_EQ(1u, Sent().size());
    FrameDestroy(m_window);
    open = 0;
    FrameBroadcastMsg(UI_MSG_PARTY_SEARCH_IS_OPEN, &open, nullptr);
    EXPECT_EQ(0u, open);
}

} // namespace
