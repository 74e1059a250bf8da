#include "client/char/tests/chclisubtest.h"
#include "base/rtl/time.h"
#include "client/char/chclibuff.h"

namespace {

class CharBuff : public CharSubTest {
protected:
    static std::vector<uint32_t> TargetIds (uint32_t agent) {
        std::vector<uint32_t> ids;
        unsigned              index = 0;
        while (const BuffTarget * target = BuffEnumTargets(agent, &index))
            ids.push_back(target->buffId);
        return ids;
    }
    static std::vector<uint32_t> SourceIds (uint32_t agent) {
        std::vector<uint32_t> ids;
        unsigned              index = 0;
        while (const BuffSource * source = BuffEnumSources(agent, &index))
            ids.push_back(source->buffId);
        return ids;
    }
    static const BuffTarget * Target (uint32_t agent, uint32_t buffId) {
        unsigned index = 0;
        while (const BuffTarget * target = BuffEnumTargets(agent, &index))
            if (target->buffId == buffId)
                return target;
        return nullptr;
    }
};

TEST_F(CharBuff, TargetsStayOrderedByBuffIdAndADuplicateKeepsTheFirst) {
    std::vector<BuffTarget> added;
    See({ UI_MSG_BUFF_TARGET_ADDED }, [&] (unsigned, const void * msg) {
        const UiMsgBuffTargetAdded & add = *(const UiMsgBuffTargetAdded *) msg;
        EXPECT_EQ(5u, add.agent);
        added.push_back(*add.target);
    });
    Advance(250);
    EXPECT_TRUE(Receive({ 64, 5, 40, 0x12345, 7, 30 }));  // skill travels in 16 bits
    EXPECT_TRUE(Receive({ 65, 5, 11, 8, 0x80000010, CharSubFloat(2.5f) }));
    EXPECT_TRUE(Receive({ 64, 5, 41, 12, 9, 20 }));
    ASSERT_EQ(3u, added.size());
    EXPECT_EQ(0x2345u, added[0].skill);
    EXPECT_EQ(7u, added[0].param);
    EXPECT_EQ(40u, added[0].sourceAgent);
    EXPECT_EQ(0.0f, added[0].duration);
    EXPECT_EQ(0u, added[0].startMs);
    EXPECT_EQ(0x80000010u, added[1].buffId);
    EXPECT_EQ(0u, added[1].sourceAgent);
    EXPECT_EQ(2.5f, added[1].duration);
    EXPECT_EQ(TimeGetMs(), added[1].startMs);
    // Buff ids compare unsigned: the high one sorts last.
    EXPECT_EQ((std::vector<uint32_t>{ 20, 30, 0x80000010 }), TargetIds(5));

    EXPECT_TRUE(Receive({ 64, 5, 42, 99, 1, 20 }));
    EXPECT_TRUE(Receive({ 65, 5, 98, 1, 30, CharSubFloat(9.0f) }));
    EXPECT_EQ((std::vector<std::wstring>{
                  L"BuffTargetAdd (agent 5, skill 99, buffId 20): BuffId exists on agent already",
                  L"BuffTargetAdd (agent 5, skill 98, buffId 30): BuffId exists on agent already" }),
              Warnings());
    EXPECT_EQ(3u, added.size());
    EXPECT_EQ(12u, Target(5, 20)->skill);
    EXPECT_EQ(41u, Target(5, 20)->sourceAgent);
    EXPECT_EQ(0.0f, Target(5, 30)->duration);
}

TEST_F(CharBuff, ExtendingRestartsATimedBuffAndRefusesAMaintainedOne) {
    Watch(UI_MSG_BUFF_TARGET_EXTENDED, { GsField::WORD, GsField::WORD, GsField::WORD });
    EXPECT_TRUE(Receive({ 65, 5, 11, 8, 3, CharSubFloat(2.5f) }));
    uint32_t started = Target(5, 3)->startMs;
    Advance(1500);
    EXPECT_TRUE(Receive({ 66, 5, 77, 3, CharSubFloat(4.0f) }));
    EXPECT_EQ(started + 1500, Target(5, 3)->startMs);
    EXPECT_EQ(4.0f, Target(5, 3)->duration);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { UI_MSG_BUFF_TARGET_EXTENDED, 3, 77, 0x40800000 } }),
              TakeBroadcastWords());

    EXPECT_TRUE(Receive({ 66, 6, 77, 3, CharSubFloat(4.0f) }));
    EXPECT_TRUE(Receive({ 66, 5, 77, 4, CharSubFloat(4.0f) }));
    EXPECT_EQ((std::vector<std::wstring>{
                  L"BuffTargetExtendTimed (agent 6, buffId 3): No BuffState exists for agent",
                  L"BuffTargetExtendTimed (agent 5, buffId 4): BuffId not found for agent" }),
              Warnings());
    EXPECT_EQ(1u, CharCliContextGet()->buffStates.Count());

    // A buff that another agent maintains does not run out.
    EXPECT_TRUE(Receive({ 64, 5, 40, 12, 9, 20 }));
    EXPECT_FALSE(Receive({ 66, 5, 77, 20, CharSubFloat(4.0f) }));
    EXPECT_EQ(0.0f, Target(5, 20)->duration);
    EXPECT_EQ(0u, Target(5, 20)->startMs);
    EXPECT_TRUE(TakeBroadcastWords().empty());
}

TEST_F(CharBuff, RemovalsNeverCreateAStateAndAnnounceTheBuffId) {
    Watch(UI_MSG_BUFF_TARGET_REMOVED, { GsField::VALUE });
    Watch(UI_MSG_BUFF_SOURCE_REMOVED, { GsField::WORD, GsField::WORD });
    EXPECT_TRUE(Receive({ 67, 7, 3 }));
    EXPECT_TRUE(Receive({ 63, 7, 3 }));
    EXPECT_EQ((std::vector<std::wstring>{ L"BuffTargetRemove (agent 7, buffId 3): No BuffState exists for agent",
                                          L"BuffSourceRemove (agent 7, buffId 3): No BuffState exists for agent" }),
              Warnings());
    EXPECT_EQ(0u, CharCliContextGet()->buffStates.Count());
    unsigned index = 0;
    EXPECT_FALSE(BuffEnumTargets(7, &index));

    EXPECT_TRUE(Receive({ 64, 7, 40, 12, 9, 20 }));
    EXPECT_TRUE(Receive({ 64, 7, 40, 12, 9, 10 }));
    EXPECT_TRUE(Receive({ 67, 7, 20 }));
    EXPECT_TRUE(Receive({ 67, 7, 20 }));
    EXPECT_EQ((std::vector<std::wstring>{ L"BuffTargetRemove (agent 7, buffId 20): BuffId is not on agent" }),
              Warnings());
    EXPECT_EQ((std::vector<uint32_t>{ 10 }), TargetIds(7));
    EXPECT_TRUE(Receive({ 67, 7, 10 }));
    // The emptied state stays until the agent goes.
    EXPECT_EQ(1u, CharCliContextGet()->buffStates.Count());
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { UI_MSG_BUFF_TARGET_REMOVED, 20 },
                                                   { UI_MSG_BUFF_TARGET_REMOVED, 10 } }),
              TakeBroadcastWords());
    EXPECT_TRUE(Receive({ 247, 7 }));
    EXPECT_EQ(0u, CharCliContextGet()->buffStates.Count());
}

TEST_F(CharBuff, SourcesAreKeptOnTheMaintainingAgent) {
    std::vector<BuffSource> added;
    See({ UI_MSG_BUFF_SOURCE_ADDED }, [&] (unsigned, const void * msg) {
        const UiMsgBuffSourceAdded & add = *(const UiMsgBuffSourceAdded *) msg;
        EXPECT_EQ(40u, add.agent);
        added.push_back(*add.source);
    });
    Watch(UI_MSG_BUFF_SOURCE_REMOVED, { GsField::WORD, GsField::WORD });
    EXPECT_TRUE(Receive({ 62, 5, 40, 12, 9, 20 }));
    EXPECT_TRUE(Receive({ 62, 6, 40, 13, 8, 10 }));
    EXPECT_TRUE(Receive({ 62, 7, 40, 14, 7, 10 }));
    EXPECT_EQ((std::vector<std::wstring>{ L"BuffSourceAdd (agent 40, skill 14): BuffId exists on agent already" }),
              Warnings());
    ASSERT_EQ(2u, added.size());
    EXPECT_EQ(12u, added[0].skill);
    EXPECT_EQ(9u, added[0].param);
    EXPECT_EQ(5u, added[0].targetAgent);
    EXPECT_EQ((std::vector<uint32_t>{ 10, 20 }), SourceIds(40));
    unsigned index = 0;
    EXPECT_FALSE(BuffEnumTargets(40, &index));
    index = 0;
    EXPECT_FALSE(BuffEnumSources(5, &index));

    EXPECT_TRUE(Receive({ 63, 40, 20 }));
    EXPECT_TRUE(Receive({ 63, 40, 20 }));
    EXPECT_EQ((std::vector<std::wstring>{ L"BuffSourceRemove (agent 40, buffId 20): BuffId is not on agent" }),
              Warnings());
    EXPECT_EQ((std::vector<uint32_t>{ 10 }), SourceIds(40));
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{ { UI_MSG_BUFF_SOURCE_REMOVED, 40, 20 } }), TakeBroadcastWords());

    CharCliReset();
    EXPECT_TRUE(SourceIds(40).empty());
}

} // namespace
