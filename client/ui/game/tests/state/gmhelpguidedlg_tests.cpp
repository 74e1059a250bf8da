// The help guide window: the search row, and the groups of page links built
// from the game state. A link is judged by the page it opens when clicked.

#include "client/ui/game/gmhelpguide_local.h"

#include "base/rtl/log.h"
#include "base/rtl/str.h"
#include "client/char/charcli.h"
#include "client/const/constmission.h"
#include "client/guild/gucli_local.h"
#include "client/ui/controls/uictlgroupheader.h"
#include "client/ui/game/gmfloat.h"
#include "client/ui/game/gmsubcontext.h"
#include "client/ui/game/tests/state/gmwindowtest.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlview.h"
#include "testing/agenttest.h"

#include <algorithm>
#include <string>

namespace {

constexpr unsigned ROW_HELP_GUIDE = 16;
constexpr uint32_t TEAM           = 0x1234;

using Urls = std::vector<std::string>;

class GmHelpGuideDlgTest : public GmWindowFixture {
protected:
    void SetUp () override {
        GmWindowFixture::SetUp();
        GmContextCreate();
        AgentTestReset();
        ASSERT_TRUE(Receive({ 241, TEAM }));
    }
    void TearDown () override {
        FrameDestroyChildren(m_view);
        if (AgentIsValid(OWN_AGENT))
            AgentTestRemove(OWN_AGENT);
        GuGuildsEmpty(GuildCliGetContext());
        GmContextDestroy();
        GmWindowFixture::TearDown();
    }
    FrameId Open () {
        const FrameId window = GmFloatingDialogOpen(m_view, ROW_HELP_GUIDE);
        EXPECT_TRUE(window);
        return window;
    }
    static void Type (FrameId window, const std::wstring & text) {
        FrameSendMsg(FrameGetChild(window, HELP_GUIDE_CHILD_EDIT), CTL_EDIT_MSG_SET_TEXT, (void *) text.c_str(),
                     nullptr);
    }
    // The own character with skills 1, 2, ... on its bar.
    void Control (std::vector<uint32_t> bar) {
        ASSERT_TRUE(Receive({ 88, OWN_PLAYER, OWN_AGENT, 0, 2, 0, 0, (uintptr_t) L"Ayla" }));
        AgentTestCreate(OWN_AGENT, QV_AGENTDEF_CHAR, CHAR_CLASS_PLAYER_BASE + OWN_PLAYER, TEAM);
        AgentTestMessage(OWN_AGENT, 1);
        LoadBar(bar);
    }
    void LoadBar (std::vector<uint32_t> bar) {
        std::vector<uint32_t> copies(bar.size(), 0);
        ASSERT_TRUE(Receive({ 217, OWN_AGENT, bar.size(), (uintptr_t) bar.data(), copies.size(),
                              (uintptr_t) copies.data(), 1 }));
    }

    static FrameId Page (FrameId window) { return CtlViewGetPage(FrameGetChild(window, HELP_GUIDE_CHILD_VIEW)); }
    // The group's item in the page's list, found by its type.
    static FrameId Group (FrameId window, unsigned groupType, FrameChildCode * itemCode = nullptr) {
        for (FrameChildCode list : { HELP_GUIDE_PAGE_CHILD_GENERAL_LIST, HELP_GUIDE_PAGE_CHILD_PERSONAL_LIST }) {
            const FrameId listId = FrameGetChild(Page(window), list);
            FrameChildCode code = 0;
            for (FrameId item = CtlFrameListGetRelatedItem(listId, CTL_FRAMELIST_REL_FIRST, 0, nullptr, &code); item;
                 item = CtlFrameListGetRelatedItem(listId, CTL_FRAMELIST_REL_NEXT, code, nullptr, &code)) {
                if (TypeOf(item) == groupType) {
                    if (itemCode)
                        *itemCode = code;
                    return item;
                }
            }
        }
        return 0;
    }
    static bool GroupShown (FrameId window, unsigned groupType) {
        FrameChildCode code  = 0;
        const FrameId  group = Group(window, groupType, &code);
        return CtlFrameListIsItemShown(FrameGetParent(group), code);
    }
    // The pages the group's shown links open, top down.
    Urls LinkUrls (FrameId window, unsigned groupType) {
        const FrameId list = FrameGetChild(Group(window, groupType), HELP_GUIDE_GROUP_CHILD_LIST);
        TakeUrls();
        FrameChildCode code = 0;
        for (FrameId link = CtlFrameListGetRelatedShownItem(list, CTL_FRAMELIST_REL_FIRST, 0, nullptr, &code); link;
             link = CtlFrameListGetRelatedShownItem(list, CTL_FRAMELIST_REL_NEXT, code, nullptr, &code))
            FrameNotify(FrameGetChild(link, 0), CTL_NOTIFY_CLICKED, 0, nullptr);
        return TakeUrls();
    }
    static std::string SkillUrl (unsigned skill) { return "Game_link:Skill_" + std::to_string(skill); }

private:
    // The page numbers the groups in the order it makes them: the general
    // group, then quests, character, skills, maps, guilds.
    static unsigned TypeOf (FrameId group) {
        static const unsigned order[] = { HELP_GUIDE_GROUP_GENERAL, HELP_GUIDE_GROUP_QUESTS,
                                          HELP_GUIDE_GROUP_CHARACTER, HELP_GUIDE_GROUP_SKILLS,
                                          HELP_GUIDE_GROUP_MAPS, HELP_GUIDE_GROUP_GUILDS };
        const FrameChildCode code = FrameGetChildCode(group);
        return code >= 0 && (size_t) code < std::size(order) ? order[code] : HELP_ENTRY_GROUP_TYPES;
    }
};

bool EndsWith (const std::string & text, const std::string & tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(GmHelpGuideDlgTest, SearchOpensTheSearchPageOrTheStartPageWhenEmpty) {
    const FrameId window = Open();
    const FrameId button = FrameGetChild(window, HELP_GUIDE_CHILD_SEARCH);
    FrameSendMsg(button, CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_EQ(TakeUrls(), (std::vector<std::string>{ Url(URL_ID_WIKI_SEARCH) }));

    Type(window, L"a b/c");
    FrameNotify(FrameGetChild(window, HELP_GUIDE_CHILD_EDIT), CTL_EDIT_NOTIFY_ENTER, 0, nullptr);  // Enter clicks
    const std::vector<std::string> urls = TakeUrls();
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_NE(urls[0].find("=a+b%2Fc"), std::string::npos) << urls[0];
    EXPECT_NE(urls[0], Url(URL_ID_WIKI_SEARCH));
}

// A box far longer than an address gives a cut address, never an overrun.
TEST_F(GmHelpGuideDlgTest, LongSearchTextIsCutToTheAddressBuffer) {
    const FrameId window = Open();
    Type(window, std::wstring(400, L'/'));
    FrameSendMsg(FrameGetChild(window, HELP_GUIDE_CHILD_SEARCH), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    const std::vector<std::string> urls = TakeUrls();
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_LT(urls[0].size(), 256u);
    EXPECT_NE(urls[0].find("%2F"), std::string::npos) << urls[0];
}

// Only the general pages exist for a player without a character, quests,
// maps, skills or guilds; the empty groups hide with their headers.
TEST_F(GmHelpGuideDlgTest, OnlyGroupsWithPagesShow) {
    const FrameId window = Open();
    EXPECT_EQ(LinkUrls(window, HELP_GUIDE_GROUP_GENERAL),
              (Urls{ Url(URL_ID_HOME), Url(URL_ID_GUIDES), Url(URL_ID_GAME_UPDATES), Url(URL_ID_FANSITES),
                     Url(URL_ID_ERROR_CODE_45) }));
    EXPECT_TRUE(GroupShown(window, HELP_GUIDE_GROUP_GENERAL));
    for (unsigned type : { HELP_GUIDE_GROUP_QUESTS, HELP_GUIDE_GROUP_CHARACTER, HELP_GUIDE_GROUP_SKILLS,
                           HELP_GUIDE_GROUP_MAPS, HELP_GUIDE_GROUP_GUILDS })
        EXPECT_FALSE(GroupShown(window, type)) << type;
}

// The maps group appears with its first map; when its only link reports its
// page gone the group hides, and it returns when the page is reported again.
TEST_F(GmHelpGuideDlgTest, GroupHidesWithoutPagesAndReturnsWhenALinkReportsOne) {
    const FrameId window = Open();
    ASSERT_FALSE(GroupShown(window, HELP_GUIDE_GROUP_MAPS));
    HelpGuideSelectMission(OUTPOST_MISSION, MISSION_MAP_OUTPOST);
    EXPECT_TRUE(GroupShown(window, HELP_GUIDE_GROUP_MAPS));
    ASSERT_EQ(LinkUrls(window, HELP_GUIDE_GROUP_MAPS).size(), 1u);

    const FrameId list = FrameGetChild(Group(window, HELP_GUIDE_GROUP_MAPS), HELP_GUIDE_GROUP_CHILD_LIST);
    const FrameId link = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_FIRST, 0, nullptr, nullptr);
    FrameNotify(link, FRAME_NOTIFY_EX, 0, nullptr);
    EXPECT_FALSE(GroupShown(window, HELP_GUIDE_GROUP_MAPS));
    EXPECT_TRUE(LinkUrls(window, HELP_GUIDE_GROUP_MAPS).empty());
    FrameNotify(link, FRAME_NOTIFY_EX, 1, nullptr);
    EXPECT_TRUE(GroupShown(window, HELP_GUIDE_GROUP_MAPS));
    EXPECT_EQ(LinkUrls(window, HELP_GUIDE_GROUP_MAPS).size(), 1u);
}

// Of 18 remembered skills at most 10 show, most recent first, without those
// on the bar; a skill put on the bar leaves at the bar's change, and the
// character group follows the bar.
TEST_F(GmHelpGuideDlgTest, RecentSkillsShowTenSkippingTheSkillBar) {
    Control({ 18, 16 });
    for (unsigned skill = 1; skill <= HELP_GUIDE_SKILLS_MAX; ++skill)
        HelpGuideSelectSkill(skill);  // 18 is the most recent
    const FrameId window = Open();
    const unsigned expected[] = { 17, 15, 14, 13, 12, 11, 10, 9, 8, 7 };
    Urls urls = LinkUrls(window, HELP_GUIDE_GROUP_SKILLS);
    ASSERT_EQ(urls.size(), std::size(expected));
    for (size_t i = 0; i < urls.size(); ++i)
        EXPECT_TRUE(EndsWith(urls[i], SkillUrl(expected[i]))) << i << ": " << urls[i];

    LoadBar({ 18, 16, 17 });
    urls = LinkUrls(window, HELP_GUIDE_GROUP_SKILLS);
    ASSERT_EQ(urls.size(), 10u);
    EXPECT_TRUE(EndsWith(urls[0], SkillUrl(15))) << urls[0];
    EXPECT_TRUE(EndsWith(urls[9], SkillUrl(6))) << urls[9];
    const Urls own = LinkUrls(window, HELP_GUIDE_GROUP_CHARACTER);
    ASSERT_GE(own.size(), 3u);
    EXPECT_TRUE(EndsWith(own[own.size() - 1], SkillUrl(17))) << own.back();
}

// Two guild records of one name give one link; a name with the address's
// own characters is escaped into the page name.
TEST_F(GmHelpGuideDlgTest, GuildNamesGiveOneEscapedLinkEach) {
    for (const auto & [id, name] : { std::pair{ 1u, L"Red Dragon" }, std::pair{ 2u, L"Red Dragon" },
                                     std::pair{ 3u, L"a/?#&b" }, std::pair{ 4u, L"" } })
        StrCopy(GuGuildTake(id)->name, name, GUILD_NAME_CHARS);
    const FrameId window = Open();
    ASSERT_TRUE(GroupShown(window, HELP_GUIDE_GROUP_GUILDS));
    Urls urls = LinkUrls(window, HELP_GUIDE_GROUP_GUILDS);
    std::sort(urls.begin(), urls.end());
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_TRUE(EndsWith(urls[0], "Guild:Red_Dragon")) << urls[0];
    EXPECT_TRUE(EndsWith(urls[1], "Guild:a%2F%3F%23%26b")) << urls[1];
}

// Closing a group's header hides its links for later windows too.
TEST_F(GmHelpGuideDlgTest, ClosedGroupStaysClosedInTheNextWindow) {
    FrameId window = Open();
    const FrameId header = FrameGetChild(Group(window, HELP_GUIDE_GROUP_MAPS), HELP_GUIDE_GROUP_CHILD_HEADER);
    ASSERT_TRUE(header);
    FrameNotify(header, FRAME_NOTIFY_EX, 0, nullptr);
    const auto listShown = [&] {
        return FrameIsShown(FrameGetChild(Group(window, HELP_GUIDE_GROUP_MAPS), HELP_GUIDE_GROUP_CHILD_LIST));
    };
    EXPECT_FALSE(listShown());
    FrameDestroyChildren(m_view);
    window = Open();
    EXPECT_FALSE(listShown());
    FrameNotify(FrameGetChild(Group(window, HELP_GUIDE_GROUP_MAPS), HELP_GUIDE_GROUP_CHILD_HEADER), FRAME_NOTIFY_EX,
                1, nullptr);
    EXPECT_TRUE(listShown());
}

// Each map type names its kind in its outpost or game map, or logs and
// shows the empty text where it has none.
TEST_F(GmHelpGuideDlgTest, MapKindTextsByMapType) {
    const struct {
        uint32_t mapType;
        uint32_t missionMap;
        unsigned textId;
    } cases[] = {
        { 0, 1, 70143 }, { 0, 0, 70144 }, { 2, 1, 70145 }, { 2, 0, 3 }, { 16, 0, 70141 }, { 4, 1, 3 },
    };
    LogQueueReader * log = LogQueueCreate(0);
    for (const auto & c : cases) {
        uint32_t mission = 0;
        while (mission < MISSIONS && ConstMissionGetClientData(mission).mapType != c.mapType)
            ++mission;
        ASSERT_LT(mission, MISSIONS) << "no map of type " << c.mapType;
        EXPECT_EQ(HelpGuideMissionKindTextId(mission, c.missionMap), c.textId) << c.mapType << "/" << c.missionMap;
        unsigned        severity = 0;
        const wchar_t * line     = LogQueueRead(log, &severity);
        EXPECT_EQ(line != nullptr && severity == LOG_ERROR, c.textId == 3) << c.mapType << "/" << c.missionMap;
        while (LogQueueRead(log, &severity)) {}
    }
    LogQueueDestroy(log);
}

} // namespace
