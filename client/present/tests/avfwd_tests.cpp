#include "client/present/tests/avchartest.h"

#include "client/present/avchar.h"
#include "client/present/avcharghost.h"
#include "client/present/avfootprint.h"
#include "client/present/avghost.h"
#include "client/present/tests/avqueuetest.h"
#include "testing/modelpreloadtest.h"
#include "testing/testlog.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

using namespace IAgentView;

namespace {

class AvForwardTest : public AvCharTest {
protected:
    // Blows, heals and levels show ghosts of archive files, here unreadable ones.
    ModelPreloadProbe m_archive;
};

std::string Word (float value) {
    return AvQueueWord(value);
}

} // namespace

// Hits and skill actions open the effect context, attacks, emotes and held
// items close it, stops leave it; the context moves even for an agent
// without a view, so no effect ties to a stale action of another agent.
TEST_F(AvForwardTest, ActionsMoveTheEffectContext) {
    CCharView * attacker = Char(4);
    Char(5);
    AvCharAction0(4);
    AvCharEffect4(5, 1);
    AvCharAction2(4);  // leaves it
    AvCharEffect4(5, 2);
    AvCharAction3(4, 5, 0);  // closes it
    AvCharEffect4(5, 3);
    AvCharAction17(4);
    AvCharAction0(99);  // no view, but a new context
    AvCharEffect4(5, 4);
    ASSERT_TRUE(attacker->m_actionQueue.Head());
    const ActionChar * hit = attacker->m_actionQueue.Head();
    std::vector<uint32_t> tied;
    for (const EffectChar * effect = hit->effects.Head(); effect; effect = hit->effects.Next(effect))
        tied.push_back(effect->values[0]);
    EXPECT_EQ((std::vector<uint32_t>{ 1, 2 }), tied);
    EXPECT_FALSE(attacker->m_actionQueue.Tail()->effects.Head()) << "the skill hit of 4 is not the context";
    AvQueueTake();
}

// The next-action flag goes to the next attack or skill attack only; the
// missile's key leads its values so that its arrival finds it.
TEST_F(AvForwardTest, ActionValuesInTheirWords) {
    Char(4);
    AvCharFlagNextAction(4);
    AvCharAction25(4, 6, 7);
    AvCharAction3(4, 5, 9);
    AvCharAction21(4, 5, 8);
    AvCharAction11(4, { 1.5f, -2, 3, nullptr }, 0.75f, 12, 13);
    AvCharAction24(4, 0.5f);
    EXPECT_EQ((std::vector<std::string>{
                  "4: action 25 (6, 7)", "4: action 3 (5, 0, 9, 1)", "4: action 21 (5, 0, 8)",
                  "4: action 11 (13, " + Word(0.75f) + ", 12, " + Word(1.5f) + ", " + Word(-2.0f) + ", 3)",
                  "4: action 24 (" + Word(0.5f) + ")" }),
              AvQueueTake());
}

// Server messages may name an agent whose view is gone: holding or emptying
// a hand is logged and dropped; other forwards do nothing.
TEST_F(AvForwardTest, HandActionsWithoutAViewAreLogged) {
    CTestLogLines log;
    AvCharAction9(40, 0, 7);
    AvCharAction27(40, 1);
    AvCharAction3(40, 5, 0);
    AvCharEffect2(40, 5, -0.25f, 0, 0);
    EXPECT_EQ(2u, log.Count(L"has no character view"));
    EXPECT_TRUE(AvQueueTake().empty());
}

// Combo state 0 shows at once, in place of a queued state; others wait.
TEST_F(AvForwardTest, ComboStateZeroShowsAtOnce) {
    FrameRegisterMsg(m_recorder, UI_MSG_AGENT_COMBO_STATE_CHANGED);
    CCharView * view = Char(4);
    Take();
    AvCharEffect3(4, 2);
    EXPECT_EQ(0u, view->m_comboState);
    AvCharEffect3(4, 0);
    EXPECT_EQ(1u, Take().size());
    EXPECT_TRUE(AvQueueTake().empty()) << "the queued state 2 never shows";
    AvCharEffect3(4, 3);
    AvUpdate(0.01f);
    EXPECT_EQ(3u, view->m_comboState);
}

// The record changes at once, with or without a view; a view shows it when
// its queue reaches the effect. Bad stats and bars are logged and dropped.
TEST_F(AvForwardTest, RecordForwardsChangeTheRecordAndQueueTheView) {
    s_world.map = AV_MAP_GAME;
    CTestLogLines log;
    AvCharEffect12(30, AV_CHAR_STAT_ENERGY, 0.5f, 0.25f);
    AvCharEffect15(30, AV_CHAR_STAT_HEALTH, -0.125f);
    const CharRecord & record = *AvCharGetRecord(30);
    EXPECT_EQ(0.5f, record.bars[AV_CHAR_STAT_ENERGY].fillA);
    EXPECT_EQ(0.25f, record.bars[AV_CHAR_STAT_ENERGY].rateA);
    EXPECT_EQ(-0.125f, record.bars[AV_CHAR_STAT_HEALTH].rateB);

    CCharView * view = Char(30);
    AvCharEffect16(30, AV_CHAR_STAT_ENERGY, -0.25f);
    AvCharEffect16(30, AV_CHAR_STAT_HEALTH, -0.25f);
    AvCharEffect14(30, 2, 100);
    EXPECT_EQ(2u, log.Count(L"AvCharEffect1"));
    EXPECT_EQ(0.25f, record.bars[AV_CHAR_STAT_ENERGY].fillB);
    EXPECT_EQ(1.0f, view->m_dataVisible.bars[AV_CHAR_STAT_ENERGY].fillB);
    AvUpdate(0.01f);
    EXPECT_NEAR(0.25f, view->m_dataVisible.bars[AV_CHAR_STAT_ENERGY].fillB, 0.01f);

    // Damage takes the health unless it is flagged not to; a dead record
    // keeps its empty bars and takes only the new maximum.
    AvCharEffect2(30, 31, -0.5f, 0, 0);
    AvCharEffect2(30, 31, -0.25f, 0, AV_DAMAGE_FLAG_NO_HEALTH);
    EXPECT_NEAR(0.5f, record.bars[AV_CHAR_STAT_HEALTH].fillB, 0.01f);
    AvCharSetStatusFlags(30, CHAR_STATUS_DEAD);
    AvCharEffect14(30, AV_CHAR_STAT_HEALTH, 480);
    EXPECT_EQ(480u, record.bars[AV_CHAR_STAT_HEALTH].maximum);
    EXPECT_EQ(0.0f, record.bars[AV_CHAR_STAT_HEALTH].fillB);
    AvQueueTake();
}

// Effect 10 belongs to no agent: it waits on the placeholder view for the
// open action context, or runs at once; its count is capped at 255.
TEST_F(AvForwardTest, PlacedEffectsWaitForTheirContextOnThePlaceholder) {
    ASSERT_TRUE(AvCharPlaceholder());
    Char(4);
    AvCharEffect10({ 1, 2, 3, nullptr }, 4, 77, 1000, 5);
    EXPECT_TRUE(AvQueueTake().empty()) << "no context: it ran";
    AvCharAction0(4);
    AvCharEffect10({ 1, 2, 3, nullptr }, 4, 77, 1000, 5);
    EXPECT_EQ((std::vector<std::string>{ "4: action 0 ()", "0: effect 10 (4, 77, " + Word(1.0f) + ", " + Word(2.0f) +
                                                                   ", " + std::to_string(3u | 255u << 16 | 5u << 24) + ")" }),
              AvQueueTake());
}

// A death waits in the queue behind the blow that causes it; the pump then
// plays it, and the end of the death animation completes what is left.
TEST_F(AvForwardTest, DeathPlaysWhenTheQueueReachesIt) {
    CCharView * attacker = Char(4);
    CCharView * victim   = Char(5);
    AvCharAction0(4);
    AvCharEffect2(5, 4, -1, 0, 0);
    AvCharSetStatusFlags(5, CHAR_STATUS_DEAD);
    AvUpdate(0.01f);
    EXPECT_FALSE(victim->IsDead()) << "the blow has not landed";
    attacker->Flush();
    EXPECT_FALSE(victim->m_effectQueue.Head());
    EXPECT_TRUE(victim->m_charFlags & AV_CHAR_FLAG_DEATH_PENDING);
    AvUpdate(0.01f);
    EXPECT_TRUE(victim->IsDead());
    EXPECT_EQ(62u, victim->m_animation);

    AvCharQueueAction(victim, 5);
    victim->FollowUp(62);
    EXPECT_FALSE(victim->m_actionQueue.Head());
}

// The sequence end and the idle variation are view triggers: a new
// sequence replaces the old end; the own character's feet step at the
// sequence's foot events.
TEST_F(AvForwardTest, SequenceEndAndFootstepsAreTriggers) {
    HModel      model = Model("avfwdsteps", { { 0x10000000, 100000, 0, { { 2, 25000 }, { 6, 75000 } } } });
    CCharView * view  = Char(4, 0, 9);
    s_world.ownPlayer = 9;
    view->m_charFlags |= AV_CHAR_FLAG_OWN;
    view->SetBaseModel(model);
    view->PlayAnimation(12, 0x10000000, 0, 2);
    view->ApplySequence();
    view->PlayAnimation(12, 0x10000000, 0, 2);
    view->ApplySequence();
    unsigned ends = 0, steps = 0;
    for (const CTrigger * t = view->m_triggerList.Head(); t; t = view->m_triggerList.Next(t)) {
        if (t->type == TRIGGER_TYPE_SEQUENCE_END && !t->fired) {
            ++ends;
            EXPECT_EQ(12u, t->value);
            EXPECT_NEAR(2.0, t->dueTime - AvTriggerClock(), 1e-4);
        }
        if (t->type == TRIGGER_TYPE_FOOTSTEP)
            ++steps;
    }
    EXPECT_EQ(1u, ends);
    EXPECT_EQ(2u, steps);
    EXPECT_FALSE(std::isinf(IdleIn(view)));
    AvUpdate(2.01f);
    EXPECT_NE(12u, view->m_animation) << "the follow-up of 12 is the idle choice";
    EXPECT_EQ(1u, AvFootprintChunkCount()) << "the steps left prints";
    HandleClose(model);
}

// Damage shows at the blow: the struck character flashes for 0.15 s and both sides enter the combat stance; the own character sees
// the number of its blow. A damage that heals is logged and dropped.
TEST_F(AvForwardTest, DamageShowsAtTheBlow) {
    FrameRegisterMsg(m_recorder, UI_MSG_AGENT_FLOAT_NUMBER);
    s_world.ownPlayer = 9;
    AvCharEffect14(5, AV_CHAR_STAT_HEALTH, 200);
    CCharView * attacker = Char(4, 0, 9);
    CCharView * victim   = Char(5);
    ASSERT_TRUE(attacker->m_charFlags & AV_CHAR_FLAG_OWN);
    Take();
    AvCharAction0(4);
    AvCharEffect2(5, 4, -0.25f, 0, 0);
    AvUpdate(0.01f);
    EXPECT_FALSE(victim->m_charFlags & AV_CHAR_FLAG_HIT_FLASH) << "before the blow";
    AvUpdate(0.01f);  // the impact, and the blow at once
    EXPECT_TRUE(victim->m_charFlags & AV_CHAR_FLAG_HIT_FLASH);
    EXPECT_TRUE(victim->m_charFlags & AV_CHAR_FLAG_COMBAT);
    EXPECT_TRUE(attacker->m_charFlags & AV_CHAR_FLAG_COMBAT);
    std::vector<AvTestBroadcast> told = Take();
    ASSERT_EQ(1u, std::count_if(told.begin(), told.end(),
                                [](const AvTestBroadcast & b) { return b.msgId == UI_MSG_AGENT_FLOAT_NUMBER; }));
    auto number = std::find_if(told.begin(), told.end(),
                               [](const AvTestBroadcast & b) { return b.msgId == UI_MSG_AGENT_FLOAT_NUMBER; });
    EXPECT_EQ((uint32_t) -50, number->numberValue) << "a quarter of 200";

    // A skill's blow shows under the skill's name.
    s_world.skills[12] = { 0, 0, 1, {}, 0, 3000 };
    AvCharAction0(4);
    AvCharEffect2(5, 4, -0.125f, 12, 0);
    AvUpdate(0.01f);
    AvUpdate(0.01f);
    told   = Take();
    number = std::find_if(told.begin(), told.end(),
                          [](const AvTestBroadcast & b) { return b.msgId == UI_MSG_AGENT_FLOAT_NUMBER; });
    ASSERT_NE(told.end(), number);
    EXPECT_EQ(AV_FLOAT_KIND_SKILL, number->numberKind);
    EXPECT_EQ((uint32_t) -25, number->numberValue);
    AvUpdate(0.2f);
    EXPECT_FALSE(victim->m_charFlags & AV_CHAR_FLAG_HIT_FLASH);
    EXPECT_NEAR(0.625f, victim->m_dataVisible.bars[AV_CHAR_STAT_HEALTH].Fraction(), 0.01f);

    // Between two others: the bar drops, no number shows.
    Char(6);
    Take();
    AvCharEffect2(6, 5, -0.5f, 0, 0);
    AvUpdate(0.01f);
    EXPECT_TRUE(Take().empty());

    CTestLogLines log;
    AvCharEffect2(5, 4, 0.5f, 0, 0);
    AvUpdate(0.01f);
    EXPECT_EQ(1u, log.Count(L"is a gain"));
}

// An observer sees the numbers of the character it watches, in the colour of
// others' blows even from a foe; the watched character's foes see none.
TEST_F(AvForwardTest, ObserversSeeTheWatchedCharactersNumbers) {
    FrameRegisterMsg(m_recorder, UI_MSG_AGENT_FLOAT_NUMBER);
    AvCharEffect14(5, AV_CHAR_STAT_HEALTH, 200);
    Char(4);
    Char(5)->m_allegiance = 3;
    Char(6);
    AvSetControlledAgent(5);
    const struct {
        bool     observer;
        unsigned struck;
        uint32_t color;  // 0: no number
    } cases[] = {
        { true, 5, 0xffff8080 },
        { false, 5, 0 },
        { true, 6, 0 },
    };
    for (const auto & c : cases) {
        s_world.observer = c.observer;
        Take();
        AvCharEffect2(c.struck, 4, -0.25f, 0, 0);
        AvUpdate(0.01f);
        const std::vector<AvTestBroadcast> told = Take();
        auto number = std::find_if(told.begin(), told.end(),
                                   [](const AvTestBroadcast & b) { return b.msgId == UI_MSG_AGENT_FLOAT_NUMBER; });
        ASSERT_EQ(c.color != 0, number != told.end()) << c.observer << " " << c.struck;
        if (c.color)
            EXPECT_EQ(c.color, number->numberKind);
    }
}

// The ripples around a character end as it leaves the water, and at its
// death.
TEST_F(AvForwardTest, TheWaterEffectEndsOutOfTheWaterAndAtDeath) {
    HModel      model = Model("avfwdripples", { { 0x20000000, 50000 } });
    const float level = MapGetWaterLevel();
    for (const bool dies : { false, true }) {
        CCharView * view = Char(4);
        view->m_position.z = level + 10;
        view->UpdateWater();
        AvGhost * ripples = AvGhostCreateFromModel(model, 0x20000000, INFINITY, view->m_position, GHOST_FLAG_WATER_EFFECT);
        AvGhostFollow(ripples, 4);
        ASSERT_EQ(ripples, AvGhostFindWaterEffect(4));
        if (dies) {
            view->SetVisibleStatus(CHAR_STATUS_DEAD);
        } else {
            view->m_position.z = level - 10;
            view->UpdateWater();
        }
        EXPECT_FALSE(AvGhostFindWaterEffect(4)) << dies;
        AvDestroyView(4);
    }
    HandleClose(model);
}

// The controlled character entering the water splashes and waits for its
// ripples, which then play as its water effect; others only wade.
TEST_F(AvForwardTest, TheControlledCharacterEnteringTheWaterSplashesAndTakesRipples) {
    // The map's water is of kind 1; its splash and ripple files are stored
    // but not yet ready, so both wait.
    ASSERT_EQ(1u, MapGetEnvKind());
    WriteModel(51367);
    WriteModel(51368);
    const float level = MapGetWaterLevel();
    for (const bool controlled : { false, true }) {
        CCharView * view = Char(4);
        if (controlled)
            AvSetControlledAgent(4);
        view->m_position.z = level - 10;
        view->UpdateWater();
        const unsigned before = AvCharPendingGhostCount();
        view->m_position.z = level + 10;
        view->UpdateWater();
        ASSERT_EQ(before + (controlled ? 2u : 0u), AvCharPendingGhostCount()) << controlled;
        view->UpdateWater();
        EXPECT_EQ(before + (controlled ? 2u : 0u), AvCharPendingGhostCount()) << "only on entering";
        if (controlled) {
            const AvPendingGhost * ripples = AvCharPendingGhostGet(AvCharPendingGhostCount() - 1);
            ASSERT_TRUE(ripples);
            EXPECT_EQ(GHOST_FLAG_WATER_EFFECT, ripples->ghostFlags);
            EXPECT_EQ(AV_SEQ_RIPPLES_STILL, ripples->group);
            EXPECT_EQ(INFINITY, ripples->duration);
            EXPECT_EQ(4u, ripples->target);
            EXPECT_EQ(10u, ripples->createFlags);
            EXPECT_NE(AvCharPendingGhostGet(before)->fileId, ripples->fileId) << "the splash first";
        }
        AvDestroyView(4);
        EXPECT_EQ(before, AvCharPendingGhostCount()) << "the view's records go with it";
    }
}

// A missile's blow starts its flight; the arrival of its key completes the
// waiting action 12 after the flight and unblocks the queue; a flight the
// server garbled is due at once.
TEST_F(AvForwardTest, MissilesArriveAfterTheirFlight) {
    CCharView * view = Char(4);
    for (const float flight : { 0.5f, NAN }) {
        AvCharAction11(4, { 1, 2, 0, nullptr }, flight, 0, 7);
        AvCharAction12(4, 7, 0);
        AvUpdate(0.01f);  // 11 waits for the blow, due at once
        AvUpdate(0.01f);  // the blow launches; 12 waits for the arrival
        ASSERT_TRUE(view->m_actionSidelineQueue.Head()) << "the arrival of the first ended its wait";
        const CTrigger * arrival = view->FindPendingTrigger(TRIGGER_TYPE_PROJECTILE_ARRIVAL);
        ASSERT_TRUE(arrival);
        EXPECT_EQ(7u, arrival->value);
        EXPECT_NEAR(std::isnan(flight) ? 0 : 0.5, arrival->dueTime - AvTriggerClock(), 1e-4);
        AvUpdate(0.5f);
        EXPECT_FALSE(view->m_actionSidelineQueue.Head());
        EXPECT_FALSE(AvSequenceHead());
    }
}

// Gains, pulses, levels and numbers reach the interface when the view's
// queue shows them, not when they are queued.
TEST_F(AvForwardTest, EffectsTellTheInterfaceWhenShown) {
    for (unsigned msgId : { UI_MSG_AGENT_TEXT_CREATE, UI_MSG_AGENT_FLOAT_NUMBER, UI_MSG_AGENT_LEVEL_CHANGED,
                            UI_MSG_AGENT_PULSE })
        FrameRegisterMsg(m_recorder, msgId);
    CCharView * view = Char(4);
    Take();
    const struct {
        void (*queue) ();
        unsigned msgId;
    } cases[] = {
        { [] { AvCharEffect1(4); }, UI_MSG_AGENT_PULSE },
        { [] { AvCharEffect4(4, 7); }, UI_MSG_AGENT_TEXT_CREATE },
        { [] { AvCharEffect5(4, 9, 7); }, UI_MSG_AGENT_TEXT_CREATE },
        { [] { AvCharSetLevelEffect(4, 12); }, UI_MSG_AGENT_LEVEL_CHANGED },
        { [] { AvCharEffect13(4, 0, 5); }, UI_MSG_AGENT_FLOAT_NUMBER },
    };
    for (const auto & c : cases) {
        c.queue();
        EXPECT_TRUE(Take().empty()) << std::hex << c.msgId;
        AvUpdate(0.01f);
        const std::vector<AvTestBroadcast> told = Take();
        ASSERT_EQ(1u, told.size()) << std::hex << c.msgId;
        EXPECT_EQ(c.msgId, told[0].msgId);
    }
    EXPECT_EQ(12u, AvGetCharLevel(4));
    AvCharEffect8(4, 3);
    AvUpdate(0.01f);
    EXPECT_EQ(3u, view->m_allegiance);
}

// A knock-down shares its seconds between the fall and getting up, each
// shrunk in proportion when both together would take longer.
TEST_F(AvForwardTest, KnockDownsFallAndGetUpWithinTheirSeconds) {
    std::vector<MdlTestSequence> seqs = { { AvSeqLetterVariant(0x3001EFF5, 'u'), 100000 },
                                          { AvSeqLetterVariant(0x33D7112B, 'u'), 100000 } };
    if (seqs[0].id > seqs[1].id)
        std::swap(seqs[0], seqs[1]);
    const HModel model = ModelCreate(MdlTestSequenceFile("avfwdknock", { seqs[0], seqs[1] }).c_str(), { 0, 0, 0 },
                                     0, nullptr);
    CCharView * view = Char(4);
    view->SetBaseModel(model);
    AvCharEffect19(4, 1.0f);
    AvUpdate(0.01f);
    EXPECT_EQ(AV_ANIM_FALL, view->m_animation);
    EXPECT_NEAR(2.0f, view->m_animSpeed, 1e-3f) << "one second of fall in half a second";
    const CTrigger * up = view->FindPendingTrigger(TRIGGER_TYPE_KNOCK_DOWN);
    ASSERT_TRUE(up);
    EXPECT_NEAR(0.5, up->dueTime - AvTriggerClock(), 1e-4);
    EXPECT_EQ(0.5f, std::bit_cast<float>(up->value));
    AvUpdate(0.5f);
    EXPECT_EQ(AV_ANIM_GET_UP, view->m_animation);
    HandleClose(model);
}
