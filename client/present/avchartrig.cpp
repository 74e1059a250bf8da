// The character view's timed triggers: its list of pending triggers with the
// state bits their types hold, cancelling, flushing and the handlers built so
// far (the triggers that complete the actions waiting for them).

#include "client/present/avcharview.h"

#include <bit>

#include "client/present/avgadget.h"
#include "engine/frame/frame.h"

namespace {


} // namespace

namespace IAgentView {

// Delays may come from server values: one that is not a number or negative
// is due at once.
CTrigger * CCharData::AddTrigger (float delay, uint32_t type, uint32_t value, uint32_t key) {
    if (!(delay >= 0))
        delay = 0;
    m_stateFlags |= TriggerInfo(type).stateBits;
    CTrigger * trigger = AvTriggerAddView(type, delay, value, key, m_agentId);
    m_triggerList.LinkTail(trigger);
    return trigger;
}

CTrigger * CCharData::FindTrigger (uint32_t type) const {
    for (CTrigger * trigger = m_triggerList.Head(); trigger; trigger = m_triggerList.Next(trigger)) {
        if (trigger->type == type)
            return trigger;
    }
    return nullptr;
}

CTrigger * CCharData::FindPendingTrigger (uint32_t type) const {
    for (CTrigger * trigger = m_triggerList.Head(); trigger; trigger = m_triggerList.Next(trigger)) {
        if (trigger->type == type && !trigger->fired)
            return trigger;
    }
    return nullptr;
}

// A trigger that holds actions stays: they would never complete otherwise.
void CCharData::CancelTriggers (uint32_t type) {
    bool     held = false;
    CTrigger * next;
    for (CTrigger * trigger = m_triggerList.Head(); trigger; trigger = next) {
        next = m_triggerList.Next(trigger);
        if (trigger->type != type || trigger->fired)
            continue;
        if (trigger->actions.Head())
            held = true;
        else
            AvTriggerCancel(trigger);
    }
    if (!held)
        m_stateFlags &= ~TriggerInfo(type).stateBits;
}

void CCharData::CancelFirstTrigger (uint32_t type) {
    CTrigger * first = FindPendingTrigger(type);
    if (!first || first->actions.Head())
        return;
    AvTriggerCancel(first);
    if (!FindPendingTrigger(type))
        m_stateFlags &= ~TriggerInfo(type).stateBits;
}

// Triggers the handlers add meanwhile wait for the next walk: a marker ends
// it at the last trigger present at the start. A flush cancels the types
// that do not fire on flush; catching up fires them all.
void CCharData::WalkTriggers (bool flush) {
    CTrigger marker;
    marker.type  = TRIGGER_TYPES;
    marker.fired = 1;
    m_triggerList.LinkTail(&marker);
    for (CTrigger * trigger = m_triggerList.Head(); trigger != &marker; trigger = m_triggerList.Head()) {
        if (!trigger->fired && (!flush || TriggerInfo(trigger->type).fireOnFlush))
            AvTriggerFire(trigger);
        else
            AvTriggerCancel(trigger);
    }
    marker.listLink.Unlink();
}

void CCharData::FlushTriggers () {
    WalkTriggers(true);
}

// The handlers of link objects, footsteps, pick-ups and swing sounds, and
// the missiles' models, wait for the parts of the view that show them.
void CCharData::OnTrigger (void * record) {
    auto * trigger = (CTrigger *) record;
    if (!FindPendingTrigger(trigger->type))
        m_stateFlags &= ~TriggerInfo(trigger->type).stateBits;
    switch (trigger->type) {
        case TRIGGER_TYPE_BLOW:
        case TRIGGER_TYPE_ACTION_END: {
            // The end of a blow whose impact showed: its ghost without a second flinch.
            if (trigger->type == TRIGGER_TYPE_ACTION_END && trigger->value)
                HitReaction(trigger->value, AV_DAMAGE_FLAG_NO_FLINCH);
            m_stateFlags &= ~AV_STATE_FLAG_BUSY;
            const bool any = trigger->actions.Head() != nullptr;
            while (ActionChar * action = trigger->actions.Head()) {
                if (action->code == 0)
                    RemoveLinkObject(AV_LINK_SHOT_ITEM, 0);
                if (action->code == 17 || action->code == 22) {
                    const AvSkillMsg start = { m_agentId, m_skillId };
                    FrameBroadcastMsg(UI_MSG_AGENT_SKILL_START, (void *) &start, nullptr);
                }
                if (action->code == 11)
                    LaunchProjectile(action);
                RunTiedEffects(action);
                CompleteAction(action);
            }
            if (any && (trigger->type == TRIGGER_TYPE_ACTION_END || !FindPendingTrigger(TRIGGER_TYPE_ACTION_END)))
                EndSkill();
            break;
        }
        case TRIGGER_TYPE_PROJECTILE_ARRIVAL:
            // The arrival ends the wait of the actions that blocked the queue for it.
            if (trigger->actions.Head())
                m_stateFlags &= ~AV_STATE_FLAG_BUSY;
            while (ActionChar * action = trigger->actions.Head()) {
                RunTiedEffects(action);
                CompleteAction(action);
            }
            break;
        case TRIGGER_TYPE_IMPACT: {
            if (!trigger->actions.Head())
                break;
            ShowImpact(trigger);
            CTrigger * blow = FindTrigger(TRIGGER_TYPE_BLOW);
            if (!blow)
                blow = AddTrigger(0, TRIGGER_TYPE_BLOW, 0, 0);
            while (ActionChar * action = trigger->actions.Head())
                blow->actions.LinkTail(action);
            break;
        }
        case TRIGGER_TYPE_ATTACK_START:
        case TRIGGER_TYPE_CAST_START:
            StartDelayed(trigger);
            break;
        case TRIGGER_TYPE_LEAVE_COMBAT:
            LeaveCombat(false);
            break;
        case TRIGGER_TYPE_SEQUENCE_END:
            FollowUp(trigger->value);
            break;
        case TRIGGER_TYPE_IDLE:
            IdleVariation();
            break;
        case TRIGGER_TYPE_HIT_FLASH_END:
            EndHitFlash();
            break;
        case TRIGGER_TYPE_ATTACH_ITEM:
            // An item in hand until the shot.
            AttachLinkObject(AV_LINK_SHOT_ITEM, 0, AV_SHOT_ITEM_FILE, 0, 0);
            break;
        case TRIGGER_TYPE_SWING_SOUND:
            SwingSound();
            break;
        case TRIGGER_TYPE_KNOCK_DOWN:
            if ((m_stateFlags & AV_STATE_FLAG_SPECIAL) && CurrentPriority() <= g_avAnimRows[AV_ANIM_GET_UP].priority)
                PlayGetUp(std::bit_cast<float>(trigger->value));
            break;
        case TRIGGER_TYPE_DETACH_FADED:
            EndFadedLinkObject(trigger->value);
            break;
        case TRIGGER_TYPE_FOOTSTEP:
            Footstep(trigger->value);
            break;
        case TRIGGER_TYPE_PICKUP:
            AvItemPickupComplete(m_agentId);
            break;
        default:
            break;
    }
}

void CCharData::Flush () {
    while (EffectChar * effect = m_effectQueue.Head())
        RunEffect(effect);
    FlushActions();
}

} // namespace IAgentView
