// The character view's action pump: once a frame it plays the queued actions
// in order until one blocks the queue waiting for a trigger; actions that
// only wait for a trigger go to the sideline, so later ones may play. Server
// messages come in bursts: a round stops at its bound and the queue goes on
// in the next frame.

#include "client/present/avcharview.h"
#include "client/present/avcharghost.h"

#include <bit>
#include <cmath>

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "client/present/avseq.h"

namespace {

constexpr unsigned AV_DISPATCH_ROUNDS = 500;
constexpr unsigned AV_FLUSH_ROUNDS    = 100;
constexpr double   AV_BLOCKED_MAX     = 6;     // seconds a blocked head may wait
constexpr double   AV_CATCH_UP_AGE    = 2;     // older heads are played at once
constexpr double   AV_CATCH_UP_STEP   = 0.05;
constexpr float    AV_COMBAT_SECONDS  = 4;

enum : unsigned {
    ANIM_FREE                = 12,
    ANIM_PICKUP              = 33,
    ANIM_PICKUP_PRIORITY     = 80,
    ANIM_ACTION_20           = 40,
    ANIM_ACTION_20_PRIORITY  = 272,
};

// How a start or end action waits.
enum : uint8_t {
    WAIT_BLOW   = 0x1,  // for the blow (type 6), or the impact with WAIT_IMPACT
    WAIT_END    = 0x2,  // for the end of the action (type 7)
    WAIT_IMPACT = 0x4,
    WAIT_ATTACK = 0x8,  // an attack or a cast
};

uint8_t ActionWaitFlags (uint32_t code) {
    static constexpr uint8_t FLAGS[IAgentView::ACTION_CODES] = {
        5, 2, 0, 8, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 5, 2, 0, 0, 8, 1, 0, 0, 8, 0, 0, 0,
    };
    return code < IAgentView::ACTION_CODES ? FLAGS[code] : 0;
}

uint32_t ActionWaitType (uint8_t flags) {
    if (flags & WAIT_BLOW)
        return (flags & WAIT_IMPACT) ? IAgentView::TRIGGER_TYPE_IMPACT : IAgentView::TRIGGER_TYPE_BLOW;
    return IAgentView::TRIGGER_TYPE_ACTION_END;
}

// The log hears of a bound once; the work goes on in the next frame.
void LogBoundOnce (const char what[]) {
    static bool s_logged;
    if (s_logged)
        return;
    s_logged = true;
    LogPrintf(LOG_ERROR, "ActionChar %s bound reached; the rest waits for the next frame", what);
}

} // namespace

namespace IAgentView {

void CCharData::EnterCombat () {
    if (!(m_charFlags & AV_CHAR_FLAG_COMBAT)) {
        if (m_charFlags & AV_CHAR_FLAG_OWN_SIDE)
            AvAlertAddRef();
        if (m_animation == 2 || m_animation == 6)
            PlayAnim(3);
        m_charFlags |= AV_CHAR_FLAG_COMBAT;
    } else {
        CancelFirstTrigger(TRIGGER_TYPE_LEAVE_COMBAT);
    }
    AddTrigger(AV_COMBAT_SECONDS, TRIGGER_TYPE_LEAVE_COMBAT, 0, 0);
}

void CCharData::LeaveCombat (bool fromPump) {
    if (!(m_charFlags & AV_CHAR_FLAG_COMBAT))
        return;
    m_charFlags &= ~AV_CHAR_FLAG_COMBAT;
    if (fromPump)
        CancelFirstTrigger(TRIGGER_TYPE_LEAVE_COMBAT);
    if (m_charFlags & AV_CHAR_FLAG_OWN_SIDE)
        AvAlertRelease();
    if (m_animation == 3 || m_animation == 7)
        PlayAnim(2);
}

// The action waits on the sideline for the pending trigger of the type (a
// new one due at once when none is pending).
void CCharData::WaitForTrigger (ActionChar * action, uint32_t type) {
    CTrigger * trigger = FindPendingTrigger(type);
    if (!trigger)
        trigger = AddTrigger(0, type, 0, 0);
    trigger->actions.LinkTail(action);
    EnterCombat();
    SidelineAction(action, false);
}

void CCharData::HandleAction (ActionChar * action) {
    const uint8_t wait = ActionWaitFlags(action->code);
    if (wait & (WAIT_BLOW | WAIT_END)) {
        WaitForTrigger(action, ActionWaitType(wait));
        m_stateFlags |= AV_STATE_FLAG_BUSY;
        return;
    }
    switch (action->code) {
        case 12: {
            SidelineAction(action, true);
            CTrigger * arrival = nullptr;
            for (CTrigger * trigger = m_triggerList.Head(); trigger; trigger = m_triggerList.Next(trigger)) {
                if (trigger->type == TRIGGER_TYPE_PROJECTILE_ARRIVAL && trigger->value == action->values[0]) {
                    arrival = trigger;
                    break;
                }
            }
            if (!arrival)
                arrival = AddTrigger(0, TRIGGER_TYPE_PROJECTILE_ARRIVAL, action->values[0], 0);
            arrival->actions.LinkTail(action);
            EnterCombat();
            m_stateFlags |= AV_STATE_FLAG_BUSY;
            break;
        }
        case 2:
        case 19:
        case 23:
            HandleStop(action);
            break;
        case 3:
            HandleAttack(action);
            break;
        case 7:
        case 8:
            // A random variant of the sequence, and the ghost of its level.
            PlayAnimation(ANIM_FREE, action->values[0], m_model ? SeqChooseIndex(m_model, action->values[0], 0) : -1, 0);
            SpawnGhost(AvActionGhostFile(action->code, action->values[1]), 0);
            CompleteAction(action);
            break;
        case 13: {
            if (CurrentPriority() < ANIM_PICKUP_PRIORITY)
                PlayAnim(ANIM_PICKUP);
            const float event = m_model ? SeqEventTime(m_model, m_seqIndex, TriggerInfo(TRIGGER_TYPE_PICKUP).eventKey)
                                        : INFINITY;
            AddTrigger(std::isinf(event) ? 0 : event / m_animSpeed, TRIGGER_TYPE_PICKUP, action->values[0], 0);
            CompleteAction(action);
            break;
        }
        case 20:
            if (CurrentPriority() <= ANIM_ACTION_20_PRIORITY)
                PlayAnim(ANIM_ACTION_20);
            CompleteAction(action);
            break;
        case 21:
            HandleSkillAttack(action);
            break;
        case 24:
            AvActionSetActivationOverride(std::bit_cast<float>(action->values[0]));
            CompleteAction(action);
            break;
        case 25:
            HandleCast(action);
            break;
        case 9:
            HoldItem(action->values[0], action->values[1]);
            CompleteAction(action);
            break;
        case 27:
            EmptyHand(action->values[0]);
            CompleteAction(action);
            break;
        case 5:
            Emote(action->values[0], action->values[1], action->values[2]);
            CompleteAction(action);
            break;
        case 6:
            ProfessionEmote(action->values[1]);
            CompleteAction(action);
            break;
        // The monsters' composites are not shown yet.
        case 15:
            CompleteAction(action);
            break;
        default:
            ASSERT_SWITCH(action->code);
    }
}

void CCharData::DispatchActions () {
    for (unsigned loop = 0; loop < AV_DISPATCH_ROUNDS; ++loop) {
        ActionChar * action = m_actionQueue.Head();
        if (!action)
            return;
        HandleAction(action);
        if (!(m_stateFlags & AV_STATE_FLAG_BUSY))
            continue;
        // Blocked: what only waits for a trigger steps aside; the rest waits at the head.
        while ((action = m_actionQueue.Head())) {
            const uint8_t wait = ActionWaitFlags(action->code);
            if (!(wait & (WAIT_BLOW | WAIT_END)))
                return;
            WaitForTrigger(action, ActionWaitType(wait));
        }
        return;
    }
    if (m_actionQueue.Head())
        LogBoundOnce("dispatch");
}

void CCharData::PumpActions () {
    if (m_charFlags & AV_CHAR_FLAG_DEATH_PENDING) {
        PlayDeath();
        return;
    }
    ActionChar * head = m_actionQueue.Head();
    if (!head)
        return;
    const double clock = AvTriggerClock();
    if (m_stateFlags & AV_STATE_FLAG_BUSY) {
        if (clock - head->time <= AV_BLOCKED_MAX)
            return;
        LogPrintf(LOG_ERROR, "ActionChar queue congestion");
        m_stateFlags &= ~AV_STATE_FLAG_BUSY;
    }
    if (clock - head->time < AV_CATCH_UP_AGE) {
        DispatchActions();
        return;
    }
    // Far behind: every pending moment is played at once until the head is recent.
    for (unsigned loop = 0; loop < AV_DISPATCH_ROUNDS; ++loop) {
        head = m_actionQueue.Head();
        if (!head || clock - head->time < AV_CATCH_UP_STEP)
            return;
        WalkTriggers(false);
        DispatchActions();
        if (m_actionQueue.Head() == head)
            return;
    }
    LogBoundOnce("catch-up");
}

void CCharData::FlushActions () {
    if (!(m_stateFlags & AV_STATE_FLAG_BUSY))
        DispatchActions();
    for (unsigned loop = 0; m_triggerList.Head() || m_actionQueue.Head(); ++loop) {
        if (loop == AV_FLUSH_ROUNDS) {
            LogBoundOnce("flush");
            break;
        }
        FlushTriggers();
        DispatchActions();
    }
    FlushTriggers();
    while (ActionChar * action = m_actionSidelineQueue.Head())
        CompleteAction(action);
    while (CTrigger * trigger = m_triggerList.Head())
        AvTriggerCancel(trigger);
}

} // namespace IAgentView
