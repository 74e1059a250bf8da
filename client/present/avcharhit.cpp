// Blows as the player sees them: damage and heals with their numbers, the
// hit flash, the struck character's flinch and the combat stance of both
// sides, the heal and hit ghosts. Sounds wait for the agent sounds.

#include "client/present/avcharview.h"
#include "engine/frame/frame.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "base/rtl/log.h"
#include "base/rtl/random.h"
#include "client/present/av.h"
#include "client/present/avsound.h"

namespace {

constexpr float    HIT_FLASH_SECONDS      = 0.15f;
constexpr float    IMPACT_RANGED_DISTANCE = 2000;

// The equipment slot a blow lands on: the body most often.
unsigned RandomHitSlot () {
    static constexpr unsigned HIT_SLOTS[8] = { 2, 2, 2, 3, 3, 4, 5, 6 };
    return HIT_SLOTS[RandomNext() % 8];
}
constexpr uint32_t AV_MODEL_EFFECT_HIT_FLASH = 8;
constexpr unsigned ANIM_FLINCH            = 53;
constexpr unsigned ANIM_FLINCH_IDLE_A     = 54;
constexpr uint32_t AV_ACTION_TYPED_BLOW   = 12;
constexpr uint32_t AV_ACTION_SILENT_BLOW  = 22;
constexpr uint8_t  ALLEGIANCE_FOE         = 3;
constexpr uint32_t COLOR_HEAL             = 0xff00ffff;
constexpr uint32_t COLOR_OTHERS           = 0xffff8080;
constexpr uint32_t COLOR_FOE              = 0xffffff00;
constexpr uint32_t TEXT_COLOR_YELLOW      = 0xffffff00;
// The hit kinds' texts over the struck character, seen by the source.
constexpr unsigned HIT_KIND_TEXTS[]       = { 471, 473, 475, 476, 478 };
constexpr unsigned HIT_KIND_TEXT_OTHER    = 480;

// Action values of a damage or heal effect.
enum : unsigned { DAMAGE_SOURCE, DAMAGE_AMOUNT, DAMAGE_DELTA, DAMAGE_SKILL, DAMAGE_FLAGS };
enum : unsigned { HEAL_SOURCE, HEAL_KIND, HEAL_FRACTION, HEAL_SKILL, HEAL_FLAGS };

constexpr uint32_t DISPLAY_FLAG_HEAL = 0x2;

float Word (const EffectChar * effect, unsigned word) {
    return std::bit_cast<float>(effect->values[word]);
}

} // namespace

namespace IAgentView {

void CCharData::StartHitFlash () {
    if (!AvAgentsShown() || (m_charFlags & AV_CHAR_FLAG_HIT_FLASH))
        return;
    m_charFlags |= AV_CHAR_FLAG_HIT_FLASH;
    if (m_model)
        ModelAddEffect(m_model, AV_MODEL_EFFECT_HIT_FLASH);
    AddTrigger(HIT_FLASH_SECONDS, TRIGGER_TYPE_HIT_FLASH_END, 0, 0);
}

void CCharData::EndHitFlash () {
    if (m_model)
        ModelRemoveEffect(m_model, AV_MODEL_EFFECT_HIT_FLASH);
    m_charFlags &= ~AV_CHAR_FLAG_HIT_FLASH;
}

// This character struck the target: the hit ghost of the blow's weight
// faces this character; a heavy blow (bit 0) flinches longer.
// The sound of the blow on one of the struck character's pieces of armour.
void CCharData::PlayImpactSound (const CCharData & struck, uint32_t flags, unsigned soundClass) {
    const unsigned controlled = AvManagerGet().controlledAgent;
    const bool     own        = m_agentId == controlled;
    const bool     ranged     = own && (m_stance == 4 || m_stance == 7 || m_stance == 8);
    const CharBar & health    = struck.m_data->bars[AV_CHAR_STAT_HEALTH];
    const unsigned impactClass = (flags & AV_DAMAGE_FLAG_SOUND_CLASS) ? AvSoundImpactClass(soundClass) : m_hitSoundClass;
    AvSoundPlayImpact(m_model, impactClass, struck.GetEquipFlags(RandomHitSlot()), struck.m_position,
                      ranged ? IMPACT_RANGED_DISTANCE : 0, (flags & AV_DAMAGE_FLAG_HEAVY) != 0,
                      std::min(health.fillA, health.fillB) <= 0, own || struck.m_agentId == controlled);
}

void CCharData::HitReaction (unsigned target, uint32_t flags, unsigned soundClass) {
    CCharView * struck = AvFindCharView(target);
    if (!struck)
        return;
    if (!(flags & AV_DAMAGE_FLAG_SILENT))
        PlayImpactSound(*struck, flags, soundClass);
    struck->ShowHitGhost(m_agentId, 2 * (flags & AV_DAMAGE_FLAG_HEAVY));
    if ((flags & AV_DAMAGE_FLAG_NO_FLINCH) || (struck->m_stateFlags & AV_STATE_FLAG_SPECIAL) || struck->IsDead() ||
        !struck->m_model || !struck->AnimData())
        return;
    const unsigned animation = (struck->m_dataVisible.status & CHAR_STATUS_IDLE_A) ? ANIM_FLINCH_IDLE_A : ANIM_FLINCH;
    uint32_t       seqId;
    int            index;
    if (!AnimLookup(struck->AnimData(), struck->m_stance, animation, &seqId, &index) || index < 0)
        return;
    const bool heavy = (flags & AV_DAMAGE_FLAG_HEAVY) != 0;
    ModelBlendSequence(struck->m_model, (unsigned) index, 0, heavy ? 0.4f : 0.25f, heavy ? 0.1f : 0.05f,
                       heavy ? 0.3f : 0.2f, heavy ? 0.8f : 0.5f);
}

// The own character sees the numbers of its own blows and of the blows it
// takes, an observer those of the character it watches; every other change
// only moves the bar.
void CCharData::ShowDamageNumber (unsigned source, float fraction, float delta, uint32_t skill, uint32_t flags) {
    const CCharView * from     = AvFindCharView(source);
    const bool        observed = m_agentId == AvGetControlledAgent() && AvCharGetHost().isObserver();
    const bool shown = (m_charFlags & AV_CHAR_FLAG_OWN) || observed || (from && (from->m_charFlags & AV_CHAR_FLAG_OWN));
    if (shown) {
        const int      n     = (int) std::lround(fraction * (float) m_dataVisible.bars[AV_CHAR_STAT_HEALTH].maximum);
        const uint32_t color = (flags & DISPLAY_FLAG_HEAL)                 ? COLOR_HEAL
                             : observed || m_allegiance != ALLEGIANCE_FOE ? COLOR_OTHERS
                                                                          : COLOR_FOE;
        if ((observed || color == COLOR_OTHERS) && (n < 0 || (n == 0 && !(flags & DISPLAY_FLAG_HEAL)))) {
            AvDamageMsg damage = { -n, source };
            FrameBroadcastMsg(UI_MSG_AGENT_DAMAGE, &damage, nullptr);
        }
        // The colour rides in the number's free word.
        AvSkillInfo info;
        if (m_alpha && skill && AvCharGetHost().getSkill(skill, &info)) {
            FloatSkillName(skill, TextEncode(info.nameTextId), (uint32_t) n, source, color);
        } else if (m_alpha) {
            FloatNumber(color, (uint32_t) n, source);
        } else if (!observed && color == COLOR_OTHERS) {
            AvScreenFlashMsg flash = { color, 1 };
            FrameBroadcastMsg(UI_MSG_SCREEN_FLASH, &flash, nullptr);
        }
    }
    if (!IsDead())
        m_dataVisible.bars[AV_CHAR_STAT_HEALTH].ApplyDelta(delta);
}

// The server's damage is a loss: a gain is logged and dropped.
void CCharData::ShowDamage (EffectChar * effect) {
    const float    amount = Word(effect, DAMAGE_AMOUNT);
    const uint32_t flags  = effect->values[DAMAGE_FLAGS];
    const unsigned source = effect->values[DAMAGE_SOURCE];
    if (!(flags & AV_DAMAGE_FLAG_NO_HEALTH) && !(amount <= 0)) {
        LogPrintf(LOG_ERROR, "Damage of agent %u by %u is a gain (%g)", m_agentId, source, amount);
        return;
    }
    ShowDamageNumber(source, amount, Word(effect, DAMAGE_DELTA), effect->values[DAMAGE_SKILL],
                     flags & AV_DAMAGE_FLAG_HEAVY);
    StartHitFlash();
    EnterCombat();
    CCharView * attacker = AvFindCharView(effect->action ? effect->action->agentId : 0);
    if (!attacker)
        return;
    attacker->EnterCombat();
    if (flags & AV_DAMAGE_FLAG_SHOWN)
        return;
    // Action 22 strikes without a sound; action 12 carries the blow's damage type.
    const uint32_t code = effect->action ? effect->action->code : 0;
    if (code == AV_ACTION_SILENT_BLOW)
        attacker->HitReaction(m_agentId, flags | AV_DAMAGE_FLAG_SILENT);
    else if (code == AV_ACTION_TYPED_BLOW)
        attacker->HitReaction(m_agentId, flags | AV_DAMAGE_FLAG_SOUND_CLASS, effect->action->values[1]);
    else
        attacker->HitReaction(m_agentId, flags);
}

// Kind 0 drains the energy; others heal (a gain) or harm (a loss).
void CCharData::ShowHeal (EffectChar * effect) {
    const float    fraction = Word(effect, HEAL_FRACTION);
    const uint32_t flags    = effect->values[HEAL_FLAGS];
    const bool     drain    = !effect->values[HEAL_KIND];
    ShowHealGhost(effect->values[HEAL_SOURCE], fraction, drain);
    if (drain) {
        if (!(flags & 1))
            m_dataVisible.bars[AV_CHAR_STAT_ENERGY].ApplyDelta(fraction);
        return;
    }
    if (fraction < 0) {
        EnterCombat();
        StartHitFlash();
    }
    if (!(flags & 1))
        ShowDamageNumber(effect->values[HEAL_SOURCE], fraction, fraction, effect->values[HEAL_SKILL],
                         fraction > 0 ? DISPLAY_FLAG_HEAL : 0);
}

// A blow of a kind (missed, blocked...) on this character: both sides enter
// the combat stance; the source hears which kind it was.
void CCharData::ShowHitKind (EffectChar * effect) {
    EnterCombat();
    const unsigned source = effect->values[0], kind = effect->values[1];
    if (CCharView * attacker = AvFindCharView(effect->action ? effect->action->agentId : 0)) {
        attacker->EnterCombat();
        const unsigned controlled = AvManagerGet().controlledAgent;
        AvSoundPlayScripted(attacker->m_hitSoundClass, GetEquipFlags(RandomHitSlot()), kind, m_position,
                            attacker->m_agentId == controlled || m_agentId == controlled);
        if (kind == 0)
            ShowHitGhost(source, 1);
    }
    if (!source || source != AvManagerGet().controlledAgent)
        return;
    FloatText(TextEncode(kind < std::size(HIT_KIND_TEXTS) ? HIT_KIND_TEXTS[kind] : HIT_KIND_TEXT_OTHER),
              TEXT_COLOR_YELLOW, 0, 0);
}

// The impact shows the flinch of the struck character with the blow's
// damage, unless a knock-down or a death shows in its place; the damage then
// needs no second flinch when it lands.
void CCharData::ShowImpact (const CTrigger * trigger) {
    if (!(m_flags & AV_FLAG_DRAWN))
        return;
    EffectChar * damage     = nullptr;
    bool         suppressed = false;
    for (ActionChar * action = trigger->actions.Head(); action; action = trigger->actions.Next(action)) {
        for (EffectChar * effect = action->effects.Head(); effect; effect = action->effects.Next(effect)) {
            if (effect->code == 2)
                damage = effect;
            else if (effect->code == 19 || (effect->code == 18 && (effect->values[0] & CHAR_STATUS_DEAD)))
                suppressed = true;
        }
    }
    if (!damage)
        return;
    if (suppressed)
        damage->values[DAMAGE_FLAGS] |= AV_DAMAGE_FLAG_NO_FLINCH;
    HitReaction(damage->agentId, damage->values[DAMAGE_FLAGS]);
    if (CTrigger * end = FindPendingTrigger(TRIGGER_TYPE_ACTION_END))
        end->value = damage->agentId;
    damage->values[DAMAGE_FLAGS] |= AV_DAMAGE_FLAG_SHOWN;
}

} // namespace IAgentView
