// The character view's animations: which one it shows while it stands or
// moves, how a chosen one starts its sequence, and which one follows when a
// sequence ends.

#include "client/present/avcharview.h"

#include <cmath>
#include <iterator>

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/random.h"
#include "client/present/av.h"
#include "client/present/avfootprint.h"
#include "client/present/avmusic.h"
#include "client/present/avseq.h"

namespace {

constexpr float    AV_SPEED_MAX        = 50;
constexpr float    AV_COS_22_5         = 0.92388f;
constexpr float    AV_COS_67_5         = 0.382683f;
constexpr float    AV_RUN_SQ           = 22500;   // speed 150
constexpr float    AV_SPRINT_SQ        = 99225;   // speed 315
constexpr uint32_t AV_STATUS_LIMP      = 0x8;
constexpr unsigned AV_PLAY_NOT_DRAWN   = 0x2;
constexpr unsigned AV_FREE_PRIORITY_MAX = 768;
constexpr unsigned AV_ANIM_FREE        = 59;
constexpr unsigned AV_ANIM_FREE_HELD   = 60;
constexpr unsigned AV_ANIM_UNPOSE      = 16;
// Sequence groups of the poses 1 to 5.
constexpr uint32_t AV_POSES[]          = { 0xB0C99972, 0xD5AA4667, 0x592F606E, 0x3597DD74, 0x34EEBC0B };

// Animation by movement sector (0 ahead, then around through 4 behind).
constexpr uint8_t AV_LOCOMOTION[5][8] = {
    { 29, 29, 29, 20, 18, 19, 29, 29 },  // limping
    { 30, 30, 26, 20, 18, 19, 25, 30 },  // a player sprinting
    { 21, 23, 26, 20, 18, 19, 25, 22 },  // running in combat stance
    { 24, 28, 26, 20, 18, 19, 25, 27 },  // running
    { 17, 17, 17, 20, 18, 19, 17, 17 },  // walking
};

unsigned AvPriority (unsigned animation) {
    return animation < AV_ANIMS ? g_avAnimRows[animation].priority : 0;
}

bool AvChance (unsigned in, unsigned of) {
    return RandomNext() % of < in;
}


} // namespace

namespace IAgentView {

unsigned CCharData::LocomotionChoice () const {
    const float vx = m_velocity.x, vy = m_velocity.y;
    const float sq = vx * vx + vy * vy;
    if (sq == 0)
        return (m_flags & AV_FLAG_TURN_LEFT) ? 31 : (m_flags & AV_FLAG_TURN_RIGHT) ? 32 : AV_ANIM_NONE;
    const float    length = sqrtf(sq);
    const float    ux = vx / length, uy = vy / length;
    const float    c    = m_facing.x * ux + m_facing.y * uy;
    const bool     left = m_facing.x * uy - m_facing.y * ux >= 0;
    unsigned       sector;
    if (c > AV_COS_22_5)
        sector = 0;
    else if (c < -AV_COS_22_5)
        sector = 4;
    else if (c > AV_COS_67_5)
        sector = left ? 7 : 1;
    else if (c > -AV_COS_67_5)
        sector = left ? 6 : 2;
    else
        sector = left ? 5 : 3;
    unsigned row;
    if (m_dataVisible.status & AV_STATUS_LIMP)
        row = 0;
    else if (IsPlayer() && sq >= AV_SPRINT_SQ)
        row = 1;
    else if (sq >= AV_RUN_SQ)
        row = (m_charFlags & AV_CHAR_FLAG_COMBAT) ? 2 : 3;
    else
        row = 4;
    return AV_LOCOMOTION[row][sector];
}

unsigned CCharData::IdleChoice () const {
    if (IsDead())
        return 61;
    if (m_dataVisible.status & CHAR_STATUS_IDLE_A)
        return 0;
    if (m_dataVisible.status & CHAR_STATUS_IDLE_B)
        return 1;
    if ((m_charFlags & AV_CHAR_FLAG_COMBAT) || ((m_class.flags & AV_CLASS_FLAG_RESTLESS) && AvChance(1, 4)))
        return AvChance(5, 8) ? 7 : 3;
    return 2;
}

unsigned CCharData::StanceAnimation () const {
    if (IsDead())
        return 61;
    const unsigned moving = LocomotionChoice();
    return moving == AV_ANIM_NONE ? IdleChoice() : moving;
}

// A model without the animation plays nothing (index -1), timed as a second.
void CCharData::PlayAnim (unsigned animation) {
    uint32_t seqId    = AV_SEQ_NONE;
    int      seqIndex = 0;
    if (!AnimData() || !AnimLookup(AnimData(), m_stance, animation, &seqId, &seqIndex))
        seqIndex = -1;
    PlayAnimation(animation, seqId, seqIndex, 0);
}

void CCharData::PlayAnimation (unsigned animation, uint32_t seqId, int seqIndex, float duration) {
    ASSERT(animation < AV_ANIMS);
    const AvAnimRow & row = g_avAnimRows[animation];
    const uint32_t before = m_stateFlags;
    if (m_animation < AV_ANIMS)
        m_stateFlags &= ~(uint32_t) g_avAnimRows[m_animation].state;
    if (!(row.keep & AV_ANIM_ATTACK))
        m_stateFlags &= ~AV_STATE_FLAG_ATTACK;
    m_stateFlags |= row.state | row.attack;
    m_animation = animation;
    if (IsPlayer() && ((before ^ m_stateFlags) & AV_STATE_FLAG_PERFORMING)) {
        if (m_stateFlags & AV_STATE_FLAG_PERFORMING)
            AvMusicEvent(m_agentId, m_position, seqId);
        else
            AvMusicForgetAgent(m_agentId);
    }
    BeginSequence(seqId, seqIndex, duration);
}

// A looping sequence chosen again keeps running; any other one restarts.
void CCharData::BeginSequence (uint32_t seqId, int seqIndex, float duration) {
    m_charFlags |= AV_CHAR_FLAG_SEQ_NEW;
    if (seqIndex != m_seqIndex || !(m_stateFlags & AV_STATE_FLAG_LOOPING))
        m_charFlags |= AV_CHAR_FLAG_SEQ_RESTART;
    float speed = 1;
    if (seqIndex < 0) {
        m_seqLength = 1;
    } else {
        m_seqLength = SeqLength(m_model, seqIndex);
        if (duration > 0)
            speed = m_seqLength / duration;
    }
    if (speed > AV_SPEED_MAX) {
        LogPrintf(LOG_ERROR, "Animation scale limit exceeded (agent %u, speed %g)", m_agentId, speed);
        speed = 1;
    }
    m_animSpeed = speed;
    m_seqIndex  = seqIndex;
    m_seqId     = seqId;
}

// The performer's music waits for the agent sounds.
void CCharData::ApplySequence () {
    const unsigned play = m_animation < AV_ANIMS ? g_avAnimRows[m_animation].play : 0;
    if ((m_charFlags & AV_CHAR_FLAG_SEQ_RESTART) && m_seqIndex >= 0 && m_model)
        ModelPlaySequenceIndex(m_model, (unsigned) m_seqIndex, play | ((m_flags & AV_FLAG_DRAWN) ? 0 : AV_PLAY_NOT_DRAWN));
    if (m_charFlags & AV_CHAR_FLAG_SEQ_NEW) {
        if (play & AV_ANIM_PLAY_ONCE)
            m_stateFlags &= ~AV_STATE_FLAG_LOOPING;
        else
            m_stateFlags |= AV_STATE_FLAG_LOOPING;
        if (m_stateFlags & TriggerInfo(TRIGGER_TYPE_SEQUENCE_END).stateBits)
            CancelTriggers(TRIGGER_TYPE_SEQUENCE_END);
        if (m_stateFlags & TriggerInfo(TRIGGER_TYPE_FOOTSTEP).stateBits)
            CancelTriggers(TRIGGER_TYPE_FOOTSTEP);
        AddFootsteps();
        AddTrigger(m_seqLength / (m_animSpeed ? m_animSpeed : 1), TRIGGER_TYPE_SEQUENCE_END, m_animation, 0);
    }
    m_charFlags &= ~(AV_CHAR_FLAG_SEQ_RESTART | AV_CHAR_FLAG_SEQ_NEW);
}

// Footsteps of the own side on a game map, elsewhere only of the own
// character: at the sequence's foot events, not scaled by the speed.
void CCharData::AddFootsteps () {
    const bool game = AvCharGetHost().getMap() == AV_MAP_GAME;
    if (!(m_charFlags & (game ? AV_CHAR_FLAG_OWN_SIDE : AV_CHAR_FLAG_OWN)) || !m_model || m_seqIndex < 0)
        return;
    static constexpr uint32_t FOOT_EVENTS[2] = { 2, 6 };
    for (uint32_t foot = 0; foot < 2; ++foot) {
        const float at = SeqEventTime(m_model, m_seqIndex, FOOT_EVENTS[foot]);
        if (std::isfinite(at))
            AddTrigger(at, TRIGGER_TYPE_FOOTSTEP, foot, 0);
    }
}

// Whatever the dead still queued plays no more.
void CCharData::CompleteQueuedActions () {
    for (TList<ActionChar> * queue : { &m_actionQueue, &m_actionSidelineQueue }) {
        while (ActionChar * action = queue->Head())
            CompleteAction(action);
    }
}

void CCharData::FollowUp (unsigned ended) {
    switch (ended) {
        case 0: case 1: case 2: case 35: case 36: case 37: case 38: case 39: case 40:
            PlayAnim(ended);
            break;
        case 3:
            PlayAnim((m_charFlags & AV_CHAR_FLAG_COMBAT) ? (AvChance(5, 8) ? 7 : 3) : IdleChoice());
            break;
        case 4: case 5: case 6: case 7:
            PlayAnim(ended - 4);
            break;
        case 12: case 58: case 59:
            PlayAnim(IdleChoice());
            break;
        case 13: case 60:
            PlayAnimation(ended, m_seqId, m_seqIndex, 0);
            break;
        case 17: case 18: case 19: case 20: case 24: case 25: case 26: case 27: case 28: case 29: case 30:
            BeginSequence(m_seqId, m_seqIndex, 0);
            break;
        case 41: case 42: case 43: case 44: case 45: case 46: case 47: case 48: case 49: case 50: case 51: case 52:
            EnterCombat();
            PlayAnim(StanceAnimation());
            break;
        case 8: case 9: case 10: case 11: case 14: case 15: case 16: case 33: case 34: case 55:
            PlayAnim(StanceAnimation());
            break;
        case 56: {
            uint32_t id;
            int      index;
            if (AvPriority(m_animation) <= 512 && AnimData() && AnimLookup(AnimData(), m_stance, 57, &id, &index))
                PlayAnimation(57, id, index, 0);
            break;
        }
        case 57:
            PlayAnim(57);
            break;
        case 62:  // death
            CompleteQueuedActions();
            if (m_charFlags & AV_CHAR_FLAG_CONTROLLED)
                AvBroadcastAgent(UI_MSG_CONTROLLED_CHAR_DIED, m_agentId);
            if (m_shadow)
                AvShadowFadeOut(m_shadow, AV_DEATH_SHADOW_FADE);
            break;
        default:
            break;
    }
}

// Scripts and emotes: refused over a higher-priority animation.
void CCharData::PlayFreeSequence (uint32_t group, bool hold, unsigned variant) {
    if (AvPriority(m_animation) > AV_FREE_PRIORITY_MAX || !m_model)
        return;
    const int index = SeqChooseIndex(m_model, group, variant);
    if (index >= 0)
        PlayAnimation(hold ? AV_ANIM_FREE_HELD : AV_ANIM_FREE, group, index, 0);
}

void CCharData::EndFreeSequence () {
    if (m_animation == AV_ANIM_FREE_HELD)
        PlayAnim(StanceAnimation());
}

// A pose the model lacks, or beyond the table, stands up as animation 16.
void CCharData::ShowPose () {
    m_charFlags |= AV_CHAR_FLAG_POSE;
    const unsigned pose  = m_dataVisible.pose;
    const int      index = pose && pose <= std::size(AV_POSES) && m_model ? SeqChooseIndex(m_model, AV_POSES[pose - 1], 0) : -1;
    if (index < 0) {
        PlayAnim(AV_ANIM_UNPOSE);
        return;
    }
    m_animation = AV_ANIM_UNPOSE;
    BeginSequence(AV_POSES[pose - 1], index, 0);
}

// The ripples around a character in the water follow its steps; the own
// character marks the footprint grid as it walks, unless the camera is
// elsewhere.
void CCharData::UpdateMovement () {
    const unsigned moving = LocomotionChoice();
    if (moving == AV_ANIM_NONE) {
        if (m_stateFlags & AV_STATE_FLAG_MOVING) {
            if (IsPlayer())
                RestartIdleTimer();
            PlayAnim(IdleChoice());
            PlayWaterEffect(AV_SEQ_RIPPLES_STILL);
        }
    } else if (moving != m_animation && AvPriority(moving) >= AvPriority(m_animation)) {
        PlayAnim(moving);
        PlayWaterEffect(AV_SEQ_RIPPLES_MOVING);
    }
    if (moving != AV_ANIM_NONE && (m_charFlags & AV_CHAR_FLAG_OWN) && !AvIsSpectating())
        AvFootprintMarkGrid(m_position);
}

} // namespace IAgentView
