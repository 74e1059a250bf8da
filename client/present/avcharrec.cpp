// Character records: what the character client tells the views about each
// character agent, kept by agent id whether or not a view exists, and their
// energy and health bars, which run on every frame; and the forwards that
// reach a character's view.

#include "client/present/avcharview.h"

#include <algorithm>
#include <bit>

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "client/present/av.h"
#include "client/present/avchar.h"
#include "client/present/avteam.h"
#include "engine/agent/agdef.h"
#include "engine/frame/frame.h"

namespace IAgentView {

float CharAddAndClamp (float a, float d) {
    const float r = a + d;
    if (r > 1)
        return 1;
    if (r < std::min(a, 0.0f))
        return a > 0 ? 0 : a;
    return r;
}

void CharBar::Advance (float seconds) {
    if (rateB != 0)
        fillB = CharAddAndClamp(fillB, rateB * seconds);
    if (rateA != 0)
        fillA = CharAddAndClamp(fillA, rateA * seconds);
}

void CharBar::ApplyDelta (float delta) {
    fillB = CharAddAndClamp(std::min(fillA, fillB), delta);
}

// The absolute value moves by the change of the maximum, and the rates
// keep their absolute speed.
void CharBar::SetMaximum (uint32_t newMaximum) {
    if (!newMaximum) {
        *this = {};
        return;
    }
    if (maximum) {
        const float o = (float) maximum, m = (float) newMaximum;
        for (auto [fill, rate] : { std::pair{ &fillB, &rateB }, std::pair{ &fillA, &rateA } }) {
            const float v = *fill * o;
            float       g = m - o;
            if (g > 0)
                g = std::min(g, m - v);
            *fill = CharAddAndClamp((v + g) / m, 0);
            *rate *= o / m;
        }
    }
    maximum = newMaximum;
}

float CharBar::Fraction () const {
    return std::clamp(std::min(fillA, fillB), 0.0f, 1.0f);
}

} // namespace IAgentView

using IAgentView::CharBar;
using IAgentView::CharRecord;

namespace {

TArray<CharRecord *> s_avCharRecords;

// Flags of a sequence played over the body's animation.
constexpr unsigned AV_SEQ_PLAY_ONCE = 0x4;
constexpr unsigned AV_SEQ_PLAY_LOOP = 0xC;

CharRecord * AvCharRecordOrLog (unsigned agent, const char operation[]) {
    CharRecord * record = AvCharGetRecord(agent);
    if (!record)
        LogPrintf(LOG_ERROR, "%s: agent %u beyond the agents' cap", operation, agent);
    return record;
}

const CharRecord * AvCharFindRecord (unsigned agent) {
    return agent < s_avCharRecords.Count() ? s_avCharRecords[agent] : nullptr;
}

// A view answers from its visible copy, an agent without one from its record.
const CharRecord * AvCharShownRecord (unsigned agent) {
    if (const CCharView * view = AvFindCharView(agent))
        return &view->m_dataVisible;
    return AvCharFindRecord(agent);
}

template <class T>
void AvBroadcast (unsigned msgId, T msg) {
    FrameBroadcastMsg(msgId, &msg, nullptr);
}

} // namespace

CharRecord * AvCharGetRecord (unsigned agent) {
    if (agent >= AGENT_ID_LIMIT)
        return nullptr;
    if (agent >= s_avCharRecords.Count()) {
        const unsigned old = s_avCharRecords.Count();
        s_avCharRecords.SetCount(agent + 1);
        s_avCharRecords.ZeroRange(old, agent + 1 - old);
    }
    CharRecord *& record = s_avCharRecords[agent];
    if (!record)
        record = new CharRecord;
    return record;
}

void AvCharAdvanceRecords (float seconds) {
    for (CharRecord * record : s_avCharRecords) {
        if (!record)
            continue;
        for (IAgentView::CharBar & bar : record->bars)
            bar.Advance(seconds);
    }
}

void AvCharDestroyRecords () {
    for (CharRecord * record : s_avCharRecords)
        delete record;
    s_avCharRecords.Destroy();
}

CCharView * AvFindCharView (unsigned agent) {
    return static_cast<CCharView *>(ManagerFindChar(agent));
}

void AvCharResetRecord (unsigned agent) {
    if (CharRecord * record = AvCharRecordOrLog(agent, "AvCharResetRecord"))
        *record = {};
}

void AvCharSetLevel (unsigned agent, uint32_t level) {
    CharRecord * record = AvCharRecordOrLog(agent, "AvCharSetLevel");
    if (!record)
        return;
    record->level = (uint8_t) level;
    AvBroadcast(UI_MSG_AGENT_LEVEL_CHANGED, AvLevelMsg{ agent, record->level });
    if (CCharView * view = AvFindCharView(agent))
        view->m_dataVisible.level = record->level;
}

void AvCharSetProfessions (unsigned agent, unsigned primary, unsigned secondary) {
    CharRecord * record = AvCharRecordOrLog(agent, "AvCharSetProfessions");
    if (!record)
        return;
    record->primaryProfession   = (uint8_t) primary;
    record->secondaryProfession = (uint8_t) secondary;
    AvBroadcast(UI_MSG_AGENT_PROFESSIONS_CHANGED,
                AvProfessionsMsg{ agent, record->primaryProfession, record->secondaryProfession });
    if (CCharView * view = AvFindCharView(agent)) {
        view->m_dataVisible.primaryProfession   = record->primaryProfession;
        view->m_dataVisible.secondaryProfession = record->secondaryProfession;
    }
}

// The selection's answer for a character without a view waits for its part.
void AvCharSetTeam (unsigned agent, uint32_t team) {
    CharRecord * record = AvCharRecordOrLog(agent, "AvCharSetTeam");
    if (!record)
        return;
    record->teamColor = (uint8_t) team;
    CCharView * view = AvFindCharView(agent);
    if (view && view->m_dataVisible.teamColor != record->teamColor) {
        view->m_dataVisible.teamColor = record->teamColor;
        view->RefreshTeamAppearance();
    }
}

void AvCharSetGuild (unsigned agent, uint32_t guild) {
    CharRecord * record = AvCharRecordOrLog(agent, "AvCharSetGuild");
    if (!record)
        return;
    record->guildId  = (uint16_t) guild;
    CCharView * view = AvFindCharView(agent);
    if (view && view->m_dataVisible.guildId != record->guildId) {
        view->m_dataVisible.guildId = record->guildId;
        view->RefreshTeamAppearance();
    }
}

void AvCharSetByte7 (unsigned agent, uint32_t value) {
    CharRecord * record = AvCharRecordOrLog(agent, "AvCharSetByte7");
    if (!record)
        return;
    record->pose = (uint8_t) value;
    if (CCharView * view = AvFindCharView(agent))
        view->m_dataVisible.pose = record->pose;
}

// stat: a bar index; server data, so another index is logged and dropped.
void AvCharSetStatValue (unsigned agent, unsigned stat, float fraction) {
    CharRecord * record = AvCharRecordOrLog(agent, "AvCharSetStatValue");
    if (!record)
        return;
    if (stat >= AV_CHAR_BARS) {
        LogPrintf(LOG_ERROR, "AvCharSetStatValue: agent %u has no bar %u", agent, stat);
        return;
    }
    record->bars[stat].fillA = fraction;
    if (CCharView * view = AvFindCharView(agent))
        view->m_dataVisible.bars[stat].fillA = fraction;
}

// The record takes a change at once; a view shows it when its queue reaches
// it, and the UI hears of it then (without a view, from the record now).
void AvCharSetStatusFlags (unsigned agent, uint32_t flags) {
    CharRecord * record = AvCharRecordOrLog(agent, "AvCharSetStatusFlags");
    if (!record)
        return;
    record->status = flags;
    if (flags & CHAR_STATUS_DEAD)
        record->EndBars();
    if (!AvFindCharView(agent))
        AvCharTellStatus(agent, flags, CHAR_STATUS_UI_MASK);
    AvCharQueueEffectValues(agent, 17, { flags });
}

void AvCharUpdateStatusFlags (unsigned agent, uint32_t flags) {
    CharRecord * record = AvCharRecordOrLog(agent, "AvCharUpdateStatusFlags");
    if (!record)
        return;
    const uint32_t changed = record->status ^ flags;
    record->status         = flags;
    if (changed & flags & CHAR_STATUS_DEAD)
        record->EndBars();
    if (!AvFindCharView(agent) && (changed & CHAR_STATUS_UI_MASK))
        AvCharTellStatus(agent, flags, changed);
    AvCharQueueEffectValues(agent, 18, { flags });
}

// The record halves of the bar and level effects: the record changes now,
// a view shows the change when its queue reaches the effect. Bar indices
// come from server messages: another index is logged and dropped.
static CharBar * AvCharRecordBar (unsigned agent, unsigned bar, const char operation[]) {
    CharRecord * record = AvCharRecordOrLog(agent, operation);
    if (!record)
        return nullptr;
    if (bar < AV_CHAR_BARS)
        return &record->bars[bar];
    LogPrintf(LOG_ERROR, "%s: agent %u has no bar %u", operation, agent, bar);
    return nullptr;
}

static uint32_t AvFloatBits (float value) {
    return std::bit_cast<uint32_t>(value);
}

void AvCharEffect12 (unsigned agent, unsigned stat, float fill, float rate) {
    CharBar * bar = AvCharRecordBar(agent, stat, "AvCharEffect12");
    if (!bar)
        return;
    bar->fillA = fill;
    bar->rateA = rate;
    AvCharQueueEffectValues(agent, 12, { stat, AvFloatBits(fill), AvFloatBits(rate) });
}

void AvCharEffect14 (unsigned agent, unsigned stat, uint32_t maximum) {
    CharBar * bar = AvCharRecordBar(agent, stat, "AvCharEffect14");
    if (!bar)
        return;
    IAgentView::CharTakeMaximum(bar, maximum, (AvCharGetRecord(agent)->status & CHAR_STATUS_DEAD) != 0);
    CCharView * view = AvFindCharView(agent);
    if (!view)
        return;
    if (!view->m_dataVisible.bars[stat].maximum)
        view->m_dataVisible.bars[stat].SetMaximum(maximum);
    AvCharQueueEffectValues(agent, 14, { stat, maximum });
}

void AvCharEffect15 (unsigned agent, unsigned stat, float rate) {
    CharBar * bar = AvCharRecordBar(agent, stat, "AvCharEffect15");
    if (!bar)
        return;
    bar->rateB = rate;
    AvCharQueueEffectValues(agent, 15, { stat, AvFloatBits(rate) });
}

void AvCharEffect16 (unsigned agent, unsigned stat, float delta) {
    if (stat != AV_CHAR_STAT_ENERGY) {
        LogPrintf(LOG_ERROR, "AvCharEffect16: agent %u, stat %u is not the energy", agent, stat);
        return;
    }
    CharBar * bar = AvCharRecordBar(agent, stat, "AvCharEffect16");
    if (!bar)
        return;
    bar->ApplyDelta(delta);
    AvCharQueueEffectValues(agent, 16, { stat, AvFloatBits(delta) });
}

// Damage: kind is the flag word (bit 0 a heavy blow, bit 1 a blow that
// takes no health); the pending source is the skill that dealt it.
void AvCharEffect2 (unsigned agent, unsigned source, float fraction, uint32_t skill, unsigned kind) {
    CharBar * bar = AvCharRecordBar(agent, AV_CHAR_STAT_HEALTH, "AvCharEffect2");
    if (!bar)
        return;
    if (!(kind & AV_DAMAGE_FLAG_NO_HEALTH))
        bar->ApplyDelta(fraction);
    AvCharQueueEffectValues(agent, 2, { source, AvFloatBits(fraction), AvFloatBits(fraction), skill, kind });
}

// Heal or harm: delta kind 0 drains the energy, others change the health.
void AvCharEffect11 (unsigned agent, unsigned source, unsigned kind, float fraction, uint32_t skill,
                     unsigned flags) {
    CharBar * bar = AvCharRecordBar(agent, kind ? AV_CHAR_STAT_HEALTH : AV_CHAR_STAT_ENERGY, "AvCharEffect11");
    if (!bar)
        return;
    bar->ApplyDelta(fraction);
    AvCharQueueEffectValues(agent, 11, { source, kind, AvFloatBits(fraction), skill, flags });
}

// Without a view the UI hears of the level now.
void AvCharSetLevelEffect (unsigned agent, uint32_t level) {
    CharRecord * record = AvCharRecordOrLog(agent, "AvCharSetLevelEffect");
    if (!record)
        return;
    record->level = (uint8_t) level;
    if (AvFindCharView(agent))
        AvCharQueueEffectValues(agent, 6, { level });
    else
        AvBroadcast(UI_MSG_AGENT_LEVEL_CHANGED, AvLevelMsg{ agent, record->level });
}

static void AvCharGetBar (unsigned agent, unsigned bar, AvCharBarInfo * out) {
    ASSERT(out);
    const CharRecord * record = AvCharFindRecord(agent);
    if (!record) {
        *out = { 1, 0, 0, 0, 0 };
        return;
    }
    const IAgentView::CharBar & from = record->bars[bar];
    const bool                  dead = (record->status & CHAR_STATUS_DEAD) != 0;
    *out = { dead ? 0 : from.Fraction(), from.maximum, dead ? 0 : from.rateB, std::max(from.fillA, 0.0f),
             record->status };
}

void AvGetHealthBar (unsigned agent, AvCharBarInfo * out) {
    AvCharGetBar(agent, AV_CHAR_STAT_HEALTH, out);
}

void AvGetEnergyBar (unsigned agent, AvCharBarInfo * out) {
    AvCharGetBar(agent, AV_CHAR_STAT_ENERGY, out);
}

void AvCharSetAttackTiming (unsigned agent, float base, float modifier) {
    if (CCharView * view = AvFindCharView(agent))
        view->SetAttackTiming(base, modifier);
}

void AvCharSetVisible (unsigned agent, unsigned visible) {
    if (CCharView * view = AvFindCharView(agent))
        view->SetVisible(visible != 0);
}

void AvCharPlaySound (unsigned agent, const wchar_t path[], unsigned flags) {
    if (CCharView * view = AvFindCharView(agent))
        view->PlayVoice(path, flags);
}

void AvCharPlayAnim (unsigned agent, uint32_t group, unsigned hold, unsigned variant) {
    if (CCharView * view = AvFindCharView(agent))
        view->PlayFreeSequence(group, hold != 0, variant);
}

void AvCharEndAnim (unsigned agent) {
    if (CCharView * view = AvFindCharView(agent))
        view->EndFreeSequence();
}

void AvCharSetFade (unsigned agent, float target, unsigned milliseconds) {
    if (CCharView * view = AvFindCharView(agent))
        view->SetFade(target, milliseconds);
}

void AvCharStartLipSync (unsigned agent, HSound sound) {
    if (CCharView * view = AvFindCharView(agent))
        view->StartLipSync(sound);
}

void AvCharStopLipSync (unsigned agent) {
    if (CCharView * view = AvFindCharView(agent))
        view->StopLipSync();
}

void AvCharPlaySequence (unsigned agent, uint32_t sequenceId, unsigned once) {
    const CCharView * view = AvFindCharView(agent);
    if (view && view->m_model)
        ModelPlayDeformerSequence(view->m_model, sequenceId, 1, once ? AV_SEQ_PLAY_ONCE : AV_SEQ_PLAY_LOOP);
}

void AvCharStopSequence (unsigned agent, uint32_t sequenceId) {
    const CCharView * view = AvFindCharView(agent);
    if (view && view->m_model)
        ModelStopSequence(view->m_model, sequenceId);
}

void AvCharSetSequencePhase (unsigned agent, uint32_t sequenceId, float fraction) {
    const CCharView * view = AvFindCharView(agent);
    if (view && view->m_model)
        ModelSetSequencePhase(view->m_model, sequenceId, fraction);
}

void AvCharRefreshTeamState (unsigned agent) {
    if (CCharView * view = AvFindCharView(agent))
        view->RefreshOwnSide();
}

void AvCharRefreshAllTeamStates () {
    for (CAgentView * view = AvManagerGet().charList.Head(); view; view = AvManagerGet().charList.Next(view))
        static_cast<CCharView *>(view)->RefreshOwnSide();
}

// Map windows ask for every dot: a missing view answers 0 with a log line.
void AvGetCharNameColor (uint32_t * out, unsigned agent, unsigned flags) {
    ASSERT(out);
    if (const CCharView * view = AvFindCharView(agent)) {
        *out = view->GetNameColor(flags != 0);
        return;
    }
    LogPrintf(LOG_ERROR, "AvGetCharNameColor: agent %u has no character view", agent);
    *out = 0;
}

unsigned AvGetCharAllegiance (unsigned agent) {
    const CCharView * view = AvFindCharView(agent);
    return view ? view->m_allegiance : AV_ALLEGIANCE_NONE;
}

// Server messages reach it through the character client: a missing view
// answers 0 with a log line.
unsigned AvGetCharComboState (unsigned agent) {
    if (const CCharView * view = AvFindCharView(agent))
        return view->m_comboState;
    LogPrintf(LOG_ERROR, "AvGetCharComboState: agent %u has no character view", agent);
    return 0;
}

uint32_t AvGetCharStatusFlags (unsigned agent) {
    const CharRecord * record = AvCharShownRecord(agent);
    return record ? record->status : 0;
}

bool AvIsCharKnown (unsigned agent) {
    const CharRecord * record = AvCharShownRecord(agent);
    return record && record->level != AV_LEVEL_UNKNOWN;
}

unsigned AvGetCharLevel (unsigned agent) {
    const CharRecord * record = AvCharShownRecord(agent);
    return record ? record->level : AV_LEVEL_UNKNOWN;
}

bool AvGetCharProfessions (unsigned agent, unsigned * primary, unsigned * secondary) {
    ASSERT(primary && secondary);
    const CharRecord * record = AvCharShownRecord(agent);
    *primary                  = record ? record->primaryProfession : 0;
    *secondary                = record ? record->secondaryProfession : 0;
    return record != nullptr;
}

unsigned AvGetCharPlayerId (unsigned agent) {
    const CCharView * view = AvFindCharView(agent);
    return view ? view->m_playerId : 0;
}

bool AvIsPlayerChar (unsigned agent) {
    const CCharView * view = AvFindCharView(agent);
    return view && view->IsPlayer();
}

bool AvGetCharClassFlag4 (unsigned agent) {
    const CCharView * view = AvFindCharView(agent);
    return view && (view->m_class.flags & AV_CLASS_FLAG_HENCHMAN);
}
