// The character view's attacks, casts and their stops. An attack's
// animation is timed so that its impact event lands at a fixed share of the
// attack's duration: a slow swing is sped up, a quick one waits in the attack
// stance and starts late. Triggers at the swing, the impact and the blow
// then carry the waiting hit and end actions; a swing trails its weapon.
// Held-item kinds and transformations wait for their subsystems.

#include "client/present/avcharview.h"
#include "client/present/avcharghost.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "base/rtl/log.h"
#include "client/present/avmusic.h"
#include "client/present/avseq.h"
#include "engine/frame/frame.h"

namespace {

enum : unsigned {
    ANIM_ATTACK_WAIT   = 35,
    ANIM_CAST_WAIT     = 36,
    ANIM_CAST_WAIT_AT  = 37,
    ANIM_CAST_ALT_WAIT = 39,
    ANIM_CAST_ALT_WAIT_22 = 38,
    ANIM_ATTACK        = 41,
    ANIM_ATTACK_QUICK  = 42,
    ANIM_ATTACK_VALUE  = 43,
    ANIM_ATTACK_AGAIN  = 44,
    ANIM_SKILL_ATTACK  = 45,
    ANIM_CAST_ALT_22   = 46,
    ANIM_CAST_ALT      = 47,
    ANIM_CAST_LONG     = 48,
    ANIM_CAST_LONG_AT  = 49,
    ANIM_CAST          = 50,
    ANIM_CAST_AT       = 51,
    ANIM_CAST_SHORT    = 52,
};

constexpr uint32_t EVENT_IMPACT     = 1;
constexpr uint32_t EVENT_ATTACH     = 19;
constexpr uint32_t EVENT_END        = 21;
constexpr float    IMPACT_MISSING   = 0.001f;  // an animation without its impact event
constexpr float    QUICK_FACTOR     = 1.25f;
constexpr float    CAST_AT_ONCE     = 0.1f;    // shorter casts show no animation
constexpr uint32_t SKILL_TYPE_ATTACK = 14;
constexpr uint32_t SKILL_TYPE_ALT_22 = 22;
constexpr uint32_t SKILL_FLAG_ALT    = 0x100;
constexpr unsigned TRAIL_SWING      = 1;
constexpr int      INDEX_NONE       = -1;

// Trigger keys of the delayed starts: the animation, the trail class and the
// sequence index.
constexpr uint32_t KEY_INDEX_MASK   = 0xFFFF;

// Action values.
enum : unsigned {
    VALUE_TARGET = 0,
    VALUE_TRAIL  = 1,
    VALUE_WORD   = 2,   // the attack's value, the skill attack's skill
    VALUE_QUICK  = 3,   // the next-action flag
    VALUE_SKILL  = 1,   // of a cast
};

void Broadcast (unsigned msgId, const void * msg) {
    FrameBroadcastMsg(msgId, (void *) msg, nullptr);
}

} // namespace

namespace IAgentView {

namespace {

// The sequence of the animation for the view's stance; index -1 without one.
void LookupSequence (const CCharData & view, unsigned animation, uint32_t * seqId, int * seqIndex) {
    *seqId    = AV_SEQ_NONE;
    *seqIndex = INDEX_NONE;
    if (!view.AnimData() || !AnimLookup(view.AnimData(), view.m_stance, animation, seqId, seqIndex))
        *seqIndex = INDEX_NONE;
}

// The skill's own group when the model has it for the stance, else the
// animation's.
void SkillSequence (const CCharData & view, const AvSkillInfo & skill, unsigned animation, uint32_t * seqId,
                    int * seqIndex) {
    for (uint32_t group : skill.groups) {
        if (group && view.AnimData() && view.m_model && AnimHasGroup(view.AnimData(), view.m_stance, group, seqIndex)) {
            ModelSequenceData data;
            ModelQuerySequence(view.m_model, (unsigned) *seqIndex, &data);
            *seqId = data.sequenceId;
            return;
        }
    }
    LookupSequence(view, animation, seqId, seqIndex);
}

AvSkillInfo Skill (uint32_t skill) {
    AvSkillInfo info;
    if (!AvCharGetHost().getSkill(skill, &info))
        LogPrintf(LOG_ERROR, "Unknown skill %u shown as instant", skill);
    return info;
}

float EventTime (const CCharData & view, int seqIndex, uint32_t key) {
    return view.m_model ? SeqEventTime(view.m_model, seqIndex, key) : INFINITY;
}

} // namespace

float CCharData::AttackTiming (unsigned animation, uint32_t seqId, int seqIndex, bool quick, float seconds,
                               unsigned trail, float * duration) {
    float       impactAt = EventTime(*this, seqIndex, EVENT_IMPACT);
    if (std::isinf(impactAt))
        impactAt = IMPACT_MISSING;
    float       attachAt = INFINITY;  // the held-item kinds that attach it are not shown yet
    const float impact   = seconds * (quick ? 0.4f : 0.5f);
    float       endAt    = EventTime(*this, seqIndex, EVENT_END);
    if (std::isinf(endAt) && quick)
        endAt = 0.3f * seconds + impact;

    *duration = seconds;
    if (impact <= impactAt + 0.05f) {
        // The animation reaches its impact late enough: speed it up to land it then.
        const float scale = impact / impactAt;
        *duration         = (seqIndex < 0 ? 1 : SeqLength(m_model, seqIndex)) * scale;
        PlayAnimation(animation, seqId, seqIndex, *duration);
        attachAt *= scale;
        endAt *= scale;
        if (trail && m_alpha)
            StartTrail(trail, endAt);
    } else {
        // It would hit too early: wait in the attack stance and start it late.
        const float wait = impact - impactAt;
        attachAt += wait;
        endAt += wait;
        PlayAnim(ANIM_ATTACK_WAIT);
        const uint32_t key = ((animation << 8 | (trail & 0x7F)) << 16) | ((uint32_t) seqIndex & KEY_INDEX_MASK);
        AddTrigger(wait, TRIGGER_TYPE_ATTACK_START, seqId, key);
    }

    AddTrigger(impact - 0.1f, TRIGGER_TYPE_SWING_SOUND, 0, 0);
    AddTrigger(impact - 0.05f, TRIGGER_TYPE_IMPACT, 0, 0);
    AddTrigger(impact, TRIGGER_TYPE_BLOW, 0, 0);
    if (std::isfinite(attachAt))
        AddTrigger(attachAt, TRIGGER_TYPE_ATTACH_ITEM, 0, 0);
    if (std::isfinite(endAt)) {
        AddTrigger(std::max(endAt - 0.05f, 0.0f), TRIGGER_TYPE_SWING_SOUND, 0, 0);
        AddTrigger(endAt, TRIGGER_TYPE_ACTION_END, 0, 0);
    }
    return impact;
}

// The target enters combat; a blow between the player's side and an
// outsider keeps the combat music going.
void CCharData::Engage (unsigned target) {
    CCharView * view = AvFindCharView(target);
    if (!view)
        return;
    view->EnterCombat();
    if ((view->m_charFlags ^ m_charFlags) & AV_CHAR_FLAG_OWN_SIDE)
        AvMusicResetTimer();
}

void CCharData::HandleAttack (ActionChar * action) {
    const bool quick = action->values[VALUE_QUICK] != 0;
    if (m_attackInterval > 0) {
        unsigned animation = ANIM_ATTACK;
        if (quick)
            animation = ANIM_ATTACK_QUICK;
        else if (action->values[VALUE_WORD])
            animation = ANIM_ATTACK_VALUE;
        else if (m_stateFlags & AV_STATE_FLAG_ATTACK)
            animation = ANIM_ATTACK_AGAIN;
        uint32_t seqId;
        int      seqIndex;
        LookupSequence(*this, animation, &seqId, &seqIndex);
        float duration;
        AttackTiming(animation, seqId, seqIndex, quick, m_attackModifier * m_attackInterval * (quick ? QUICK_FACTOR : 1),
                     TRAIL_SWING, &duration);
    } else {
        // The server may send an attack before the attack speed.
        LogPrintf(LOG_ERROR, "Attack of agent %u without an attack interval", m_agentId);
    }
    m_streakClass = (uint8_t) action->values[VALUE_TRAIL];
    Engage(action->values[VALUE_TARGET]);
    CompleteAction(action);
}

void CCharData::HandleSkillAttack (ActionChar * action) {
    const uint32_t    skillId = action->values[VALUE_WORD];
    const AvSkillInfo skill   = Skill(skillId);
    m_skillId                 = (uint16_t) skillId;
    SpawnSkillGhosts(skill, skill.activation);
    AvSkillTimingMsg timing   = { m_agentId, skillId, skill.activation, skill.activation };
    if (skill.type == SKILL_TYPE_ATTACK) {
        const bool quick = action->values[VALUE_QUICK] != 0;
        uint32_t   seqId;
        int        seqIndex;
        SkillSequence(*this, skill, quick ? ANIM_ATTACK_QUICK : ANIM_ATTACK, &seqId, &seqIndex);
        const float seconds = (skill.activation ? skill.activation : m_attackInterval) * m_attackModifier
                            * (quick ? QUICK_FACTOR : 1);
        timing.until = AttackTiming(ANIM_SKILL_ATTACK, seqId, seqIndex, quick, seconds, skill.trailClass,
                                    &timing.duration);
        Engage(action->values[VALUE_TARGET]);
    }
    Broadcast(UI_MSG_AGENT_SKILL_TIMING, &timing);
    CompleteAction(action);
}

void CCharData::HandleCast (ActionChar * action) {
    const uint32_t    skillId  = action->values[VALUE_SKILL];
    const AvSkillInfo skill    = Skill(skillId);
    m_skillId                  = (uint16_t) skillId;
    const float       override = AvActionTakeActivationOverride();
    const float       seconds  = std::isinf(override) ? skill.activation : override;
    AvSkillTimingMsg  timing   = { m_agentId, skillId, seconds, seconds };
    SpawnSkillGhosts(skill, seconds);
    if (seconds >= CAST_AT_ONCE) {
        const bool atOther = action->values[VALUE_TARGET] && action->values[VALUE_TARGET] != m_agentId;
        unsigned   cast, wait;
        if (skill.flags & SKILL_FLAG_ALT) {
            const bool alt22 = skill.type == SKILL_TYPE_ALT_22;
            cast             = alt22 ? ANIM_CAST_ALT_22 : ANIM_CAST_ALT;
            wait             = alt22 ? ANIM_CAST_ALT_WAIT_22 : ANIM_CAST_ALT_WAIT;
        } else {
            cast = seconds <= 0.667f ? ANIM_CAST_SHORT
                 : seconds <= 1.5f   ? (atOther ? ANIM_CAST_AT : ANIM_CAST)
                                     : (atOther ? ANIM_CAST_LONG_AT : ANIM_CAST_LONG);
            wait = atOther ? ANIM_CAST_WAIT_AT : ANIM_CAST_WAIT;
        }
        uint32_t seqId;
        int      seqIndex;
        SkillSequence(*this, skill, cast, &seqId, &seqIndex);
        float event = EventTime(*this, seqIndex, EVENT_IMPACT);
        if (std::isinf(event))
            event = 0;
        if (seconds - event > CAST_AT_ONCE) {
            PlayAnim(wait);
            AddTrigger(seconds - event, TRIGGER_TYPE_CAST_START, seqId,
                       cast << 16 | ((uint32_t) seqIndex & KEY_INDEX_MASK));
        } else if (event > 0) {
            const float length = seqIndex < 0 ? 1 : SeqLength(m_model, seqIndex);
            PlayAnimation(cast, seqId, seqIndex, length * seconds / event);
        } else {
            PlayAnimation(cast, seqId, seqIndex, 0);
        }
    }
    AddTrigger(seconds, TRIGGER_TYPE_BLOW, 0, 0);
    Broadcast(UI_MSG_AGENT_SKILL_TIMING, &timing);
    CompleteAction(action);
}

// Codes 2 (stop), 19 (stop casting) and 23 (interrupt).
void CCharData::HandleStop (ActionChar * action) {
    const uint32_t code     = action->code;
    const bool     swinging = m_animation == ANIM_ATTACK_WAIT ||
                          (m_animation >= ANIM_ATTACK && m_animation <= ANIM_ATTACK_AGAIN);
    if (code == 23) {
        if (m_stateFlags & TriggerInfo(TRIGGER_TYPE_CAST_START).stateBits)
            CancelTriggers(TRIGGER_TYPE_CAST_START);
        CancelTriggers(TRIGGER_TYPE_BLOW);
        if (m_stateFlags & AV_STATE_FLAG_CASTING)
            PlayAnim(StanceAnimation());
    } else {
        RemoveLinkObject(AV_LINK_SHOT_ITEM, 0);
        AvActionTakeActivationOverride();
        if (m_stateFlags & TriggerInfo(TRIGGER_TYPE_ATTACK_START).stateBits)
            CancelTriggers(TRIGGER_TYPE_ATTACK_START);
        for (uint32_t type : { TRIGGER_TYPE_ATTACH_ITEM, TRIGGER_TYPE_SWING_SOUND, TRIGGER_TYPE_IMPACT,
                               TRIGGER_TYPE_BLOW, TRIGGER_TYPE_ACTION_END })
            CancelTriggers(type);
        if (code == 2 ? swinging : m_animation == ANIM_SKILL_ATTACK)
            PlayAnim(StanceAnimation());
    }
    SpawnGhost(AvActionGhostFile(code, 0), 0);
    if (code != 2) {
        const AvSkillMsg stop = { m_agentId, m_skillId };
        Broadcast(UI_MSG_AGENT_SKILL_STOP, &stop);
    }
    CompleteAction(action);
    EndSkill();
}

// Triggers 4 and 5: the attack or cast animation chosen at queueing starts.
// The view shows no transformation yet, so the sequence chosen then holds.
void CCharData::StartDelayed (const CTrigger * trigger) {
    const uint32_t key       = trigger->key;
    const unsigned animation = trigger->type == TRIGGER_TYPE_ATTACK_START ? key >> 24 : (key >> 16) & 0xFF;
    if (animation >= AV_ANIMS) {
        LogPrintf(LOG_ERROR, "Delayed animation %u of agent %u", animation, m_agentId);
        return;
    }
    const uint32_t index    = key & KEY_INDEX_MASK;
    const int      seqIndex = trigger->value && index != KEY_INDEX_MASK ? (int) index : INDEX_NONE;
    PlayAnimation(animation, trigger->value ? trigger->value : AV_SEQ_NONE, seqIndex, 0);
    const CTrigger * blow  = FindPendingTrigger(TRIGGER_TYPE_BLOW);
    const unsigned   trail = (key >> 16) & 0x7F;
    if (trigger->type == TRIGGER_TYPE_ATTACK_START && trail && blow && m_alpha)
        StartTrail(trail, blow->dueTime - (float) AvTriggerClock());
}

void CCharData::EndSkill () {
    m_skillId     = 0;
    m_streakClass = 0;
}

} // namespace IAgentView
