// The web link control: the page each kind of link opens, its tooltip, and
// the checks on what callers hand it.

#include "client/ui/controls/uictlweblink.h"
#include "client/const/constmission.h"
#include "engine/controls/ctltextbtn.h"
#include "client/ui/controls/tests/uictltexttest.h"

#include <string>
#include <vector>

namespace {

class UiCtlLinkTest : public UiCtlTextFixture {
protected:
    void SetUp () override {
        UiCtlTextFixture::SetUp();
        if (HasFatalFailure())
            return;
        InText([&] { link = Control("W", UiCtlWebLinkProc, 0, { 10, 10 }, { 200, 20 }); });
    }
    // The page the link opens when its button is clicked.
    std::string Open () {
        opened.clear();
        FrameSendMsg(FrameGetChild(link, 0), CTL_TEXTBTN_MSG_CLICK, nullptr, nullptr);
        return opened.size() == 1 ? opened[0] : "";
    }
    static std::string Wiki (const char page[]) {
        char url[256];
        UrlBuild(URL_ID_WIKI_SEARCH, page, sizeof(url), url);
        return url;
    }
    // A mission whose map type is (or, with is false, is not) type.
    static unsigned MissionOfType (unsigned type, bool is) {
        for (unsigned mission = 0; mission < MISSIONS; ++mission)
            if ((ConstMissionGetClientData(mission).mapType == type) == is)
                return mission;
        ADD_FAILURE() << "no mission for type " << type;
        return 0;
    }

    FrameId link = 0;
};

TEST_F(UiCtlLinkTest, EachKindOfLinkOpensItsPage) {
    char home[256];
    UrlBuildNoPage(URL_ID_HOME, sizeof(home), home);
    EXPECT_EQ(Open(), home) << "a new link is the home page";

    const unsigned explorable = MissionOfType(2, true), other = MissionOfType(2, false);
    const UiWebLinkMission outpostOfExplorable = { explorable, 0 }, explorableMap = { explorable, 1 },
                           outpostOfOther = { other, 0 }, missionMap = { other, 1 };
    struct Case {
        unsigned     msgId;
        const void * msg;
        std::string  page;
    } const cases[] = {
        { UI_WEBLINK_MSG_SET_GUILD, L"Red Dragon", "Guild:Red_Dragon" },
        { UI_WEBLINK_MSG_SET_GUILD, L"R\u00e9d  Dr-agon", "Guild:R%C3%A9d__Dr%2Dagon" },
        { UI_WEBLINK_MSG_SET_CHALLENGE, FrameMsgFromValue(7), "Game_link:Quest_7" },
        { UI_WEBLINK_MSG_SET_MISSION, &outpostOfExplorable, "Game_link:Outpost_" + std::to_string(explorable) },
        { UI_WEBLINK_MSG_SET_MISSION, &outpostOfOther, "Game_link:Outpost_" + std::to_string(other) },
        { UI_WEBLINK_MSG_SET_MISSION, &explorableMap, "Game_link:Explorable_" + std::to_string(explorable) },
        { UI_WEBLINK_MSG_SET_MISSION, &missionMap, "Game_link:Mission_" + std::to_string(other) },
        { UI_WEBLINK_MSG_SET_SKILL, FrameMsgFromValue(3432), "Game_link:Skill_3432" },
        { UI_WEBLINK_MSG_SET_PROFESSION, FrameMsgFromValue(10), "Game_link:Skills_for_profession_10" },
    };
    for (const Case & c : cases) {
        InText([&] { FrameSendMsg(link, c.msgId, (void *) c.msg, nullptr); });
        EXPECT_EQ(Open(), Wiki(c.page.c_str())) << c.page;
    }
    InText([&] { FrameSendMsg(link, UI_WEBLINK_MSG_SET_URL, FrameMsgFromValue(URL_ID_NETWORK_NEWS), nullptr); });
    char news[256];
    UrlBuildNoPage(URL_ID_NETWORK_NEWS, sizeof(news), news);
    EXPECT_EQ(Open(), news) << "a site link drops the guild name it had";
    uint32_t available = 0;
    FrameSendMsg(link, UI_WEBLINK_MSG_GET_AVAILABLE, &available, nullptr);
    EXPECT_EQ(available, 1u);
    EXPECT_TRUE(FrameHasTooltip(FrameGetChild(link, 0)));
}

TEST_F(UiCtlLinkTest, TooltipShowsAWikiHostOnlyAndOtherAddressesWithoutTheirScheme) {
    struct Case {
        const char *    url;
        const wchar_t * tip;
    } const cases[] = {
        { "https://wiki.quenmark.example/wiki/Guild:Red_Dragon", L"wiki.quenmark.example" },
        { "http://wiki.quenmark.example/wiki/Main_Page", L"wiki.quenmark.example" },
        { "http://a.example/wiki.x", L"a.example/wiki.x" },
        { "https://www.quenmark.example/en", L"www.quenmark.example/en" },
        { "http://a.example/\xc3\xa9", L"a.example/\u00e9" },
    };
    for (const Case & c : cases) {
        TArray<wchar_t> tip;
        UiCtlWebLinkTipText(c.url, &tip);
        EXPECT_EQ(std::wstring(tip.Ptr()), c.tip) << c.url;
    }
}

TEST_F(UiCtlLinkTest, OutOfRangeLinksAssert) {
    const UiWebLinkMission noMission = { MISSIONS, 0 }, noMap = { 0, 2 };
    PropContextSet(m_context->prop);
    EXPECT_ASSERT(FrameSendMsg(link, UI_WEBLINK_MSG_SET_URL, FrameMsgFromValue(0), nullptr), "urlId != URL_ID_NONE");
    EXPECT_ASSERT(FrameSendMsg(link, UI_WEBLINK_MSG_SET_URL, FrameMsgFromValue(URL_IDS), nullptr), "urlId < URL_IDS");
    EXPECT_ASSERT(FrameSendMsg(link, UI_WEBLINK_MSG_SET_CHALLENGE, FrameMsgFromValue(1440), nullptr),
                  "challengeId < CHALLENGES");
    EXPECT_ASSERT(FrameSendMsg(link, UI_WEBLINK_MSG_SET_GUILD, (void *) L"", nullptr), "guildName[0]");
    EXPECT_ASSERT(FrameSendMsg(link, UI_WEBLINK_MSG_SET_MISSION, (void *) &noMission, nullptr),
                  "msg.missionId < MISSIONS");
    EXPECT_ASSERT(FrameSendMsg(link, UI_WEBLINK_MSG_SET_MISSION, (void *) &noMap, nullptr),
                  "msg.missionMap < MISSION_MAPS");
    EXPECT_ASSERT(FrameSendMsg(link, UI_WEBLINK_MSG_SET_SKILL, FrameMsgFromValue(3433), nullptr), "skillId < SKILLS");
    EXPECT_ASSERT(FrameSendMsg(link, UI_WEBLINK_MSG_SET_PROFESSION, FrameMsgFromValue(11), nullptr),
                  "professionId < CHAR_PROFESSIONS");
    PropContextSet(nullptr);
}

} // namespace
