#include "client/present/tests/avchartest.h"

#include "client/present/avaction.h"
#include "testing/testlog.h"

#include <bit>
#include <cmath>
#include <string>
#include <vector>

using namespace IAgentView;

namespace {

std::vector<std::string> s_ran;

void RunA () { s_ran.push_back("A"); }
void RunB () { s_ran.push_back("B"); }

// A callback that queues another while the queue still holds it.
void RunAndQueueB () {
    s_ran.push_back("A");
    AvCharQueueCallback(RunB);
}

void RecordTrigger (CTrigger * trigger) {
    s_ran.push_back("trigger " + std::to_string(trigger->value));
}

class AvActionTest : public AvCharTest {
protected:
    void SetUp () override {
        AvCharTest::SetUp();
        s_ran.clear();
    }
};

} // namespace

// Triggers fire in due order once the clock reaches them, whatever their
// order of creation; a cancelled one never fires; a map load restarts the clock.
TEST_F(AvActionTest, TriggersFireInDueOrderAsTheClockReachesThem) {
    AvTriggerAddCallback(TRIGGER_TYPE_SEQUENCE_CHANGE, 0.75f, 3, 0, RecordTrigger);
    AvTriggerAddCallback(TRIGGER_TYPE_SEQUENCE_CHANGE, 0.25f, 1, 0, RecordTrigger);
    CTrigger * dropped = AvTriggerAddCallback(TRIGGER_TYPE_SEQUENCE_CHANGE, 0.5f, 9, 0, RecordTrigger);
    AvTriggerAddCallback(TRIGGER_TYPE_SEQUENCE_CHANGE, 0.5f, 2, 0, RecordTrigger);
    AvTriggerCancel(dropped);

    AvUpdate(0.125f);
    EXPECT_TRUE(s_ran.empty());
    AvUpdate(0.125f);
    EXPECT_EQ((std::vector<std::string>{ "trigger 1" }), s_ran);
    AvUpdate(1);
    EXPECT_EQ((std::vector<std::string>{ "trigger 1", "trigger 2", "trigger 3" }), s_ran);
    EXPECT_DOUBLE_EQ(1.25, AvTriggerClock());

    AvDestroyAll();
    AvLevelLoad();
    EXPECT_DOUBLE_EQ(0, AvTriggerClock());
}

// A view trigger sets its type's state bits; cancelling clears them unless
// a trigger of the type still holds actions; a view that goes takes its
// triggers and actions with it.
TEST_F(AvActionTest, ViewTriggersKeepTheirStateBitsWhileActionsWait) {
    CCharView * view = Char(4);
    ASSERT_TRUE(view);
    view->AddTrigger(1, TRIGGER_TYPE_ATTACK_START, 0, 0);
    view->AddTrigger(2, TRIGGER_TYPE_ATTACK_START, 0, 0);
    EXPECT_EQ(0x100u, view->m_stateFlags & 0x100);
    view->CancelFirstTrigger(TRIGGER_TYPE_ATTACK_START);
    EXPECT_EQ(0x100u, view->m_stateFlags & 0x100) << "a second one is pending";
    view->CancelFirstTrigger(TRIGGER_TYPE_ATTACK_START);
    EXPECT_EQ(0u, view->m_stateFlags & 0x100);
    EXPECT_FALSE(view->FindTrigger(TRIGGER_TYPE_ATTACK_START));

    CTrigger *   held   = view->AddTrigger(1, TRIGGER_TYPE_SEQUENCE_END, 0, 0);
    ActionChar * action = AvCharQueueAction(view, 1);
    view->AddTrigger(1, TRIGGER_TYPE_SEQUENCE_END, 0, 0);
    held->actions.LinkTail(action);
    view->CancelTriggers(TRIGGER_TYPE_SEQUENCE_END);
    EXPECT_EQ(held, view->FindTrigger(TRIGGER_TYPE_SEQUENCE_END));
    EXPECT_EQ(held, view->m_triggerList.Tail()) << "only the one without actions went";
    EXPECT_EQ(0x40u, view->m_stateFlags & 0x40);

    AvDestroyView(4);
    EXPECT_FALSE(AvSequenceHead());
    AvUpdate(2);
}

// A callback waits for every action queued before it on any view, even when
// its own agent has none; released or completed, the queue moves on.
TEST_F(AvActionTest, CallbacksWaitForEveryEarlierActionOnEveryView) {
    AvCharQueueCallback(RunA);
    EXPECT_EQ((std::vector<std::string>{ "A" }), s_ran) << "nothing queued: at once";
    s_ran.clear();

    CCharView *  first  = Char(4);
    CCharView *  second = Char(5);
    ActionChar * attack = AvCharQueueAction(first, 1);
    ActionChar * skill  = AvCharQueueAction(second, 18);
    AvCharQueueCallback(RunAndQueueB);
    ActionChar * later = AvCharQueueAction(first, 24);
    first->CompleteAction(attack);
    EXPECT_TRUE(s_ran.empty()) << "the second view still holds one";
    second->SidelineAction(skill, true);
    EXPECT_EQ((std::vector<std::string>{ "A" }), s_ran) << "B waits behind the later action";
    EXPECT_EQ(skill, second->m_actionSidelineQueue.Head());
    first->CompleteAction(later);
    EXPECT_EQ((std::vector<std::string>{ "A", "B" }), s_ran);
    EXPECT_FALSE(AvSequenceHead());
    second->CompleteAction(skill);
    EXPECT_FALSE(second->m_actionSidelineQueue.Head());

    // A view that goes with queued work drops it and lets the callbacks run.
    AvCharQueueAction(first, 0);
    AvCharQueueCallback(RunA);
    AvDestroyView(4);
    EXPECT_EQ((std::vector<std::string>{ "A", "B", "A" }), s_ran);
}

// Effects tie to the newest action of the context's code on the context
// agent's view; with no context they stay free.
TEST_F(AvActionTest, EffectsTieToTheNewestActionOfTheContext) {
    CCharView *  attacker = Char(4);
    CCharView *  target   = Char(5);
    ActionChar * older    = AvCharQueueAction(attacker, 0);
    ActionChar * newer    = AvCharQueueAction(attacker, 0);
    AvCharQueueAction(attacker, 24);

    EXPECT_FALSE(AvCharQueueEffect(target, 2)->action);
    AvActionContextSet(0, 4);
    EffectChar * damage = AvCharQueueEffect(target, 2);
    EXPECT_EQ(newer, damage->action);
    EXPECT_EQ(damage, newer->effects.Head());
    AvActionContextSet(1, 4);
    EXPECT_FALSE(AvCharQueueEffect(target, 2)->action) << "no action of that code";
    AvActionContextSet(0, 0);

    // Completing the action frees the effect to run on its own.
    attacker->CompleteAction(newer);
    EXPECT_FALSE(damage->action);
    EXPECT_FALSE(older->effects.Head());
}

// A flush fires the types that fire on flush, cancels the others (the idle
// one among them) and leaves the triggers their handlers add.
TEST_F(AvActionTest, FlushFiresOrCancelsEachTriggerPresentAtItsStart) {
    CCharView *  view   = Char(4);
    ActionChar * action = AvCharQueueAction(view, 0);
    view->SidelineAction(action, false);
    view->AddTrigger(0.5f, TRIGGER_TYPE_BLOW, 0, 0)->actions.LinkTail(action);
    view->AddTrigger(5, TRIGGER_TYPE_IDLE, 0, 0);
    AvCharQueueCallback(RunA);

    view->FlushTriggers();
    EXPECT_EQ((std::vector<std::string>{ "A" }), s_ran) << "the blow completed its action";
    EXPECT_FALSE(view->m_triggerList.Head()) << "the idle trigger was cancelled";
    EXPECT_FALSE(view->m_actionSidelineQueue.Head());
    AvUpdate(6);
    EXPECT_EQ(1u, s_ran.size());
}

// Waiting actions step aside onto the sideline so the queue moves on; the
// impact hands its actions to the blow, which completes them.
TEST_F(AvActionTest, HitsWaitForTheImpactAndCompleteWithTheBlow) {
    CCharView * view = Char(4);
    AvCharQueueAction(view, 0);   // attack hit: waits for the impact
    AvCharQueueAction(view, 1);   // attack end: waits for the end
    AvCharQueueCallback(RunA);
    AvUpdate(0.125f);
    EXPECT_FALSE(view->m_actionQueue.Head());
    EXPECT_TRUE(view->m_charFlags & AV_CHAR_FLAG_COMBAT);
    AvUpdate(0.125f);
    EXPECT_EQ((std::vector<std::string>{ "A" }), s_ran) << "both triggers were due at once";
    EXPECT_FALSE(view->m_actionSidelineQueue.Head());
    EXPECT_EQ(0u, view->m_stateFlags & AV_STATE_FLAG_BUSY);
    AvUpdate(4);
    EXPECT_FALSE(view->m_charFlags & AV_CHAR_FLAG_COMBAT) << "the stance ends after 4 s";
}

// A flush completes the waiting actions and leaves every queue empty; a
// projectile key waits for its own arrival.
TEST_F(AvActionTest, FlushLeavesEveryQueueEmpty) {
    CCharView * view = Char(4);
    AvCharQueueAction(view, 12)->values[0] = 7;
    AvCharQueueAction(view, 17);
    AvCharQueueAction(view, 18);
    view->AddTrigger(30, TRIGGER_TYPE_IDLE, 0, 0);
    AvCharQueueCallback(RunA);
    view->DispatchActions();
    EXPECT_EQ(7u, view->FindTrigger(TRIGGER_TYPE_PROJECTILE_ARRIVAL)->value);
    EXPECT_FALSE(view->m_actionQueue.Head());
    EXPECT_TRUE(s_ran.empty());

    view->Flush();
    EXPECT_EQ((std::vector<std::string>{ "A" }), s_ran);
    EXPECT_FALSE(AvSequenceHead());
    EXPECT_FALSE(view->m_actionSidelineQueue.Head());
    EXPECT_FALSE(view->m_triggerList.Head()) << "the idle trigger was cancelled";
}

// A burst larger than a round plays over several frames; a head blocked
// past 6 s is logged and unblocked.
TEST_F(AvActionTest, BurstsPlayOverFramesAndCongestionIsLifted) {
    CTestLogLines log;
    CCharView *   view = Char(4);
    for (unsigned i = 0; i < 1000; ++i)
        AvCharQueueAction(view, 24)->values[0] = std::bit_cast<uint32_t>((float) i);
    AvUpdate(0.125f);
    EXPECT_TRUE(view->m_actionQueue.Head());
    AvUpdate(0.125f);
    EXPECT_FALSE(view->m_actionQueue.Head());
    EXPECT_EQ(999.0f, AvActionTakeActivationOverride());
    EXPECT_TRUE(std::isinf(AvActionTakeActivationOverride()));
    EXPECT_EQ(1u, log.Count(L"bound reached"));

    AvCharQueueAction(view, 24);
    view->m_stateFlags |= AV_STATE_FLAG_BUSY;
    AvUpdate(6);
    EXPECT_TRUE(view->m_actionQueue.Head());
    EXPECT_EQ(0u, log.Count(L"ActionChar queue congestion"));
    AvUpdate(0.25f);
    EXPECT_FALSE(view->m_actionQueue.Head());
    EXPECT_EQ(1u, log.Count(L"ActionChar queue congestion"));
    EXPECT_EQ(0u, view->m_stateFlags & AV_STATE_FLAG_BUSY);
}

// An action stuck in the shared queue for more than 5 s, once the map has
// run 30 s, makes every character view play out its work.
TEST_F(AvActionTest, AStalledSequenceQueueFlushesTheViews) {
    CTestLogLines log;
    CCharView *   view = Char(4);
    view->AddTrigger(100, TRIGGER_TYPE_IMPACT, 0, 0);
    AvCharQueueAction(view, 0);
    AvCharQueueCallback(RunA);
    AvUpdate(0.125f);
    AvUpdate(20);
    EXPECT_TRUE(s_ran.empty()) << "too early in the map";
    AvUpdate(11);
    EXPECT_EQ((std::vector<std::string>{ "A" }), s_ran);
    EXPECT_FALSE(AvSequenceHead());
    EXPECT_EQ(1u, log.Count(L"Sequence queue congestion"));
}

// A free effect runs on the next frame before the pump; one tied to a hit
// waits for the blow, and a bad bar index is dropped.
TEST_F(AvActionTest, EffectsRunFreeAtOnceAndTiedAtTheBlow) {
    CTestLogLines log;
    CCharView *   attacker = Char(4);
    CCharView *   target   = Char(5);
    auto fill = [&] (float fraction) {
        EffectChar * effect = AvCharQueueEffect(target, 12);
        effect->values[0]   = AV_CHAR_STAT_HEALTH;
        effect->values[1]   = std::bit_cast<uint32_t>(fraction);
        return effect;
    };
    const IAgentView::CharBar & health = target->m_dataVisible.bars[AV_CHAR_STAT_HEALTH];
    fill(0.75f);
    AvCharQueueEffect(target, 12)->values[0] = AV_CHAR_BARS;
    AvUpdate(0.125f);
    EXPECT_FLOAT_EQ(0.75f, health.fillA) << "no context: runs at once";
    EXPECT_EQ(1u, log.Count(L"names bar"));

    AvCharQueueAction(attacker, 0);
    AvActionContextSet(0, 4);
    EffectChar * hit = fill(0.5f);
    AvActionContextSet(0, 0);
    ASSERT_TRUE(hit->action);
    AvUpdate(0.125f);  // the hit waits for its impact
    EXPECT_FLOAT_EQ(0.75f, health.fillA);
    AvUpdate(0.125f);
    EXPECT_FLOAT_EQ(0.5f, health.fillA);
    EXPECT_FALSE(target->m_effectQueue.Head());
}

// Flushing a view whose attack hit still waits for its impact shows the
// struck view's effects tied to the hit, completes it and empties every queue.
TEST_F(AvActionTest, FlushShowsTheEffectsTiedToAWaitingHit) {
    CCharView * attacker = Char(4);
    CCharView * target   = Char(5);
    AvCharQueueAction(attacker, 0);
    AvActionContextSet(0, 4);
    EffectChar * hit = AvCharQueueEffect(target, 12);
    hit->values[0]   = AV_CHAR_STAT_HEALTH;
    hit->values[1]   = std::bit_cast<uint32_t>(0.25f);
    AvActionContextSet(0, 0);
    attacker->DispatchActions();
    ASSERT_TRUE(attacker->m_actionSidelineQueue.Head()) << "the hit waits for its impact";

    attacker->Flush();
    EXPECT_FLOAT_EQ(0.25f, target->m_dataVisible.bars[AV_CHAR_STAT_HEALTH].fillA);
    EXPECT_FALSE(target->m_effectQueue.Head());
    EXPECT_FALSE(attacker->m_actionSidelineQueue.Head());
    EXPECT_FALSE(attacker->m_triggerList.Head());
    EXPECT_FALSE(AvSequenceHead());
}
