// The character view's life, its per-frame work and its settings: the
// record it starts from, the own-side flag, water, fade, lip sync, voice,
// the visible bars and the filters.

#include "client/present/avcharview.h"
#include "client/present/avcharghost.h"
#include "client/present/avlocal.h"

#include <algorithm>
#include <cmath>

#include "base/rtl/error.h"
#include "base/rtl/file.h"
#include "base/rtl/log.h"
#include "client/present/av.h"
#include "client/present/avgadget.h"
#include "client/present/avghost.h"
#include "client/present/avmusic.h"
#include "engine/map/map.h"

namespace {

constexpr unsigned AV_VOICE_FLAGS_REFUSED = SND_FLAG_NO_HANDLE;
constexpr unsigned AV_VOICE_FLAG_PLAYER   = 0x2000;
constexpr unsigned AV_VOICE_FLAG_LIP_SYNC = 0x10000;
constexpr uint32_t AV_FLAGS_MARKED        = AV_FLAG_HOVER | AV_FLAG_SELECTED | AV_FLAG_AUTO_MARK;
constexpr float    AV_BAR_REBUILD_STEP    = 0.005f;
constexpr float    AV_BAR_DISTANCE_MIN    = 100;
constexpr float    AV_BAR_DISTANCE_MAX    = 3000;
constexpr float    AV_BAR_RISE            = 16;  // over the model's top
// Entering the water by the map's environment kind (0 to 3): the splash and
// the ripples that stay around the character while it wades (0: none).
constexpr uint32_t AV_WATER_SPLASH_FILES[] = { 9167, 51367, 74041, 153614 };
constexpr uint32_t AV_WATER_RIPPLE_FILES[] = { 9168, 51368, 74042, 153615 };
constexpr uint32_t AV_RIPPLE_CREATE_FLAGS  = 10;
constexpr float    AV_BAR_SCALE_MARKED    = 2.25f;
// A frame's model step stays below this many seconds.
constexpr float    AV_STEP_MAX            = 9999.0f;

void AvCloseSound (HSound * sound) {
    HandleCloseSafe(*sound);
    *sound = nullptr;
}

} // namespace

namespace IAgentView {

CCharData::CCharData (unsigned agent, uint32_t classId, unsigned allegiance, unsigned playerId)
: CAgentData(agent, AV_KIND_CHAR), m_classId(classId), m_playerId(playerId), m_allegiance((uint8_t) allegiance) {
    // The placeholder only holds queued work.
    if (!agent)
        return;
    const AvCharHost & host = AvCharGetHost();
    AvCharBarCreate(&m_overheadBar);
    host.getClass(classId, &m_class);
    if (playerId && playerId == host.getOwnPlayer())
        m_charFlags |= AV_CHAR_FLAG_OWN;
    BuildModel();
    if (m_class.bodyVariant)
        m_charFlags |= AV_CHAR_FLAG_BODY_VARIANT;
    m_data = AvCharGetRecord(agent);
    ASSERT(m_data);
    if (m_data->level == AV_LEVEL_UNKNOWN)
        m_data->level = m_class.defaultLevel;
    m_dataVisible = *m_data;
    if (m_dataVisible.status & CHAR_STATUS_DEAD) {
        m_charFlags |= AV_CHAR_FLAG_DEAD;
        SetAlignGround(true);
    }
    RestartIdleTimer();
    if (m_overheadBar.bar)
        AvCharBarSetColor(m_overheadBar, GetNameColor(false));
    if (m_dataVisible.status & CHAR_STATUS_POSED)
        ShowPose();
    else
        PlayAnim(IdleChoice());
    RefreshOwnSide();
}

CCharData::~CCharData () {
    DiscardQueuedWork();
    RemoveLinkObjects(true, AV_LINK_KEEP_NONE);
    StopLipSync();
    AvCloseSound(&m_voiceSound);
    // The party windows keep showing the own side's records.
    if (m_data && !(m_charFlags & AV_CHAR_FLAG_OWN_SIDE))
        *m_data = {};
    if (IsPlayer() && (m_stateFlags & AV_STATE_FLAG_PERFORMING))
        AvMusicForgetAgent(m_agentId);
    EndDancer();
    if (m_charFlags & AV_CHAR_FLAG_DEAD)
        AvItemLandDrops(m_agentId);
    if ((m_charFlags & AV_CHAR_FLAG_COMBAT) && (m_charFlags & AV_CHAR_FLAG_OWN_SIDE))
        AvAlertRelease();
    ReleaseTransformation();
    ReleaseComposite();
    if (m_animData)
        AvCharAnimRelease(m_animData);
    AvCharBarRelease(&m_overheadBar);
    HandleCloseSafe(m_shadow);
}

void CCharData::SetBaseModel (HModel model) {
    StopLipSync();
    if (m_animData)
        AvCharAnimRelease(m_animData);
    m_animData = nullptr;
    SetModel(model);
    if (m_model)
        m_animData = AvCharAnimGet(m_model, (m_class.flags & AV_CLASS_FLAG_IDLES) != 0);
}

// On a game map the own party with its henchmen and heroes, or a character
// the client displays; elsewhere players and henchmen.
void CCharData::RefreshOwnSide () {
    const AvCharHost & host = AvCharGetHost();
    bool               own;
    if (host.getMap() == AV_MAP_GAME) {
        own = (IsPlayer() && host.ownPartyHasPlayer(m_playerId)) ||
              ((m_class.flags & AV_CLASS_FLAG_HENCHMAN) && host.ownPartyHasHenchman(m_agentId)) ||
              ((m_class.flags & AV_CLASS_FLAG_HERO) && host.ownPartyHasHero(m_agentId)) || host.hasDisplay(m_agentId);
    } else {
        own = IsPlayer() || (m_class.flags & AV_CLASS_FLAG_HENCHMAN);
    }
    if (own == ((m_charFlags & AV_CHAR_FLAG_OWN_SIDE) != 0))
        return;
    m_charFlags ^= AV_CHAR_FLAG_OWN_SIDE;
    if (m_charFlags & AV_CHAR_FLAG_COMBAT)
        own ? AvAlertAddRef() : AvAlertRelease();
}

void CCharData::Update (float seconds) {
    CAgentData::Update(seconds);
    if (AvManagerGet().controlledAgent == m_agentId)
        ManagerSetFocusPoint(m_position);
    UpdateWater();
    RunReadyEffects();
    PumpActions();
    if (m_voiceSound && !SndSetPosition(m_voiceSound, m_position))
        AvCloseSound(&m_voiceSound);
    UpdateMovement();
    UpdateLipSync();
    UpdateFadeAlpha(seconds);
    EndEmoteProps();
    UpdateOverheadBar(seconds);
}

// z grows downward: below the surface is a larger z. The ripples around a
// character end as it leaves the water.
void CCharData::UpdateWater () {
    const float level = MapGetWaterLevel();
    const bool  was   = (m_charFlags & AV_CHAR_FLAG_IN_WATER) != 0;
    m_charFlags &= ~(AV_CHAR_FLAG_IN_WATER | AV_CHAR_FLAG_DEEP_WATER);
    if (m_position.z > level)
        m_charFlags |= AV_CHAR_FLAG_IN_WATER;
    if (m_position.z > level + AV_DEEP_WATER)
        m_charFlags |= AV_CHAR_FLAG_DEEP_WATER;
    if (was && !(m_charFlags & AV_CHAR_FLAG_IN_WATER))
        EndWaterEffect();
    if (!was && (m_charFlags & AV_CHAR_FLAG_IN_WATER) && (m_charFlags & AV_CHAR_FLAG_CONTROLLED))
        EnterWater();
}

// Only the controlled character splashes in; its ripples wait for their file
// and then stay as its water effect.
void CCharData::EnterWater () {
    const unsigned env = MapGetEnvKind();
    if (env >= std::size(AV_WATER_SPLASH_FILES))
        return;
    if (AV_WATER_SPLASH_FILES[env])
        SpawnGhost(AV_WATER_SPLASH_FILES[env], m_agentId);
    if (!AV_WATER_RIPPLE_FILES[env])
        return;
    AvPendingGhost ripples;
    ripples.agent       = m_agentId;
    ripples.fileId      = AV_WATER_RIPPLE_FILES[env];
    ripples.flags       = AV_SPAWN_FOLLOW;
    ripples.duration    = INFINITY;
    ripples.group       = (m_stateFlags & AV_STATE_FLAG_MOVING) ? AV_SEQ_RIPPLES_MOVING : AV_SEQ_RIPPLES_STILL;
    ripples.createFlags = AV_RIPPLE_CREATE_FLAGS;
    ripples.ghostFlags  = GHOST_FLAG_WATER_EFFECT;
    ripples.target      = m_agentId;
    QueuePendingGhost(ripples);
}

void CCharData::EndWaterEffect () {
    if (AvGhost * ripples = AvGhostFindWaterEffect(m_agentId))
        AvGhostEnd(ripples, 0);
}

void CCharData::PlayWaterEffect (uint32_t sequence) {
    if (!(m_charFlags & AV_CHAR_FLAG_IN_WATER))
        return;
    if (AvGhost * ripples = AvGhostFindWaterEffect(m_agentId))
        AvGhostPlaySequence(ripples, sequence);
}

void CCharData::UpdateLipSync () {
    if (!m_lipSyncSound)
        return;
    if (!SndIsActive(m_lipSyncSound)) {
        StopLipSync();
        return;
    }
    if (m_model)
        ModelSetSequencePhase(m_model, AV_SEQ_LIP_SYNC, std::min(SndGetLevel(m_lipSyncSound), 1.0f));
}

void CCharData::UpdateFadeAlpha (float seconds) {
    if (m_fadeAlpha == m_fadeTarget)
        return;
    const float alpha = m_fadeAlpha + m_fadeRate * seconds;
    m_fadeAlpha = m_fadeRate > 0 ? std::min(alpha, m_fadeTarget) : std::max(alpha, m_fadeTarget);
    ApplyFadeAlpha();
}

void CCharData::ApplyFadeAlpha () {
    const uint8_t alpha = (uint8_t) std::clamp(MathRoundInt(m_fadeAlpha * 255), 0, 255);
    SetBaseAlpha(alpha);
    SetFaded(alpha != 255);
}

// The overhead bar follows the health only while it is worth drawing, and
// is rebuilt only for a visible change of its fill.
void CCharData::UpdateOverheadBar (float seconds) {
    if (!IsDead()) {
        for (CharBar & bar : m_dataVisible.bars)
            bar.Advance(seconds);
    }
    const CharBar & health = m_dataVisible.bars[AV_CHAR_STAT_HEALTH];
    const float     least  = std::min(health.fillA, health.fillB);
    const bool      marked = (m_flags & AV_FLAGS_MARKED) != 0;
    if (!marked && least >= 1)
        return;
    const float    fill  = std::clamp(least, 0.0f, 1.0f);
    const unsigned style = marked ? 1 : 0;
    const float    shown = m_overheadBar.shownFill;
    if (fabsf(fill - shown) >= AV_BAR_REBUILD_STEP || (fill == 0 && shown != 0) || style != m_overheadBar.style)
        AvCharBarSet(&m_overheadBar, fill, style);
}

// Over others than the own character, living, away from outposts, between
// 100 and 3000 units from the eye, while marked or hurt.
void CCharData::DrawOverheadBar (TArray<HGrModel> * models) {
    if ((m_charFlags & AV_CHAR_FLAG_OWN) || IsDead() || AvCharGetHost().getMap() == AV_MAP_OUTPOST ||
        !AvAgentsShown())
        return;
    const float distance = AvDistanceToEye(m_position);
    const bool  marked   = (m_flags & AV_FLAGS_MARKED) != 0;
    if (distance < AV_BAR_DISTANCE_MIN || distance > AV_BAR_DISTANCE_MAX ||
        (!marked && m_dataVisible.bars[AV_CHAR_STAT_HEALTH].Fraction() >= 1))
        return;
    const MathVec3 top = { m_position.x, m_position.y, m_position.z - Height() - AV_BAR_RISE };
    AvCharBarDraw(m_overheadBar, top, AvGetCameraDir2(), marked ? AV_BAR_SCALE_MARKED : 1,
                  (m_flags & AV_FLAG_SELECTED) != 0, models);
}

void CCharData::ReleaseShadow () {
    HandleCloseSafe(m_shadow);
    m_shadow = nullptr;
}

// Models flagged shadowless, characters far from the camera and posed ones
// cast none. True when the shadow's drawing already advanced the model.
bool CCharData::UpdateShadow (float step) {
    const float distance = AvDistanceToEye(m_position);
    if (!m_model || (ModelGetFlags(m_model) & AV_MODEL_FLAG_NO_SHADOW) || distance >= AvShadowDistanceMax() ||
        (m_dataVisible.status & CHAR_STATUS_POSED)) {
        ReleaseShadow();
        return false;
    }
    if (!m_shadow)
        m_shadow = AvShadowCreate(m_model, m_position, m_agentId == AvGetControlledAgent());
    bool rendered;
    AvShadowUpdate(m_shadow, m_model, m_position, m_plane, step, 1, distance, &rendered);
    return rendered;
}

bool CCharData::CollectModels (bool culled, float seconds, TArray<HGrModel> * models) {
    UpdateFade();
    float step = (m_animSpeed ? m_animSpeed : 1) * seconds;
    // A stall or a resume from sleep must not end the program.
    if (!(step >= 0 && step < AV_STEP_MAX)) {
        if (!m_stepLogged)
            AvLogPrintf(LOG_ERROR, "scale=%g elapsed=%g", m_animSpeed, seconds);
        m_stepLogged = true;
        step         = step >= AV_STEP_MAX ? AV_STEP_MAX : 0;
    }
    if (m_charFlags & (AV_CHAR_FLAG_SEQ_RESTART | AV_CHAR_FLAG_SEQ_NEW))
        ApplySequence();
    if (culled) {
        ReleaseShadow();
        return false;
    }
    if (UpdateShadow(step))
        step = 0;
    if (m_model)
        ModelDraw(m_model, step, models, 0);
    // The team's colours go on once the model shows.
    if (!(m_flags & AV_FLAG_DRAWN)) {
        SetFlag(AV_FLAG_DRAWN, true);
        RefreshTeamAppearance();
    }
    DrawOverheadBar(models);
    return true;
}

bool CCharData::MatchFilter (uint32_t filter, float * bias) {
    *bias = 0;
    if (m_class.flags & AV_CLASS_FLAG_UNTARGETABLE)
        return false;
    const bool direct = ((filter & 0x100) && IsPlayer()) || ((filter & 0x20) && (m_class.flags & AV_CLASS_FLAG_HENCHMAN)) ||
                        ((filter & 0x4) && (m_charFlags & AV_CHAR_FLAG_NPC_BANG));
    if (!direct) {
        static constexpr uint32_t ADMIT[] = { 0x1, 0x2, 0x8, 0x10, 0x40, 0x80 };
        if (!(filter & m_kind) || m_allegiance < 1 || m_allegiance > 6 || !(filter & ADMIT[m_allegiance - 1]))
            return false;
    }
    const bool admitted = m_allegiance >= 1 && m_allegiance <= 6;
    if (IsDead()) {
        if (!(m_class.flags & AV_CLASS_FLAG_DEAD_TARGET))
            return false;
        if (admitted && (filter & (0x800u << (m_allegiance - 1))))
            return false;
        if ((m_dataVisible.status & 0x4) && (filter & 0x20000))
            return false;
        if (filter & 0x4000000)
            *bias = 1;
    } else if (admitted && (filter & (0x40000u << (m_allegiance - 1)))) {
        return false;
    }
    if ((filter & 0x2000000) && AvManagerGet().controlledAgent == m_agentId)
        return false;
    if ((filter & 0x8000000) && m_allegiance == 6)
        *bias = 1;
    return true;
}

void CCharData::SetFade (float target, unsigned milliseconds) {
    m_fadeTarget = target;
    if (milliseconds) {
        m_fadeRate = (target - m_fadeAlpha) / ((float) milliseconds / 1000);
    } else {
        m_fadeAlpha = target;
        m_fadeRate  = 0;
    }
    ApplyFadeAlpha();
}

void CCharData::StartLipSync (HSound sound) {
    StopLipSync();
    m_lipSyncSound = (HSound) HandleDuplicate(sound);
    // The mouth's bones follow the sequence's phase over the body's animation.
    if (m_model)
        ModelPlayDeformerSequence(m_model, AV_SEQ_LIP_SYNC, 1, 0);
}

void CCharData::StopLipSync () {
    if (!m_lipSyncSound)
        return;
    if (SndIsActive(m_lipSyncSound))
        SndStop(m_lipSyncSound, 0);
    AvCloseSound(&m_lipSyncSound);
    if (m_model)
        ModelStopSequence(m_model, AV_SEQ_LIP_SYNC);
}

void CCharData::PlayVoice (const wchar_t path[], unsigned flags) {
    if (m_voiceSound && SndIsActive(m_voiceSound))
        return;
    AvCloseSound(&m_voiceSound);
    unsigned played = flags & ~AV_VOICE_FLAGS_REFUSED;
    if (IsPlayer())
        played |= AV_VOICE_FLAG_PLAYER;
    m_voiceSound = SndPlay3d(path, played, m_position, 0);
    if (m_voiceSound && (flags & AV_VOICE_FLAG_LIP_SYNC))
        StartLipSync(m_voiceSound);
}

// The team appearance the visibility refreshes waits for the character models.
void CCharData::SetVisible (bool visible) {
    const uint32_t old = m_charFlags;
    if (visible)
        m_charFlags &= ~AV_CHAR_FLAG_HIDDEN;
    else
        m_charFlags |= AV_CHAR_FLAG_HIDDEN;
    if (m_charFlags != old)
        RefreshTeamAppearance();
}

// The server sends the timing: a zero is logged and dropped.
void CCharData::SetAttackTiming (float interval, float modifier) {
    if (!interval || !modifier) {
        LogPrintf(LOG_ERROR, "Agent %u: attack timing %g x %g dropped", m_agentId, interval, modifier);
        return;
    }
    m_attackInterval = interval;
    m_attackModifier = modifier;
}

} // namespace IAgentView
