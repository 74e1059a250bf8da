// The alliance page over the guild client: an alliance of four guilds by
// status, the buttons a selection offers, the requests they confirm first,
// the travel of a double click and the incoming invitations' list.

#include "client/ui/game/guild/tests/guildtest.h"
#include "base/rtl/str.h"
#include "client/ui/game/guild/guildcategory.h"
#include "client/ui/uigame.h"
#include "engine/controls/ctlframelist.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frlocal.h"
#include "testing/qvtest.h"

#include <vector>

namespace {

class GuildAllianceTest : public GuildFixture {
protected:
    static constexpr uint32_t ALPHA   = 8;   // allied
    static constexpr uint32_t BRAVO   = 9;   // allied
    static constexpr uint32_t INVITED = 10;  // invited

    // A guild's record; its alliance entry at that status.
    void Guild (uint32_t guildId, const wchar_t name[], unsigned status = 50) {
        ASSERT_TRUE(Receive({ 287, guildId, (uintptr_t) MakeGuid((uint8_t) guildId).bytes, (uintptr_t) name,
                              (uintptr_t) L"TG", status, 1, 2, 3, 4, 5, 600, 7, 1, 10, 0 }));
    }
    void Ally (uint32_t guildId, uint32_t allianceStatus, uint32_t date = 0) {
        const uint8_t seed = guildId == OWN_GUILD ? OWN_SEED : (uint8_t) guildId;
        ASSERT_TRUE(Receive({ 277, guildId, (uintptr_t) MakeGuid(seed).bytes, allianceStatus, date }));
    }
    // The own guild leading Alpha and Bravo, with Invited invited.
    void FourGuilds (unsigned ownRank = GUILD_RANK_LEADER) {
        Join(ownRank);
        Guild(ALPHA, L"Alpha");
        Guild(BRAVO, L"Bravo", 30);
        Guild(INVITED, L"Invited");
        Ally(OWN_GUILD, GUILD_ALLIANCE_LEADER);
        Ally(BRAVO, 2);
        Ally(ALPHA, 2);
        Ally(INVITED, 1);
        RosterReady();
    }
    FrameId OpenPage () {
        GuildContextGet()->lastPage = GUILD_PAGE_ALLIANCE;
        EXPECT_TRUE(Open());
        return Page(GUILD_PAGE_ALLIANCE);
    }
    FrameId Child (FrameChildCode code) const { return FrameGetChild(Page(GUILD_PAGE_ALLIANCE), code); }
    FrameId Categories () const {
        return CtlViewGetPage(FrameGetChild(Child(GUILD_ALLIANCE_CHILD_LIST), 0));
    }
    FrameId Lines (unsigned status) const {
        return FrameGetChild(CtlFrameListGetItemFrameId(Categories(), (FrameChildCode) status),
                             GUILD_CATEGORY_CHILD_LIST);
    }
    FrameId Line (unsigned status, uint32_t guildId) const {
        return CtlFrameListGetItemFrameId(Lines(status), (FrameChildCode) guildId);
    }
    static void Press (FrameId line, bool twice = false) {
        FrameMouseMsg mouse = { 0, twice ? 1u : 0u, 0, 0, 1, 0, 0 };
        FrameMsgSend(FrameLookup(line), FRAME_MSG_MOUSE_DOWN, &mouse, nullptr);
    }
    // Button codes shown, and of them the enabled ones, in code order.
    struct Buttons {
        std::vector<FrameChildCode> shown;
        std::vector<FrameChildCode> enabled;
        bool operator== (const Buttons &) const = default;
    };
    Buttons ButtonState () const {
        Buttons state;
        for (FrameChildCode code = GUILD_ALLIANCE_CHILD_REMOVE; code <= GUILD_ALLIANCE_CHILD_TRAVEL; ++code) {
            const FrameId button = Child(code);
            if (button && FrameIsShown(button))
                state.shown.push_back(code);
            if (button && FrameIsEnabled(button))
                state.enabled.push_back(code);
        }
        return state;
    }
    bool FormIs (const wchar_t name[]) const {
        return FrameLookup(Page(GUILD_PAGE_ALLIANCE))->form.m_formHash == StrHashI(name);
    }
};

TEST_F(GuildAllianceTest, CategoriesGoByDescendingStatusAndLinesByName) {
    FourGuilds();
    OpenPage();
    EXPECT_EQ((std::vector<unsigned>{ 3, 2, 1 }), Codes(Categories()));
    EXPECT_EQ((std::vector<unsigned>{ ALPHA, BRAVO }), Codes(Lines(2)));

    // The guild client removes a changed entry first, so it moves.
    Ally(INVITED, 2);
    EXPECT_EQ((std::vector<unsigned>{ ALPHA, BRAVO, INVITED }), Codes(Lines(2)));
    // The leader keeps the emptied category of invitations; others lose it.
    EXPECT_EQ((std::vector<unsigned>{ 3, 2, 1 }), Codes(Categories()));
    Rank(GUILD_RANK_OFFICER);
    EXPECT_EQ((std::vector<unsigned>{ 3, 2 }), Codes(Categories()));
}

TEST_F(GuildAllianceTest, CollapsedCategoriesStayCollapsedInTheNextWindow) {
    FourGuilds();
    OpenPage();
    const FrameId header =
        FrameGetChild(CtlFrameListGetItemFrameId(Categories(), 2), GUILD_CATEGORY_CHILD_HEADER);
    FrameNotify(header, FRAME_NOTIFY_EX, 0, nullptr);
    EXPECT_FALSE(FrameIsShown(Lines(2)));
    GmFloatingDialogClose(m_view, ROW_GUILD);
    OpenPage();
    EXPECT_FALSE(FrameIsShown(Lines(2)));
    EXPECT_TRUE(FrameIsShown(Lines(3)));
    // The roster keeps its own bits.
    EXPECT_EQ(0u, GuildContextGet()->memberCollapsed);
}

TEST_F(GuildAllianceTest, ButtonsFollowTheSelectionAndWaitForTheRequest) {
    FourGuilds();
    PlaceInWorld(false);
    OpenPage();
    const FrameChildCode REMOVE = GUILD_ALLIANCE_CHILD_REMOVE, LEAVE = GUILD_ALLIANCE_CHILD_LEAVE,
                         WITHDRAW = GUILD_ALLIANCE_CHILD_WITHDRAW, TRAVEL = GUILD_ALLIANCE_CHILD_TRAVEL;
    // The own guild comes selected; leading, it cannot leave.
    EXPECT_EQ((Buttons{ { LEAVE, TRAVEL }, { TRAVEL } }), ButtonState());
    Press(Line(1, INVITED));
    EXPECT_EQ((Buttons{ { WITHDRAW, TRAVEL }, { WITHDRAW } }), ButtonState());
    // Bravo's status of 30 has no hall to travel to.
    Press(Line(2, BRAVO));
    EXPECT_EQ((Buttons{ { REMOVE, TRAVEL }, { REMOVE } }), ButtonState());
    // One line of all the categories is selected.
    EXPECT_FALSE(CtlFrameListGetSelection(Lines(1)).selected);

    // "No" sends nothing; "yes" removes Bravo, and every button waits.
    Click(Child(REMOVE));
    FrameId confirm = Child(GUILD_ALLIANCE_CHILD_CONFIRM);
    ASSERT_TRUE(confirm);
    EXPECT_EQ(std::wstring(TextEncodeParams(612, { { 7, Literal(L"Bravo").c_str() } })), BoxText(confirm, false));
    TakeSent();
    FrameNotify(FrameGetChild(confirm, DLG_MSG_CHILD_BTN4), CTL_NOTIFY_CLICKED, 0, nullptr);
    EXPECT_TRUE(TakeSent().empty());
    Click(Child(REMOVE));
    confirm = Child(GUILD_ALLIANCE_CHILD_CONFIRM);
    FrameNotify(FrameGetChild(confirm, DLG_MSG_CHILD_BTN6), CTL_NOTIFY_CLICKED, 0, nullptr);
    const std::vector<GameStateSent> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(183u, sent[0].id);
    EXPECT_EQ((Buttons{ { REMOVE, TRAVEL }, {} }), ButtonState());
    Press(Line(2, ALPHA));
    EXPECT_EQ((Buttons{ { REMOVE, TRAVEL }, {} }), ButtonState());
    Done(1, 0);
    EXPECT_EQ((Buttons{ { REMOVE, TRAVEL }, { REMOVE, TRAVEL } }), ButtonState());

    // A member guild's leader may leave.
    Ally(OWN_GUILD, 2);
    Press(Line(2, OWN_GUILD));
    EXPECT_EQ((Buttons{ { LEAVE, TRAVEL }, { LEAVE, TRAVEL } }), ButtonState());
}

TEST_F(GuildAllianceTest, DoubleClickLeavesTheHallInsideOneElseTravels) {
    FourGuilds();
    Watch(UI_MSG_TRAVEL_GUILD_HALL, { GsField::WORD, GsField::WORD, GsField::WORD, GsField::WORD });
    Watch(UI_MSG_TRAVEL_TO_MISSION, {});
    PlaceInWorld(false);
    OpenPage();
    Press(Line(2, ALPHA));
    Press(Line(2, ALPHA), true);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { UI_MSG_TRAVEL_GUILD_HALL, 0x08080808, 0x08080808, 0x08080808,
                                                     0x08080808 } }),
              TakeBroadcastWords());

    GmFloatingDialogClose(m_view, ROW_GUILD);
    PlaceOn([] (const ConstMissionClientData & data) { return data.mapType == 4 && data.worldMapGroup != 1; });
    OpenPage();
    const FrameId own = Line(3, OWN_GUILD);
    Press(own);
    EXPECT_EQ((Buttons{ { GUILD_ALLIANCE_CHILD_LEAVE, GUILD_ALLIANCE_CHILD_LEAVE_HALL },
                        { GUILD_ALLIANCE_CHILD_LEAVE_HALL } }),
              ButtonState());
    Press(own, true);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { UI_MSG_TRAVEL_TO_MISSION } }), TakeBroadcastWords());
}

TEST_F(GuildAllianceTest, IncomingInvitationsComeAndGoWithTheirList) {
    // The page's two forms, known to this process.
    const FrameId scratch = FrameCreate(m_root, 0, 0x7777, FrameDefProc, nullptr, nullptr);
    for (const wchar_t * form : { L"GuildAlliance", L"GuildAlliance-IncomingInvites" }) {
        const FrameFormControl invites = { GUILD_ALLIANCE_CHILD_INVITES, 0, 196, 584, 148, FORM_FLAG_BOTTOM, 584, 380 };
        FrameRegisterForm(scratch, form, { 584, 380 }, 1, &invites);
    }
    FrameDestroy(scratch);
    Join(GUILD_RANK_LEADER);
    RosterReady();
    OpenPage();
    EXPECT_TRUE(FormIs(L"GuildAlliance"));
    EXPECT_FALSE(Child(GUILD_ALLIANCE_CHILD_INVITES));

    Invite(3, GUILD_INVITE_ALLIANCE, L"Suitor");
    Invite(4, GUILD_INVITE_ALLIANCE, L"Other");
    const FrameId invites = Child(GUILD_ALLIANCE_CHILD_INVITES);
    ASSERT_TRUE(invites);
    EXPECT_TRUE(FormIs(L"GuildAlliance-IncomingInvites"));

    ASSERT_TRUE(Receive({ 291, (uintptr_t) MakeGuid(3).bytes, GUILD_INVITE_ALLIANCE }));
    EXPECT_EQ(invites, Child(GUILD_ALLIANCE_CHILD_INVITES));
    ASSERT_TRUE(Receive({ 291, (uintptr_t) MakeGuid(4).bytes, GUILD_INVITE_ALLIANCE }));
    EXPECT_FALSE(Child(GUILD_ALLIANCE_CHILD_INVITES));
    EXPECT_TRUE(FormIs(L"GuildAlliance"));
}

TEST_F(GuildAllianceTest, GuildWithoutARecordIsListedWithoutItsTitle) {
    FourGuilds();
    OpenPage();
    const FrameId alpha = Line(2, ALPHA);
    EXPECT_EQ(std::wstring(TextEncodeParams(GUILD_TEXT_NAME_AND_TAG, { { 7, Literal(L"Alpha").c_str() }, { 8, Literal(L"TG").c_str() } })),
              Coded(FrameGetChild(alpha, GUILD_ALLY_CHILD_TITLE)));
    // An entry of a guild the map holds no record of.
    GuildAllianceEntry unknown {};
    unknown.guildId = 77;
    unknown.rank    = 2;
    const FrameId line = CtlFrameListAddItem(Lines(2), 0, 77, GuildAllianceEntryProc, &unknown);
    ASSERT_TRUE(line);
    EXPECT_EQ(L"", Coded(FrameGetChild(line, GUILD_ALLY_CHILD_TITLE)));
}

} // namespace
