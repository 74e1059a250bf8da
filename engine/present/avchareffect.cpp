// The character view's queued effects: the free ones at the head of the
// queue run every frame before the pump; the ones tied to an action run when
// it completes through its trigger, together with every effect queued before
// them on the struck view, so numbers and bars change at the blow. Values
// come from server messages: a bar index out of range is logged and dropped.

#include "engine/present/avcharview.h"

#include <algorithm>
#include <bit>

#include "base/rtl/log.h"
#include "engine/frame/frame.h"

namespace {

enum : uint32_t {
    EFFECT_DAMAGE      = 2,
    EFFECT_COMBO_STATE = 3,
    EFFECT_BAR_FILL    = 12,
    EFFECT_BAR_RATE_B  = 15,
    EFFECT_BAR_DELTA   = 16,
    EFFECT_STATUS      = 18,
    EFFECT_KNOCK_DOWN  = 19,
};

constexpr unsigned EFFECT_DAMAGE_FLAGS     = 4;        // the word of the damage's flags
constexpr uint32_t DAMAGE_FLAG_NO_FLINCH   = 0x10000;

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

// Effects not built yet are dropped unshown.
void CCharData::RunEffect (EffectChar * effect) {
    switch (effect->code) {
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
        damage->values[EFFECT_DAMAGE_FLAGS] |= DAMAGE_FLAG_NO_FLINCH;
    while (EffectChar * effect = m_effectQueue.Head()) {
        RunEffect(effect);
        if (effect == last)
            break;
    }
}

void CCharData::RunTiedEffects (ActionChar * action) {
    while (EffectChar * effect = action->effects.Head()) {
        CCharView * view = AvFindCharView(effect->agentId);
        if (view)
            view->RunEffectsThrough(effect);
        else
            AvEffectFree(effect);
    }
}

} // namespace IAgentView
