// The roster over the guild client's own records: the order of a
// category's members, the action button and the actions a rank offers, the
// categories with their counts, and the minute tick of last-seen texts.

#include "client/ui/game/guild/tests/guildtest.h"
#include "base/rtl/time.h"
#include "client/const/consttime.h"
#include "client/ui/controls/uictldropmenu.h"
#include "client/ui/controls/uictlgroupheader.h"
#include "client/ui/game/gmviewmsg.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltextbtn.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frlocal.h"
#include "testing/qvtest.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace {

class GuildRosterTest : public GuildFixture {
protected:
    static constexpr uint32_t OTHER_GUILD = 8;

    // A member as message 294 gives it; minutes since last seen, 0 for none.
    const GuildMember * Member (const wchar_t name[], unsigned rank, unsigned online, unsigned minutes = 0) {
        EXPECT_TRUE(Receive({ 294, (uintptr_t) name, (uintptr_t) L"", (uintptr_t) L"Third", (uintptr_t) L"", 0, minutes,
                              0, online, rank }));
        return GuildCliFindMember(name);
    }
    void JoinAs (unsigned rank) {
        MissionCliSetPlayerName(L"Me");
        Join(rank);
        Member(L"Me", rank, 1);
    }
    void Ally (uint32_t guildId, uint8_t seed, uint32_t allianceRank) {
        Guid guid = MakeGuid(seed);
        if (guildId != OWN_GUILD) {
            ASSERT_TRUE(Receive({ 287, guildId, (uintptr_t) guid.bytes, (uintptr_t) L"Other", (uintptr_t) L"OT", 50, 1, 2,
                                  3, 4, 5, 600, 7, 1, 10, 0 }));
        }
        ASSERT_TRUE(Receive({ 277, guildId, (uintptr_t) guid.bytes, allianceRank, 0 }));
    }
    // The roster page's categories and lines.
    FrameId Categories () const {
        return CtlViewGetPage(FrameGetChild(FrameGetChild(Page(GUILD_PAGE_ROSTER), 0), 0));
    }
    std::vector<unsigned> Ranks () const { return Codes(Categories()); }
    // A category's title as its header's name last received it; the first
    // look has every category set its title again.
    std::wstring Title (unsigned rank) const {
        const FrameId category = CtlFrameListGetItemFrameId(Categories(), (FrameChildCode) rank);
        const FrameId name     = FrameGetChild(FrameGetChild(category, GUILD_CATEGORY_CHILD_HEADER),
                                               UI_GROUPHEADER_CHILD_NAME);
        if (!FrameHasClass(name, RecordTitle)) {
            FrameSubclass(name, RecordTitle, 0);
            FrameSendMsg(FrameGetChild(Page(GUILD_PAGE_ROSTER), 0), GUILD_MEMBERS_MSG_UPDATE_TITLES, nullptr, nullptr);
        }
        return s_titles[name];
    }
    static int RecordTitle (const FrameMsgHdr & hdr, void * msg, void * reply) {
        if (hdr.msgId == CTL_TEXTBTN_MSG_SET_TEXT)
            s_titles[hdr.frameId] = (const wchar_t *) msg;
        return FrameDefProc(hdr, msg, reply);
    }
    static inline std::map<FrameId, std::wstring> s_titles;
    static std::wstring Counts (unsigned titleId, unsigned online, unsigned total) {
        return TextEncodeParams(35880, { { 10, TextEncode(titleId) }, { 1, online }, { 2, total } });
    }
    std::vector<std::wstring> Lines (unsigned rank) const {
        std::vector<std::wstring> names;
        for (unsigned index : Codes(CategoryList(rank)))
            names.push_back(GuildCliGetMember(index)->characterName);
        return names;
    }
    FrameId CategoryList (unsigned rank) const {
        return FrameGetChild(CtlFrameListGetItemFrameId(Categories(), (FrameChildCode) rank), GUILD_CATEGORY_CHILD_LIST);
    }
    FrameId Line (unsigned rank, const wchar_t name[]) const {
        return CtlFrameListGetItemFrameId(CategoryList(rank), (FrameChildCode) GuildCliFindMember(name)->slot);
    }
    std::wstring Status (unsigned rank, const wchar_t name[]) const {
        return Coded(FrameGetChild(Line(rank, name), GUILD_MEMBER_CHILD_STATUS));
    }
    // A member update as messages 299, 300 and 297 give it.
    void Update (const wchar_t name[], unsigned rank, unsigned online, unsigned minutes = 0) {
        ASSERT_TRUE(Receive({ 299, minutes, online }));
        ASSERT_TRUE(Receive({ 300, rank }));
        ASSERT_TRUE(Receive({ 297, (uintptr_t) name }));
    }
    static std::vector<GuildMemberAction> Actions (const GuildMember * member) {
        GuildMemberAction actions[GUILD_MEMBER_ACTIONS_MAX];
        return { actions, actions + GuildMemberActions(*member, actions) };
    }
};

GuildMemberAction Named (uint32_t action, uint32_t group, unsigned textId) {
    return { action, group, textId, GUILD_LABEL_MEMBER, true };
}

TEST_F(GuildRosterTest, OnlineByNameThenOfflineByTimeUnitsThenWithoutValue) {
    JoinAs(GUILD_RANK_LEADER);
    std::vector<const GuildMember *> members = {
        Member(L"Ed", 0, 0),        Member(L"Cy", 0, 0, 180), Member(L"Dee", 0, 0, 59),
        Member(L"Ax", 0, 0, 230),   Member(L"Bo", 0, 2),      Member(L"Al", 0, 3),
        Member(L"Abe", 0, 0, 3 * 1440),
    };
    const uint32_t now = TimeGetMs();
    std::sort(members.begin(), members.end(), [now] (const GuildMember * lhs, const GuildMember * rhs) {
        return GuildMemberSortsAfter(*rhs, *lhs, now);
    });
    std::vector<std::wstring> names;
    for (const GuildMember * member : members)
        names.push_back(member->characterName);
    // 3 h and 3 h 50 min are both {hours, 3}; days go after hours.
    EXPECT_EQ((std::vector<std::wstring>{ L"Al", L"Bo", L"Dee", L"Ax", L"Cy", L"Abe", L"Ed" }), names);
}

TEST_F(GuildRosterTest, SecondsAwayCountsAcrossTheMillisecondWrap) {
    GuildMember member {};
    member.status     = 2;
    member.statusTime = 0xFFFFF000u;
    EXPECT_EQ(2 * 60 + 8u, GuildMemberSecondsAway(member, 0x1000));
    member.status = 0;
    EXPECT_EQ(0u, GuildMemberSecondsAway(member, 0x1000));
    member.status = UINT32_MAX;
    EXPECT_EQ(UINT32_MAX, GuildMemberSecondsAway(member, 0x1000));

    // 59 minutes become an hour a minute later.
    member.status     = 59;
    member.statusTime = 1000;
    EXPECT_EQ(TIME_UNIT_MINUTES, TimeSplitUnits(GuildMemberSecondsAway(member, 1000)).unit);
    const TimeUnits later = TimeSplitUnits(GuildMemberSecondsAway(member, 61000));
    EXPECT_EQ(TIME_UNIT_HOURS, later.unit);
    EXPECT_EQ(1u, later.count);
}

TEST_F(GuildRosterTest, ActionsFollowBothRanks) {
    struct Case {
        unsigned                       ownRank;
        unsigned                       rank;
        unsigned                       online;
        bool                           enabled;
        std::vector<GuildMemberAction> actions;
    };
    const Case cases[] = {
        { 5, 4, 1, true, { Named(19, 0, 443), Named(13, 2, 562), Named(2, 2, 561), Named(1, 2, 560) } },
        { 5, 1, 0, true, { Named(18, 1, 548) } },
        { 5, 3, 0, true, { Named(16, 2, 568), Named(13, 2, 562), Named(2, 2, 561) } },
        { 5, 2, 1, true, { Named(19, 0, 443), Named(11, 2, 563) } },
        { 5, 0, 0, true, {} },
        { 4, 4, 0, false, {} },
        { 4, 3, 0, true, { Named(16, 2, 568), Named(13, 2, 562) } },
        { 4, 2, 0, true, { Named(11, 2, 563) } },
        { 3, 0, 0, false, {} },
        { 3, 4, 2, true, { Named(19, 0, 443) } },
    };
    for (const Case & c : cases) {
        JoinAs(c.ownRank);
        const GuildMember * member = Member(L"Them", c.rank, c.online);
        ASSERT_TRUE(member);
        EXPECT_EQ(c.enabled, GuildMemberMenuEnabled(*member)) << c.ownRank << " " << c.rank;
        EXPECT_EQ(c.actions, Actions(member)) << c.ownRank << " " << c.rank;
        ASSERT_TRUE(Receive({ 295, (uintptr_t) L"Them" }));
    }
}

TEST_F(GuildRosterTest, OwnLineOffersLeavingByRankAndAlliance) {
    JoinAs(GUILD_RANK_LEADER);
    const GuildMember * own = Member(L"Me", GUILD_RANK_LEADER, 0);
    ASSERT_TRUE(own);
    EXPECT_TRUE(GuildMemberMenuEnabled(*own));
    EXPECT_EQ((std::vector<GuildMemberAction>{ Named(3, 3, 567) }), Actions(own));

    Member(L"Vic", 3, 0);
    EXPECT_EQ((std::vector<GuildMemberAction>{ { 3, 3, 641, GUILD_LABEL_OWN_GUILD, false } }), Actions(own));
    ASSERT_TRUE(Receive({ 295, (uintptr_t) L"Vic" }));

    // Leading an alliance of the own guild alone does not count.
    Ally(OWN_GUILD, OWN_SEED, GUILD_ALLIANCE_LEADER);
    EXPECT_EQ((std::vector<GuildMemberAction>{ Named(3, 3, 567) }), Actions(own));
    Ally(OTHER_GUILD, 2, 2);
    EXPECT_EQ((std::vector<GuildMemberAction>{ { 3, 3, 1852, GUILD_LABEL_OWN_GUILD, false } }), Actions(own));

    Rank(GUILD_RANK_OFFICER);
    EXPECT_EQ((std::vector<GuildMemberAction>{ Named(15, 3, 564) }), Actions(own));
    Rank(2);
    EXPECT_TRUE(Actions(own).empty());
}

TEST_F(GuildRosterTest, CategoriesCountTheirMembersAndFollowRankChanges) {
    JoinAs(GUILD_RANK_LEADER);
    Member(L"Ann", 4, 1);
    Member(L"Bob", 4, 0, 10);
    Member(L"Cat", 3, 0);
    Member(L"Inv", 1, 0);
    RosterReady();
    ASSERT_TRUE(Open());
    // Management mode keeps the empty category of rank 2.
    EXPECT_EQ((std::vector<unsigned>{ 5, 4, 3, 1, 2 }), Ranks());
    EXPECT_EQ(std::wstring(TextEncode(36697)), Title(5));
    EXPECT_EQ(Counts(36699, 1, 2), Title(4));
    EXPECT_EQ(std::wstring(TextEncodeParams(33692, { { 10, TextEncode(35881) }, { 1, 1u } })), Title(1));
    EXPECT_EQ(std::wstring(TextEncode(36692)), Title(2));
    EXPECT_EQ((std::vector<std::wstring>{ L"Ann", L"Bob" }), Lines(4));

    // Coming online counts and moves the line up; a new rank moves it.
    Member(L"Abe", 4, 0, 5);
    Update(L"Bob", 4, 2);
    EXPECT_EQ(Counts(36699, 2, 3), Title(4));
    EXPECT_EQ((std::vector<std::wstring>{ L"Ann", L"Bob", L"Abe" }), Lines(4));
    Update(L"Bob", 3, 2);
    EXPECT_EQ(Counts(36699, 1, 2), Title(4));
    EXPECT_EQ(Counts(36696, 1, 2), Title(3));
    EXPECT_EQ((std::vector<std::wstring>{ L"Bob", L"Cat" }), Lines(3));

    // Emptied categories go, but for ranks 1 and 2 while managing.
    ASSERT_TRUE(Receive({ 295, (uintptr_t) L"Bob" }));
    ASSERT_TRUE(Receive({ 295, (uintptr_t) L"Cat" }));
    ASSERT_TRUE(Receive({ 295, (uintptr_t) L"Inv" }));
    EXPECT_EQ((std::vector<unsigned>{ 5, 4, 1, 2 }), Ranks());
    Rank(3);
    EXPECT_EQ((std::vector<unsigned>{ 5, 4 }), Ranks());
}

// The list selects the first line of its first shown category (a member
// index of 0 included) and clears to nothing.
TEST_F(GuildRosterTest, TheMembersListSelectsItsFirstShownLineAndClears) {
    JoinAs(GUILD_RANK_LEADER);
    Member(L"Ann", 4, 1);
    RosterReady();
    ASSERT_TRUE(Open());
    const FrameId   members = FrameGetChild(Page(GUILD_PAGE_ROSTER), 0);
    GuildMemberPick pick    = {};
    FrameSendMsg(members, GUILD_MEMBERS_MSG_SELECT_FIRST, nullptr, &pick);
    EXPECT_EQ(1u, pick.found);
    EXPECT_EQ(GuildCliFindMember(L"Me")->slot, pick.member);
    const CtlFrameListSelection selected = CtlFrameListGetSelection(CategoryList(GUILD_RANK_LEADER));
    EXPECT_TRUE(selected.selected);
    EXPECT_EQ((FrameChildCode) pick.member, selected.code);
    FrameSendMsg(members, GUILD_MEMBERS_MSG_CLEAR, nullptr, nullptr);
    EXPECT_TRUE(Ranks().empty());
    FrameSendMsg(members, GUILD_MEMBERS_MSG_SELECT_FIRST, nullptr, &pick);
    EXPECT_EQ(0u, pick.found);
}

TEST_F(GuildRosterTest, InvitationCategoriesOfferInvitingByRankAndStatus) {
    MissionCliSetPlayerName(L"Me");
    Join(GUILD_RANK_OFFICER, 30);
    Member(L"Me", GUILD_RANK_OFFICER, 1);
    Member(L"Inv", 1, 0);
    RosterReady();
    ASSERT_TRUE(Open());
    // {information text, invite edit} of ranks 1 and 2.
    auto extras = [this] (unsigned rank) {
        const FrameId category = CtlFrameListGetItemFrameId(Categories(), (FrameChildCode) rank);
        const FrameId info     = FrameGetChild(category, GUILD_CATEGORY_CHILD_INFO);
        TArray<wchar_t> text;
        if (info)
            CtlTextMlGetText(info, &text);
        return std::make_pair(std::wstring(text.Count() ? text.Ptr() : L""),
                              FrameGetChild(category, GUILD_CATEGORY_CHILD_INVITE) != 0);
    };
    auto info = [] (unsigned textId, bool edit) { return std::make_pair(std::wstring(TextEncode(textId)), edit); };
    EXPECT_EQ(info(516, true), extras(1));
    EXPECT_EQ(info(36695, false), extras(2));

    // A status of 40 lets officers invite guests.
    ASSERT_TRUE(Receive({ 293, OWN_GUILD, 60 }));
    EXPECT_EQ(info(515, true), extras(2));

    // Below rank 4 nobody invites; the empty category 2 goes.
    Rank(3);
    EXPECT_EQ((std::vector<unsigned>{ 4, 1 }), Ranks());
    EXPECT_EQ(info(36693, false), extras(1));
}

TEST_F(GuildRosterTest, MenuOffersTheRanksActionsAndAsksBeforeStarting) {
    JoinAs(GUILD_RANK_LEADER);
    Member(L"Ann", 4, 1);
    Member(L"Bea", 3, 0, 5);
    RosterReady();
    ASSERT_TRUE(Open());
    // The menu's button checked by the user opens the list, which the line
    // fills; the items' codes and user values, in order.
    auto menuOf = [this] (unsigned rank, const wchar_t name[]) {
        return FrameGetChild(Line(rank, name), GUILD_MEMBER_CHILD_MENU);
    };
    auto open = [] (FrameId menu) {
        FrameId button = 0;
        FrameSendMsg(menu, UI_DROPMENU_MSG_GET_BUTTON, nullptr, &button);
        FrameNotify(button, FRAME_NOTIFY_EX + 1, 0, nullptr);
        std::vector<std::pair<FrameChildCode, uintptr_t>> items;
        const FrameId list = FrameGetChild(menu, UI_DROPMENU_CHILD_LIST);
        for (FrameId item = FrameGetRelative(list, FRAME_REL_CHILD_FIRST, 0); item;
             item = FrameGetRelative(list, FRAME_REL_CHILD_NEXT, item))
            items.emplace_back(FrameGetChildCode(item), FrameGetUserData(item));
        return items;
    };
    auto choose = [] (FrameId menu, uintptr_t action) {
        const FrameId list = FrameGetChild(menu, UI_DROPMENU_CHILD_LIST);
        for (FrameId item = FrameGetRelative(list, FRAME_REL_CHILD_FIRST, 0); item;
             item = FrameGetRelative(list, FRAME_REL_CHILD_NEXT, item))
            if (FrameGetChildCode(item) == UI_DROPMENU_ITEM_ENTRY && FrameGetUserData(item) == action)
                return (void) FrameNotify(item, FRAME_NOTIFY_EX, 0, nullptr);
        ADD_FAILURE() << "no action " << action;
    };
    using Item = std::pair<FrameChildCode, uintptr_t>;
    const FrameId ann = menuOf(4, L"Ann");
    EXPECT_TRUE(FrameIsEnabled(ann));
    const std::vector<Item> items = open(ann);
    ASSERT_EQ(5u, items.size());
    EXPECT_EQ((Item{ UI_DROPMENU_ITEM_ENTRY, 19 }), items[0]);
    EXPECT_EQ(UI_DROPMENU_ITEM_SEPARATOR, items[1].first);
    EXPECT_EQ((std::vector<uintptr_t>{ 13, 2, 1 }),
              (std::vector<uintptr_t>{ items[2].second, items[3].second, items[4].second }));
    // The roster's looks: the small button, entries at least as high.
    FrameId button = 0;
    FrameSendMsg(ann, UI_DROPMENU_MSG_GET_BUTTON, nullptr, &button);
    const MathVec2 size = FrameMeasure(button, { 0, 0 });
    EXPECT_EQ(32.0f, size.x);
    EXPECT_EQ(16.0f, size.y);
    const FrameId entry = FrameGetRelative(FrameGetChild(ann, UI_DROPMENU_CHILD_LIST), FRAME_REL_CHILD_FIRST, 0);
    EXPECT_TRUE(FrameHasClass(entry, GuildMemberMenuEntryProc));
    EXPECT_LE(16.0f, FrameMeasure(entry, { 200, 0 }).y);

    // "No" forgets the action; "yes" sends it with the member's name.
    choose(ann, 13);
    const FrameId refused = FrameGetChild(Line(4, L"Ann"), GUILD_MEMBER_CHILD_CONFIRM);
    ASSERT_TRUE(refused);
    EXPECT_EQ(std::wstring(TextEncodeParams(613, { { 7, Literal(L"Ann").c_str() } })), BoxText(refused, false));
    TakeSent();
    FrameNotify(FrameGetChild(refused, DLG_MSG_CHILD_BTN4), CTL_NOTIFY_CLICKED, 0, nullptr);
    EXPECT_TRUE(TakeSent().empty());

    const FrameId bea = menuOf(3, L"Bea");
    open(bea);
    choose(bea, 16);
    const FrameId confirm = FrameGetChild(Line(3, L"Bea"), GUILD_MEMBER_CHILD_CONFIRM);
    ASSERT_TRUE(confirm);
    EXPECT_EQ(std::wstring(TextEncodeParams(615, { { 7, Literal(L"Bea").c_str() } })), BoxText(confirm, false));
    FrameNotify(FrameGetChild(confirm, DLG_MSG_CHILD_BTN6), CTL_NOTIFY_CLICKED, 0, nullptr);
    const std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(187u, sent[0].id);
    EXPECT_EQ(L"Bea", sent[0].Text(8));
}

TEST_F(GuildRosterTest, TabardShowsTheOwnCapeOnceTheGuildHasOne) {
    Join(GUILD_RANK_OFFICER, 10);
    RosterReady();
    ASSERT_TRUE(Open());
    const FrameId tabard = FrameGetChild(Page(GUILD_PAGE_ROSTER), 1);
    ASSERT_TRUE(tabard);
    EXPECT_FALSE(FrameIsShown(tabard));
    // The full record at a status with a cape.
    ASSERT_TRUE(Receive({ 288, OWN_GUILD, (uintptr_t) MakeGuid(OWN_SEED).bytes, (uintptr_t) L"Ours", (uintptr_t) L"OUR",
                          50, 3, 1, 2, 3, 4, 5, 600, 7, 1, 10, 13, 12, 11, 0 }));
    EXPECT_TRUE(FrameIsShown(tabard));
}

TEST_F(GuildRosterTest, LastSeenTextsAdvanceOnTheMinuteTick) {
    JoinAs(GUILD_RANK_LEADER);
    Member(L"New", 3, 0);
    Member(L"Old", 3, 0, 59);
    RosterReady();
    ASSERT_TRUE(Open());
    EXPECT_EQ(std::wstring(TextEncode(494)), Status(5, L"Me"));
    EXPECT_EQ(std::wstring(ConstTimeFormatElapsedDesc({ TIME_UNIT_MINUTES, 59 })), Status(3, L"Old"));
    EXPECT_EQ(std::wstring(TextEncode(493)), Status(3, L"New"));
    EXPECT_EQ((std::vector<std::wstring>{ L"Old", L"New" }), Lines(3));

    ClockAdvance(60000);
    FrameMsgTimer tick = { GUILD_ROSTER_TIMER, GUILD_ROSTER_TIMER_SECONDS };
    FrameMsgSend(FrameLookup(Page(GUILD_PAGE_ROSTER)), FRAME_MSG_TIMER, &tick, nullptr);
    EXPECT_EQ(std::wstring(ConstTimeFormatElapsedDesc({ TIME_UNIT_HOURS, 1 })), Status(3, L"Old"));
    EXPECT_EQ(std::wstring(TextEncode(493)), Status(3, L"New"));
}

TEST_F(GuildRosterTest, DoubleClickWhispersToOnlineMembersOnly) {
    JoinAs(GUILD_RANK_LEADER);
    Member(L"Far", 3, 0, 5);
    Member(L"Pal", 3, 1);
    RosterReady();
    ASSERT_TRUE(Open());
    Watch(UI_MSG_CHAT_WHISPER_TO, { GsField::TEXT });
    const struct {
        const wchar_t * name;
        uint32_t        button;
        uint32_t        doubleClick;
    } clicks[] = { { L"Pal", 0, 0 }, { L"Pal", 1, 1 }, { L"Far", 0, 1 }, { L"Pal", 0, 1 } };
    for (const auto & click : clicks) {
        FrameMouseMsg mouse = { click.button, click.doubleClick, 0, 0, 1, 0, 0 };
        FrameMsgSend(FrameLookup(Line(3, click.name)), FRAME_MSG_MOUSE_DOWN, &mouse, nullptr);
    }
    const std::vector<GameStateBroadcast> whispers = TakeBroadcasts();
    ASSERT_EQ(1u, whispers.size());
    EXPECT_EQ(std::vector<std::wstring>{ L"Pal" }, whispers[0].texts);
}

TEST_F(GuildRosterTest, TooltipShowsAValidNoteAndFollowsItsMember) {
    JoinAs(GUILD_RANK_LEADER);
    const std::wstring coded = TextEncode(1234);
    ASSERT_TRUE(Receive({ 294, (uintptr_t) L"Key", (uintptr_t) L"Shown", (uintptr_t) L"Third", (uintptr_t) coded.c_str(),
                          0, 59, 0, 0, 3 }));
    ASSERT_TRUE(Receive({ 294, (uintptr_t) L"Raw", (uintptr_t) L"", (uintptr_t) L"Third", (uintptr_t) L"not coded", 0,
                          0, 0, 1, 3 }));
    Member(L"Inv", GUILD_RANK_INVITED_MEMBER, 0);
    RosterReady();
    ASSERT_TRUE(Open());
    EXPECT_TRUE(FrameHasTooltip(Line(3, L"Key")));
    auto tip = [this] (const wchar_t name[]) {
        const uint32_t slot = GuildCliFindMember(name)->slot;
        return FrameCreate(m_root, 0, 0x7000 + slot, GuildMemberTipProc, (void *) &slot, nullptr);
    };
    const FrameId key = tip(L"Key");
    EXPECT_EQ(std::wstring(TextEncodeParams(8, { { 7, Literal(L"Shown").c_str() } })), Coded(FrameGetChild(key, 0)));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(key, 1)));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(key, 4)));
    EXPECT_EQ(coded, Coded(FrameGetChild(key, 4)));
    auto away = [] (unsigned seconds) {
        return std::wstring(TextEncodeParams(38395, { { 10, TextEncode(493) }, { 11, ConstTimeFormatElapsed(seconds) } }));
    };
    EXPECT_EQ(away(59 * 60), Coded(FrameGetChild(key, 5)));
    // The 30-second timer, then the member's update, refresh it.
    ClockAdvance(3600 * 1000);
    FrameMsgTimer tick = { 0, 30 };
    FrameMsgSend(FrameLookup(key), FRAME_MSG_TIMER, &tick, nullptr);
    EXPECT_EQ(away(119 * 60), Coded(FrameGetChild(key, 5)));
    Update(L"Key", 3, 2);
    EXPECT_EQ(std::wstring(TextEncodeParams(557, { { 10, TextEncode(492) } })), Coded(FrameGetChild(key, 5)));

    // A note that is no coded text is not shown; the key name goes with
    // a display name equal to it.
    const FrameId raw = tip(L"Raw");
    EXPECT_FALSE(FrameIsShown(FrameGetChild(raw, 4)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(raw, 1)));
    // A pending invitation shows its date, and no note or status.
    const FrameId inv = tip(L"Inv");
    const CodedText joined = ConstTimeFormatDateShort(GuildDateToFileTime(GuildCliFindMember(L"Inv")->number), true);
    EXPECT_EQ(std::wstring(TextEncodeParams(553, { { 10, joined } })), Coded(FrameGetChild(inv, 2)));
    EXPECT_FALSE(FrameGetChild(inv, 4));
    EXPECT_FALSE(FrameGetChild(inv, 5));
}

} // namespace
