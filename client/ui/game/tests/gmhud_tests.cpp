// The heads-up controls that show an agent's effects, name and attributes.

#include "client/ui/game/gmagentstatus.h"
#include "client/ui/game/gmeffect.h"
#include "client/ui/game/gmhelpguide.h"
#include "client/ui/game/gmsubcontext.h"
#include "client/ui/game/gmtipcharattrib.h"

#include "client/char/charagent.h"
#include "client/char/chcli_local.h"
#include "base/rtl/time.h"
#include "client/const/constchar.h"
#include "client/const/constskill.h"
#include "client/ui/tests/uitexttest.h"
#include "engine/controls/ctltext.h"

#include <string>
#include <vector>

namespace {

class GmHudTest : public UiTextFixture {
protected:
    // The effects monitor tells the help guide the skills it shows.
    void SetUp () override {
        UiTextFixture::SetUp();
        HelpGuideContextCreate();
    }
    void TearDown () override {
        HelpGuideContextDestroy();
        UiTextFixture::TearDown();
    }
    // A lasting effect of the skill on agent 9, as the character client keeps it.
    BuffTarget * Buff (uint32_t skill, uint32_t buffId, float duration = 0) {
        TArray<BuffState *> & states = CharCliContextGet()->buffStates;
        if (!states.Count()) {
            states.Add(new BuffState);
            states[0]->agent = 9;
        }
        states[0]->targets.Add({ skill, 0, buffId, 0, duration, duration > 0 ? TimeGetMs() : 0 });
        return &states[0]->targets[states[0]->targets.Count() - 1];
    }
    std::wstring Coded (FrameId frameId) {
        TArray<wchar_t> text;
        CtlTextGetCodedText(frameId, &text);
        return text.Ptr();
    }
    static MathVec2 Measured (FrameId frameId) { return FrameMeasure(frameId, { 300, 100 }); }
};

TEST_F(GmHudTest, EffectsMonitorShowsTheAgentsEffectsAtItsIconSize) {
    InText([&] {
        Buff(345, 30);
        Buff(346, 31, 2.5f);
        Buff(SKILLS, 32);  // a skill the tables lack is dropped
        const FrameId monitor = Control("E", GmEffectProc, 0, { 0, 0 }, { 300, 40 });
        EXPECT_FALSE(FrameGetChild(monitor, 0));
        const uint32_t agent = 9;
        FrameSendMsg(monitor, GM_EFFECT_MSG_SET_AGENT, (void *) &agent, nullptr);
        EXPECT_TRUE(FrameGetChild(monitor, 1));
        EXPECT_FALSE(FrameGetChild(monitor, 2));
        EXPECT_EQ(53, Measured(monitor).x);
        EXPECT_EQ(26, Measured(monitor).y);

        const float size = 40;
        FrameSendMsg(monitor, GM_EFFECT_MSG_SET_ICON_SIZE, (void *) &size, nullptr);
        EXPECT_EQ(81, Measured(monitor).x);
        EXPECT_EQ(40, Measured(monitor).y);

        // Another agent's effect changes nothing; the agent's own comes in.
        UiMsgBuffTargetAdded added = { 10, Buff(347, 33) };
        FrameBroadcastMsg(UI_MSG_BUFF_TARGET_ADDED, &added, nullptr);
        EXPECT_FALSE(FrameGetChild(monitor, 2));
        added.agent = 9;
        FrameBroadcastMsg(UI_MSG_BUFF_TARGET_ADDED, &added, nullptr);
        EXPECT_TRUE(FrameGetChild(monitor, 2));

        // The skills shown are the help guide's recent skills, the last shown first.
        std::vector<uint32_t> recent;
        for (const HelpGuideSkill * skill = HelpGuideEnumSkills(nullptr); skill; skill = HelpGuideEnumSkills(skill))
            recent.push_back(skill->skillId);
        EXPECT_EQ((std::vector<uint32_t>{ 347, 346, 345 }), recent);
    });
}

TEST_F(GmHudTest, StatusBarNamesTheAgentAndTheTipTheAttribute) {
    InText([&] {
        const FrameId status = Control("S", GmAgentStatusProc, 0, { 0, 0 }, { 200, 20 });
        const uint32_t agent = 9;
        FrameSendMsg(status, GM_AGENT_STATUS_MSG_SET_AGENT, (void *) &agent, nullptr);
        EXPECT_EQ(std::wstring(CharCliAgentGetName(9)), Coded(FrameGetChild(status, GM_AGENT_STATUS_CHILD_NAME)));

        const GmTipCharAttribParam param = { 9, 17 };
        const FrameId tip = Control("T", GmTipCharAttribProc, 0, { 0, 0 }, { 200, 80 }, &param);
        EXPECT_EQ(std::wstring(TextEncode(ConstAttribGetNameTextId(17))),
                  Coded(FrameGetChild(tip, GM_TIP_CHAR_ATTRIB_CHILD_NAME)));
        EXPECT_EQ(std::wstring(TextEncode(ConstAttribGetDescTextId(17))),
                  Coded(FrameGetChild(tip, GM_TIP_CHAR_ATTRIB_CHILD_DESCRIPTION)));
    });
    GmTipCharAttribParam bad = { 9, CHAR_ATTRIBS };
    EXPECT_ASSERT(InText([&] { Control("B", GmTipCharAttribProc, 0, { 0, 0 }, { 200, 80 }, &bad); }),
                  "param && param->attribute < CHAR_ATTRIBS");
}

} // namespace
