// What the character views tell the interface of blows, deaths and
// revivals, and the attack triggers that hold the shot item and sound the
// swing.

#include "client/present/tests/avchartest.h"

#include "client/present/avchar.h"
#include "client/present/avsound.h"
#include "testing/modelpreloadtest.h"

#include <algorithm>

using namespace IAgentView;

namespace {

constexpr unsigned TELL_OWN_PLAYER = 9;

class AvTellTest : public AvCharTest {
protected:
    void SetUp () override {
        AvCharTest::SetUp();
        m_probe = std::make_unique<ModelPreloadProbe>();
        ModelPreloadSetReadyCheck([] (HFile) { return true; });
        for (unsigned msgId : { UI_MSG_AGENT_DAMAGE, UI_MSG_SCREEN_FLASH, UI_MSG_CONTROLLED_CHAR_DIED,
                                UI_MSG_CONTROLLED_CHAR_REVIVED })
            FrameRegisterMsg(m_recorder, msgId);
        s_world.ownPlayer = TELL_OWN_PLAYER;
    }
    void TearDown () override {
        AvSoundSetPlayer(nullptr);
        m_probe.reset();
        AvCharTest::TearDown();
    }
    // The broadcasts of the message, taken with the others.
    std::vector<AvTestBroadcast> Told (unsigned msgId) {
        std::vector<AvTestBroadcast> told = Take();
        std::erase_if(told, [msgId](const AvTestBroadcast & b) { return b.msgId != msgId; });
        return told;
    }
    // The own character (4) strikes agent 5 for a quarter of its 200 health.
    void Strike () {
        AvCharAction0(4);
        AvCharEffect2(5, 4, -0.25f, 0, 0);
        AvUpdate(0.01f);
        AvUpdate(0.01f);
    }

    std::unique_ptr<ModelPreloadProbe> m_probe;
};

TEST_F(AvTellTest, TheOwnSidesBlowsTellTheDamageAndAnUnseenTargetFlashesTheScreen) {
    AvCharEffect14(5, AV_CHAR_STAT_HEALTH, 200);
    Char(4, 0, TELL_OWN_PLAYER);
    CCharView * victim = Char(5);
    const struct {
        uint8_t  allegiance;
        bool     visible;
        unsigned damages, flashes;
    } cases[] = {
        { 1, true, 1, 0 },   // a friend's number, in the others' colour
        { 3, true, 0, 0 },   // a foe's number shows over it alone
        { 1, false, 1, 1 },  // unseen: the screen flashes in its place
        { 3, false, 0, 0 },
    };
    for (const auto & c : cases) {
        victim->m_allegiance = c.allegiance;
        victim->m_alpha = c.visible ? 255 : 0;  // as the last drawing left it
        Take();
        Strike();
        const std::vector<AvTestBroadcast> told = Take();
        std::vector<AvTestBroadcast> damages, flashes;
        std::copy_if(told.begin(), told.end(), std::back_inserter(damages),
                     [](const AvTestBroadcast & b) { return b.msgId == UI_MSG_AGENT_DAMAGE; });
        std::copy_if(told.begin(), told.end(), std::back_inserter(flashes),
                     [](const AvTestBroadcast & b) { return b.msgId == UI_MSG_SCREEN_FLASH; });
        ASSERT_EQ(c.damages, damages.size()) << +c.allegiance << c.visible;
        ASSERT_EQ(c.flashes, flashes.size()) << +c.allegiance << c.visible;
        if (c.damages) {
            EXPECT_EQ(50u, damages[0].words[0]) << "a quarter of 200, as a loss";
            EXPECT_EQ(4u, damages[0].words[1]);
        }
        if (c.flashes) {
            EXPECT_EQ(0xffff8080u, flashes[0].words[0]);
            EXPECT_EQ(1u, flashes[0].words[1]);
        }
        AvCharEffect14(5, AV_CHAR_STAT_HEALTH, 200);  // whole again
        AvUpdate(0.5f);
    }
}

TEST_F(AvTellTest, TheControlledCharactersDeathAndRevivalAreTold) {
    CCharView * attacker = Char(4);
    CCharView * victim   = Char(5);
    for (unsigned controlled : { 4u, 5u }) {
        AvSetControlledAgent(controlled);
        AvCharAction0(4);
        AvCharEffect2(5, 4, -1, 0, 0);
        AvCharSetStatusFlags(5, CHAR_STATUS_DEAD);
        AvUpdate(0.01f);
        attacker->Flush();
        AvUpdate(0.01f);
        ASSERT_TRUE(victim->IsDead());
        Take();
        victim->FollowUp(62);  // the death's sequence ends
        std::vector<AvTestBroadcast> died = Told(UI_MSG_CONTROLLED_CHAR_DIED);
        ASSERT_EQ(controlled == 5 ? 1u : 0u, died.size()) << controlled;
        if (!died.empty())
            EXPECT_EQ(5u, died[0].payload);

        AvCharSetStatusFlags(5, 0);
        AvUpdate(0.01f);
        ASSERT_FALSE(victim->IsDead());
        std::vector<AvTestBroadcast> revived = Told(UI_MSG_CONTROLLED_CHAR_REVIVED);
        ASSERT_EQ(controlled == 5 ? 1u : 0u, revived.size()) << controlled;
        if (!revived.empty())
            EXPECT_EQ(5u, revived[0].payload);
    }
}

std::vector<std::wstring> s_swings;

HSound RecordSwing (const wchar_t path[], unsigned flags, const MathVec3 & position, float distance) {
    wchar_t whoosh[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(whoosh, 276806);
    s_swings.push_back(std::wstring(path == std::wstring(whoosh) ? L"whoosh" : path) + (flags & 0x2000 ? L" own" : L""));
    return SndPlay3d(path, flags, position, distance);
}

// Trigger 2 puts the shot's item in hand until the stop; trigger 18 sounds
// the swing from the swinging model's list (its sound key 5), as the
// controlled character's own sound when the camera follows it.
TEST_F(AvTellTest, AttackTriggersHoldTheShotItemAndSoundTheSwing) {
    WriteModel(AV_SHOT_ITEM_FILE);
    HModel body = Model("avswingbody", { { 1, 100 } }, "sound @276806\nsoundfile kind=0x3282286F sound=0\n");
    CCharView * view = Char(4);
    view->SetBaseModel(body);
    view->m_flags |= AV_FLAG_DRAWN;
    s_swings.clear();
    AvSoundSetPlayer(RecordSwing);

    view->AddTrigger(0, TRIGGER_TYPE_ATTACH_ITEM, 0, 0);
    view->AddTrigger(0, TRIGGER_TYPE_SWING_SOUND, 0, 0);
    AvUpdate(0.01f);
    EXPECT_EQ(1u, view->CountLinkObjects(AV_LINK_SHOT_ITEM));
    EXPECT_EQ(std::vector<std::wstring>{ L"whoosh" }, s_swings);

    AvSetControlledAgent(4);
    view->AddTrigger(0, TRIGGER_TYPE_SWING_SOUND, 0, 0);
    AvUpdate(0.01f);
    EXPECT_EQ((std::vector<std::wstring>{ L"whoosh", L"whoosh own" }), s_swings);

    AvCharAction2(4);
    AvUpdate(0.01f);
    EXPECT_EQ(0u, view->CountLinkObjects(AV_LINK_SHOT_ITEM)) << "the stop drops it";
    HandleClose(body);
}

} // namespace
