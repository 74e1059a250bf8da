// The guild window: empty until the roster arrives, the navigation page or
// the invitations by membership, the page kept across instances, and the
// travel button to the guild hall.

#include "client/ui/game/guild/tests/guildtest.h"
#include "client/const/constchar.h"
#include "client/ui/uiapi.h"
#include "client/ui/uigame.h"
#include "testing/qvtest.h"

namespace {

using GuildWindowTest = GuildFixture;

TEST_F(GuildWindowTest, ContentFollowsTheRosterAndTheMembership) {
    Join(GUILD_RANK_OFFICER);
    ASSERT_TRUE(Open());
    EXPECT_FALSE(Content()) << "no roster yet";
    RosterReady();
    ASSERT_TRUE(Content());
    EXPECT_TRUE(FrameHasClass(Content(), GuildNavProc));
    EXPECT_EQ(std::wstring(TextEncodeParams(GUILD_TEXT_NAME_AND_TAG, { { 7, L"Ours" }, { 8, L"OUR" } })),
              Coded(NavChild(GUILD_NAV_CHILD_TITLE)));
    EXPECT_TRUE(Page(GUILD_PAGE_STATUS));

    // Leaving shows the invitations of a player without a guild.
    ASSERT_TRUE(Receive({ 280 }));
    ASSERT_TRUE(Content());
    EXPECT_TRUE(FrameHasClass(Content(), GuildInvitePageProc));
    EXPECT_TRUE(FrameGetChild(Content(), GUILD_INVITE_PAGE_CHILD_MEMBER));
    EXPECT_TRUE(FrameGetChild(Content(), GUILD_INVITE_PAGE_CHILD_CREATE_TITLE));
}

TEST_F(GuildWindowTest, ReopeningSelectsThePageChosenLastUntilAReset) {
    Join(GUILD_RANK_OFFICER);
    RosterReady();
    ASSERT_TRUE(Open());
    const FrameId pages = NavChild(GUILD_NAV_CHILD_PAGES);
    EXPECT_EQ(0, CurrentPage(pages));
    FrameSendMsg(pages, CTL_PAGE_MSG_SELECT, FrameMsgFromValue(GUILD_PAGE_INVITATIONS), nullptr);
    FrameNotify(pages, CTL_PAGE_NOTIFY_SELECTED, GUILD_PAGE_INVITATIONS, nullptr);
    GmFloatingDialogClose(m_view, ROW_GUILD);

    ASSERT_TRUE(Open());
    EXPECT_EQ((int32_t) GUILD_PAGE_INVITATIONS, CurrentPage(NavChild(GUILD_NAV_CHILD_PAGES)));
    // A rebuild keeps it too.
    RosterReady();
    EXPECT_EQ((int32_t) GUILD_PAGE_INVITATIONS, CurrentPage(NavChild(GUILD_NAV_CHILD_PAGES)));
    GmFloatingDialogClose(m_view, ROW_GUILD);

    GmContextReset();
    ASSERT_TRUE(Open());
    EXPECT_EQ(0, CurrentPage(NavChild(GUILD_NAV_CHILD_PAGES)));
}

TEST_F(GuildWindowTest, TravelButtonShowsAwayFromWorld1FromStatus40) {
    const struct {
        bool     world1;
        unsigned status;
        bool     shown;
    } cases[] = { { true, 50, false }, { false, 39, false }, { false, 40, true }, { false, 90, true } };
    for (const auto & c : cases) {
        PlaceInWorld(c.world1);
        Join(GUILD_RANK_OFFICER, c.status);
        RosterReady();
        ASSERT_TRUE(Open());
        EXPECT_EQ(c.shown, FrameIsShown(NavChild(GUILD_NAV_CHILD_TRAVEL))) << c.world1 << " " << c.status;
        GmFloatingDialogClose(m_view, ROW_GUILD);
    }

    // The status follows the guild client's broadcast for the own guild only.
    ASSERT_TRUE(Open());
    const FrameId travel = NavChild(GUILD_NAV_CHILD_TRAVEL);
    ASSERT_TRUE(Receive({ 293, OWN_GUILD, 20 }));
    EXPECT_FALSE(FrameIsShown(travel));
    Guid other = MakeGuid(2);
    ASSERT_TRUE(Receive({ 287, 8, (uintptr_t) other.bytes, (uintptr_t) L"Other", (uintptr_t) L"OT", 50, 1, 2, 3, 4, 5,
                          600, 7, 1, 10, 0 }));
    ASSERT_TRUE(Receive({ 293, 8, 60 }));
    EXPECT_FALSE(FrameIsShown(travel));
    ASSERT_TRUE(Receive({ 293, OWN_GUILD, 60 }));
    EXPECT_TRUE(FrameIsShown(travel));
}

TEST_F(GuildWindowTest, TravelGoesToTheHallOnceUntilTheRebuild) {
    PlaceInWorld(false);
    Join(GUILD_RANK_OFFICER);
    RosterReady();
    ASSERT_TRUE(Open());
    Watch(UI_MSG_TRAVEL_GUILD_HALL, { GsField::WORD, GsField::WORD, GsField::WORD, GsField::WORD });
    Watch(UI_MSG_TRAVEL_TO_MISSION, {});
    FrameId travel = NavChild(GUILD_NAV_CHILD_TRAVEL);
    Click(travel);
    Click(travel);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { UI_MSG_TRAVEL_GUILD_HALL, 0x07070707, 0x07070707, 0x07070707,
                                                     0x07070707 } }),
              TakeBroadcastWords());
    EXPECT_FALSE(FrameIsEnabled(travel));
    RosterReady();
    EXPECT_TRUE(FrameIsEnabled(NavChild(GUILD_NAV_CHILD_TRAVEL)));

    // In a guild hall's map of a guild without flag 2 it leaves the hall.
    GmFloatingDialogClose(m_view, ROW_GUILD);
    PlaceOn([] (const ConstMissionClientData & data) { return data.mapType == 4 && data.worldMapGroup != 1; });
    ASSERT_TRUE(Open());
    travel = NavChild(GUILD_NAV_CHILD_TRAVEL);
    Click(travel);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { UI_MSG_TRAVEL_TO_MISSION } }), TakeBroadcastWords());
}

TEST_F(GuildWindowTest, StatusLineComposesTheGuildsNumbers) {
    Join(GUILD_RANK_OFFICER);
    RosterReady();
    ASSERT_TRUE(Open());
    auto Shown = [this] {
        TArray<wchar_t> text;
        CtlTextMlGetText(NavChild(GUILD_NAV_CHILD_STATUS), &text);
        return std::wstring(text.Count() ? text.Ptr() : L"");
    };
    auto Expected = [] {
        uint32_t faction = 0, points = 0;
        GuildCliGetAllianceFaction(&faction, &points);
        const uint32_t value2 = GuildCliGetGuildNumberB(0);
        return std::wstring(TextEncodeParams(
            31242, { { 1, GuildCliGetGuildNumberC(0) },
                     { 2, points },
                     { 3, GuildCliGetGuildNumberA(0) },
                     { 10, TextEncode(UiGetRegionTextId(GuildCliGetGuildRegion(0))) },
                     { 11, value2 ? TextEncodeParams(4, { { 1, value2 } }) : TextEncode(537) },
                     { 12, faction == GUILD_FACTION_NONE ? TextEncode(537)
                                                         : TextEncode(ConstCharGetFactionTextId(faction)) } }));
    };
    EXPECT_EQ(Expected(), Shown());
    EXPECT_EQ(0u, GuildCliGetGuildNumberB(0)) << "shown as 537 while 0";
    // The values' broadcasts compose it again.
    ASSERT_TRUE(Receive({ 292, OWN_GUILD, 77 }));
    ASSERT_TRUE(Receive({ 303, OWN_GUILD, 55 }));
    ASSERT_TRUE(Receive({ 285, OWN_GUILD, 33 }));
    EXPECT_NE(0u, GuildCliGetGuildNumberB(0));
    EXPECT_EQ(Expected(), Shown());
}

TEST_F(GuildWindowTest, ContextContracts) {
    EXPECT_ASSERT(GuildContextCreate(), "!s_context");
    GmContextDestroy();
    EXPECT_ASSERT(GuildContextGet(), "s_context");
    EXPECT_ASSERT(GuildContextReset(), "s_context");
    GmContextCreate();
}

} // namespace
