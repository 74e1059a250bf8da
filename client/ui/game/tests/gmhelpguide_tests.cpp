// The help guide's recent maps and skills: the front entry selected again
// changes nothing, another moves or joins the front, the oldest goes at the
// limit, and each change is broadcast once.

#include "client/ui/game/gmhelpguide.h"

#include "client/ui/game/gmsubcontext.h"
#include "client/const/constmission.h"
#include "client/const/constskill.h"
#include "engine/controls/tests/ctltest.h"

#include <utility>
#include <vector>

namespace {

using Missions = std::vector<std::pair<uint32_t, uint32_t>>;

class GmHelpGuideTest : public CtlFixture {
protected:
    void SetUp () override {
        CtlFixture::SetUp();
        HelpGuideContextCreate();
        s_broadcasts.clear();
        m_recorder = FrameCreate(0, 0, 0, Record, nullptr, nullptr);
        FrameRegisterMsg(m_recorder, UI_MSG_HELP_GUIDE_MISSIONS_CHANGED);
        FrameRegisterMsg(m_recorder, UI_MSG_HELP_GUIDE_SKILLS_CHANGED);
    }
    void TearDown () override {
        FrameDestroy(m_recorder);
        HelpGuideContextDestroy();
        CtlFixture::TearDown();
    }
    static Missions TakeMissions () {
        Missions all;
        for (const HelpGuideMission * node = HelpGuideEnumMissions(nullptr); node; node = HelpGuideEnumMissions(node))
            all.emplace_back(node->missionId, node->mapKind);
        return all;
    }
    static std::vector<uint32_t> TakeSkills () {
        std::vector<uint32_t> all;
        for (const HelpGuideSkill * node = HelpGuideEnumSkills(nullptr); node; node = HelpGuideEnumSkills(node))
            all.push_back(node->skillId);
        return all;
    }
    static std::vector<unsigned> TakeBroadcasts () { return std::exchange(s_broadcasts, {}); }

private:
    static int Record (const FrameMsgHdr & hdr, void * msg, void * reply) {
        if (hdr.msgId == UI_MSG_HELP_GUIDE_MISSIONS_CHANGED || hdr.msgId == UI_MSG_HELP_GUIDE_SKILLS_CHANGED) {
            s_broadcasts.push_back(hdr.msgId);
            return 1;
        }
        return FrameDefProc(hdr, msg, reply);
    }
    static inline std::vector<unsigned> s_broadcasts;
    FrameId                             m_recorder = 0;
};

TEST_F(GmHelpGuideTest, RecentMapsMoveToTheFrontAndTheSixthDropsTheOldest) {
    HelpGuideSelectMission(10, 0);
    HelpGuideSelectMission(10, 0);
    EXPECT_EQ(std::vector<unsigned>{ UI_MSG_HELP_GUIDE_MISSIONS_CHANGED }, TakeBroadcasts()) << "the same map twice";
    HelpGuideSelectMission(10, 1);  // the same map as a game map is another entry
    for (uint32_t mission : { 11u, 12u, 13u })
        HelpGuideSelectMission(mission, 0);
    EXPECT_EQ((Missions{ { 13, 0 }, { 12, 0 }, { 11, 0 }, { 10, 1 }, { 10, 0 } }), TakeMissions());
    HelpGuideSelectMission(11, 0);  // moves, drops nothing
    EXPECT_EQ((Missions{ { 11, 0 }, { 13, 0 }, { 12, 0 }, { 10, 1 }, { 10, 0 } }), TakeMissions());
    HelpGuideSelectMission(14, 0);
    EXPECT_EQ((Missions{ { 14, 0 }, { 11, 0 }, { 13, 0 }, { 12, 0 }, { 10, 1 } }), TakeMissions());
    EXPECT_EQ(6u, TakeBroadcasts().size());
    EXPECT_ASSERT(HelpGuideSelectMission(MISSIONS, 0), "missionId < MISSIONS");
}

TEST_F(GmHelpGuideTest, EighteenSkillsAreRememberedAndAResetForgetsThem) {
    for (uint32_t skill = 1; skill <= 20; ++skill)
        HelpGuideSelectSkill(skill);
    const std::vector<uint32_t> skills = TakeSkills();
    ASSERT_EQ(HELP_GUIDE_SKILLS_MAX, skills.size());
    EXPECT_EQ(20u, skills.front());
    EXPECT_EQ(3u, skills.back());
    EXPECT_EQ(20u, TakeBroadcasts().size());
    HelpGuideSelectSkill(20);
    EXPECT_TRUE(TakeBroadcasts().empty());
    HelpGuideContextReset();
    EXPECT_TRUE(TakeSkills().empty());
    EXPECT_TRUE(TakeMissions().empty());
    EXPECT_ASSERT(HelpGuideSelectSkill(SKILLS), "skillId < SKILLS");
}

} // namespace
