// The character view's queued effects: the free ones at the head of the
// queue run every frame before the pump; the ones tied to an action run when
// it completes through its trigger, together with every effect queued before
// them on the struck view, so numbers and bars change at the blow. Values
// come from server messages: a bar index out of range is logged and dropped.

#include "client/present/avcharview.h"

#include <algorithm>
#include <bit>

#include "base/rtl/log.h"
#include "client/present/avcharghost.h"
#include "client/present/avseq.h"
#include "engine/frame/frame.h"

namespace {

enum : uint32_t {
    EFFECT_AURA        = 0,
    EFFECT_PULSE       = 1,
    EFFECT_DAMAGE      = 2,
    EFFECT_COMBO_STATE = 3,
    EFFECT_GAIN        = 4,
    EFFECT_GAIN_KIND   = 5,
    EFFECT_LEVEL       = 6,
    EFFECT_HIT_KIND    = 7,
    EFFECT_ALLEGIANCE  = 8,
    EFFECT_GHOST       = 9,
    EFFECT_PLACED      = 10,
    EFFECT_HEAL        = 11,
    EFFECT_BAR_FILL    = 12,
    EFFECT_NUMBER      = 13,
    EFFECT_BAR_MAXIMUM = 14,
    EFFECT_BAR_RATE_B  = 15,
    EFFECT_BAR_DELTA   = 16,
    EFFECT_STATUS_SET  = 17,
    EFFECT_STATUS      = 18,
    EFFECT_KNOCK_DOWN  = 19,
};

// Floating gains over the character: the first stat's in green, the
// others' by kind.
constexpr unsigned AV_TEXT_GAIN       = 1149;
constexpr unsigned AV_TEXT_GAIN_KIND  = 1150;
constexpr unsigned AV_GAIN_STYLE      = 8;
constexpr uint32_t AV_GAIN_GREEN      = 0xff00ff00;
constexpr uint32_t AV_GAIN_COLORS[]   = { 0xff0000ff, 0xffff0000, 0xfffadc46, 0xff7d6e96 };
constexpr uint32_t AV_GAIN_WHITE      = 0xffffffff;

struct AvPulseMsg {
    float    scale;
    float    seconds;
    unsigned agent;
};

constexpr unsigned EFFECT_DAMAGE_FLAGS     = 4;        // the word of the damage's flags

float EffectFloat (const EffectChar * effect, unsigned word) {
    return std::bit_cast<float>(effect->values[word]);
}

} // namespace

namespace IAgentView {

CharBar * CCharData::EffectBar (const EffectChar * effect) {
    const uint32_t bar = effect->values[0];
    if (bar < AV_CHAR_BARS)
        return &m_dataVisible.bars[bar];
    LogPrintf(LOG_ERROR, "Effect %u of agent %u names bar %u", effect->code, m_agentId, bar);
    return nullptr;
}

// A code outside the table comes from the server and is dropped unshown.
void CCharData::RunEffect (EffectChar * effect) {
    switch (effect->code) {
        case EFFECT_AURA:
            ShowAura(effect->values[0], effect->values[1] != 0);
            break;
        case EFFECT_PULSE: {
            const AvPulseMsg pulse = { 16.0f, 0.25f, m_agentId };
            FrameBroadcastMsg(UI_MSG_AGENT_PULSE, (void *) &pulse, nullptr);
            break;
        }
        case EFFECT_GAIN:
            ShowText(AV_GAIN_STYLE, TextEncode(AV_TEXT_GAIN), effect->values[0], AV_GAIN_GREEN, 0);
            break;
        case EFFECT_GAIN_KIND: {
            const uint32_t kind = effect->values[0];
            ShowText(AV_GAIN_STYLE, TextEncode(AV_TEXT_GAIN_KIND), effect->values[1],
                     kind < std::size(AV_GAIN_COLORS) ? AV_GAIN_COLORS[kind] : AV_GAIN_WHITE, 0);
            break;
        }
        case EFFECT_LEVEL: {
            m_dataVisible.level = (uint8_t) effect->values[0];
            const AvLevelMsg level = { m_agentId, m_dataVisible.level };
            ShowLevelGhost();
            FrameBroadcastMsg(UI_MSG_AGENT_LEVEL_CHANGED, (void *) &level, nullptr);
            break;
        }
        case EFFECT_ALLEGIANCE:
            m_allegiance = (uint8_t) effect->values[0];
            if (m_overheadBar.bar)
                AvCharBarSetColor(m_overheadBar, GetNameColor(false));
            break;
        case EFFECT_GHOST:
            SpawnGhost(AvEffectModelFile(effect->values[1]), effect->values[0]);
            break;
        case EFFECT_PLACED:
            ShowPlacedGhost(effect);
            break;
        case EFFECT_NUMBER:
            FloatNumber(0, effect->values[0], effect->values[1]);
            break;
        case EFFECT_BAR_MAXIMUM:
            if (CharBar * bar = EffectBar(effect))
                CharTakeMaximum(bar, effect->values[1], IsDead());
            break;
        case EFFECT_DAMAGE:
            ShowDamage(effect);
            break;
        case EFFECT_HIT_KIND:
            ShowHitKind(effect);
            break;
        case EFFECT_HEAL:
            ShowHeal(effect);
            break;
        case EFFECT_KNOCK_DOWN:
            KnockDown(EffectFloat(effect, 0));
            break;
        case EFFECT_STATUS_SET:
        case EFFECT_STATUS:
            SetVisibleStatus(effect->values[0]);
            break;
        case EFFECT_COMBO_STATE:
            m_comboState = (uint8_t) effect->values[0];
            {
                const uint32_t words[2] = { m_agentId, effect->values[0] };
                FrameBroadcastMsg(UI_MSG_AGENT_COMBO_STATE_CHANGED, (void *) words, nullptr);
            }
            break;
        case EFFECT_BAR_FILL:
            if (CharBar * bar = EffectBar(effect)) {
                bar->fillA = EffectFloat(effect, 1);
                bar->rateA = EffectFloat(effect, 2);
            }
            break;
        case EFFECT_BAR_RATE_B:
            if (CharBar * bar = EffectBar(effect))
                bar->rateB = EffectFloat(effect, 1);
            break;
        case EFFECT_BAR_DELTA:
            if (CharBar * bar = EffectBar(effect))
                bar->ApplyDelta(EffectFloat(effect, 1));
            break;
        default:
            break;
    }
    AvEffectFree(effect);
}

// The dead keep their empty bars: only the word changes. Outposts show
// every bar full.
void CharTakeMaximum (CharBar * bar, uint32_t maximum, bool dead) {
    if (dead)
        bar->maximum = maximum;
    else
        bar->SetMaximum(maximum);
    if (AvCharGetHost().getMap() == AV_MAP_OUTPOST)
        bar->fillB = 1;
}

// The fall (56) and the getting up (58) share the seconds the server gives;
// a model without them only gets up.
void CCharData::KnockDown (float seconds) {
    if (CurrentPriority() > g_avAnimRows[AV_ANIM_GET_UP].priority)
        return;
    if (!(seconds >= 0))
        seconds = 0;
    uint32_t fallId, upId;
    int      fallIndex, upIndex;
    if (!m_model || !AnimData() || !AnimLookup(AnimData(), m_stance, AV_ANIM_FALL, &fallId, &fallIndex) ||
        !AnimLookup(AnimData(), m_stance, AV_ANIM_GET_UP, &upId, &upIndex)) {
        PlayGetUp(seconds);
        return;
    }
    float fall = SeqLength(m_model, fallIndex), up = SeqLength(m_model, upIndex);
    if (fall + up > seconds) {
        const float scale = seconds / (fall + up);
        fall *= scale;
        up *= scale;
    }
    if ((m_stateFlags & AV_STATE_FLAG_SPECIAL) && (m_animation == AV_ANIM_FALL || m_animation == AV_ANIM_FALL + 1))
        CancelFirstTrigger(TRIGGER_TYPE_KNOCK_DOWN);
    else
        PlayAnimation(AV_ANIM_FALL, fallId, fallIndex, fall);
    AddTrigger(seconds - up, TRIGGER_TYPE_KNOCK_DOWN, std::bit_cast<uint32_t>(up), 0);
}

void CCharData::PlayGetUp (float seconds) {
    uint32_t id;
    int      index;
    if (AnimData() && AnimLookup(AnimData(), m_stance, AV_ANIM_GET_UP, &id, &index) && index >= 0)
        PlayAnimation(AV_ANIM_GET_UP, id, index, seconds);
    else
        PlayAnim(IdleChoice());
}

void CCharData::RunReadyEffects () {
    while (EffectChar * effect = m_effectQueue.Head()) {
        if (effect->action)
            break;
        RunEffect(effect);
    }
    for (unsigned i = 0; i < AV_CHAR_BARS; ++i)
        m_dataVisible.bars[i].fillB = std::min(m_data->bars[i].fillA, m_data->bars[i].fillB);
}

// A knock-down or a death shown with the blow takes the place of the flinch.
void CCharData::RunEffectsThrough (EffectChar * last) {
    EffectChar * damage     = nullptr;
    bool         suppressed = false;
    for (EffectChar * effect = m_effectQueue.Head(); effect; effect = m_effectQueue.Next(effect)) {
        if (effect->code == EFFECT_DAMAGE)
            damage = effect;
        else if (effect->code == EFFECT_KNOCK_DOWN ||
                 (effect->code == EFFECT_STATUS && (effect->values[0] & CHAR_STATUS_DEAD)))
            suppressed = true;
        if (effect == last)
            break;
    }
    if (damage && suppressed)
        damage->values[EFFECT_DAMAGE_FLAGS] |= AV_DAMAGE_FLAG_NO_FLINCH;
    while (EffectChar * effect = m_effectQueue.Head()) {
        RunEffect(effect);
        if (effect == last)
            break;
    }
}

void CCharData::RunTiedEffects (ActionChar * action) {
    while (EffectChar * effect = action->effects.Head()) {
        CCharView * view = effect->agentId ? AvFindCharView(effect->agentId) : AvCharPlaceholder();
        if (view)
            view->RunEffectsThrough(effect);
        else
            AvEffectFree(effect);
    }
}

} // namespace IAgentView
