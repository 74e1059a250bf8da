#pragma once
// The character view: the base view of a character agent with its record
// (level, professions, team, guild, the energy and health bars, status),
// the visible copy of that record, its animation state, fade, water state,
// lip sync and voice. Private to engine/present.

#include <cmath>
#include <cstdint>

#include "engine/present/avaction.h"
#include "engine/present/avanim.h"
#include "engine/present/avcharhost.h"
#include "engine/present/avmgr.h"
#include "engine/sound/snd.h"

constexpr unsigned AV_CHAR_STAT_ENERGY = 0;
constexpr unsigned AV_CHAR_STAT_HEALTH = 1;
constexpr unsigned AV_CHAR_BARS        = 2;
constexpr uint32_t CHAR_STATUS_DEAD    = 0x10;

enum : uint32_t {
    AV_CHAR_FLAG_COMBAT       = 0x1,
    AV_CHAR_FLAG_NPC_BANG     = 0x2,
    AV_CHAR_FLAG_OWN          = 0x4,
    AV_CHAR_FLAG_DEAD         = 0x8,
    AV_CHAR_FLAG_HIDDEN       = 0x1000,
    AV_CHAR_FLAG_IN_WATER     = 0x4000,
    AV_CHAR_FLAG_DEEP_WATER   = 0x8000,
    AV_CHAR_FLAG_OWN_SIDE     = 0x20000,
    AV_CHAR_FLAG_SEQ_RESTART  = 0x100000,
    AV_CHAR_FLAG_SEQ_NEW      = 0x200000,
};

enum : uint32_t {
    AV_STATE_FLAG_CASTING    = 0x1,
    AV_STATE_FLAG_PERFORMING = 0x2,
    AV_STATE_FLAG_LOOPING    = 0x4,
    AV_STATE_FLAG_MOVING     = 0x8,
    AV_STATE_FLAG_SPECIAL    = 0x10,
    AV_STATE_FLAG_ATTACK     = 0x20,
    AV_STATE_FLAG_BUSY       = 0x400,
};

// Class flags the views read.
enum : uint32_t {
    AV_CLASS_FLAG_DEAD_TARGET = 0x8,      // a dead character still matches filters
    AV_CLASS_FLAG_HENCHMAN    = 0x10,
    AV_CLASS_FLAG_HERO        = 0x20,
    AV_CLASS_FLAG_IDLES       = 0x200,
    AV_CLASS_FLAG_RESTLESS    = 0x8000,   // idles in combat stance one time in four
    AV_CLASS_FLAG_UNTARGETABLE = 0x10000,
};

constexpr float AV_DEEP_WATER = 24;

namespace IAgentView {

struct CharBar {
    float    rateA   = 0;  // per second
    float    rateB   = 0;
    float    fillA   = 1;
    float    fillB   = 1;
    uint32_t maximum = 0;

    void  Advance (float seconds);
    void  ApplyDelta (float delta);
    void  SetMaximum (uint32_t maximum);
    // min(fillA, fillB) clamped to 0..1.
    float Fraction () const;
};

// r = a + d, at most 1; below min(a, 0) a positive a stops at 0 and a
// negative one stays.
float CharAddAndClamp (float a, float d);

struct CharRecord {
    uint16_t guildId             = 0;
    uint8_t  primaryProfession   = 0;
    uint8_t  secondaryProfession = 0;
    uint8_t  level               = AV_LEVEL_UNKNOWN;
    uint8_t  teamColor           = 0;
    uint8_t  pose                = 0;
    CharBar  bars[AV_CHAR_BARS];
    uint32_t status              = 0;
};

class CCharData : public CAgentData {
public:
    CCharData (unsigned agent, uint32_t classId, unsigned allegiance, unsigned playerId);
    ~CCharData () override;

    void     Update (float seconds) override;
    bool     CollectModels (bool culled, float seconds, TArray<HGrModel> * models) override;
    bool     MatchFilter (uint32_t filter, float * bias) override;
    void     OnTrigger (void * trigger) override;
    void     Flush () override;

    // The model the view shows and animates (its animation data with it).
    void     SetBaseModel (HModel model);
    void     UpdateWater ();
    void     SetFade (float target, unsigned milliseconds);
    void     StartLipSync (HSound sound);
    void     StopLipSync ();
    void     PlayVoice (const wchar_t path[], unsigned flags);
    void     SetVisible (bool visible);
    void     SetAttackTiming (float interval, float modifier);
    void     RefreshOwnSide ();

    // Animations.
    void     PlayAnimation (unsigned animation, uint32_t seqId, int seqIndex, float duration);
    void     PlayAnim (unsigned animation);
    void     BeginSequence (uint32_t seqId, int seqIndex, float duration);
    void     ApplySequence ();
    unsigned LocomotionChoice () const;
    unsigned IdleChoice () const;
    unsigned StanceAnimation () const;
    void     FollowUp (unsigned ended);

    // Queued work (avcharact.cpp) and timed triggers (avchartrig.cpp).
    ActionChar * QueueAction (uint32_t code);
    EffectChar * QueueEffect (uint32_t code);
    void         CompleteAction (ActionChar * action);
    void         SidelineAction (ActionChar * action, bool release);
    CTrigger *   AddTrigger (float delay, uint32_t type, uint32_t value, uint32_t key);
    CTrigger *   FindTrigger (uint32_t type) const;
    CTrigger *   FindPendingTrigger (uint32_t type) const;
    void         CancelTriggers (uint32_t type);
    void         CancelFirstTrigger (uint32_t type);
    void         FlushTriggers ();
    // The pump and its parts (avcharpump.cpp).
    void         PumpActions ();
    void         DispatchActions ();
    void         HandleAction (ActionChar * action);
    void         WaitForTrigger (ActionChar * action, uint32_t type);
    void         WalkTriggers (bool flush);
    void         FlushActions ();
    void         EnterCombat ();
    // Effects (avchareffect.cpp).
    void         RunEffect (EffectChar * effect);
    void         RunReadyEffects ();
    void         RunEffectsThrough (EffectChar * last);
    void         RunTiedEffects (ActionChar * action);
    CharBar *    EffectBar (const EffectChar * effect);
    void         LeaveCombat (bool fromPump);
    // Attacks, casts and their stops (avcharattack.cpp).
    void         HandleAttack (ActionChar * action);
    void         HandleSkillAttack (ActionChar * action);
    void         HandleCast (ActionChar * action);
    void         HandleStop (ActionChar * action);
    // Returns the impact time; duration: the length given to the animation.
    float        AttackTiming (unsigned animation, uint32_t seqId, int seqIndex, bool quick, float seconds,
                               unsigned trail, float * duration);
    void         StartDelayed (const CTrigger * trigger);
    void         EndSkill ();

    bool IsPlayer () const { return m_playerId != 0; }
    unsigned CurrentPriority () const { return m_animation < AV_ANIMS ? g_avAnimRows[m_animation].priority : 0; }
    bool IsDead () const { return (m_charFlags & AV_CHAR_FLAG_DEAD) != 0; }
    AvAnimData * AnimData () const { return m_animDataAlt ? m_animDataAlt : m_animData; }

    unsigned     m_animation    = AV_ANIM_NONE;
    float        m_animSpeed    = 1;
    AvAnimData * m_animData     = nullptr;
    AvAnimData * m_animDataAlt  = nullptr;
    float        m_attackInterval = 0;
    float        m_attackModifier = 1;
    uint32_t     m_classId      = 0;
    AvCharClassInfo m_class     = {};
    CharRecord * m_data         = nullptr;
    CharRecord   m_dataVisible;
    float        m_fadeAlpha    = 1;
    float        m_fadeRate     = 0;
    float        m_fadeTarget   = 1;
    uint32_t     m_stateFlags   = 0;
    uint32_t     m_charFlags    = 0;
    float        m_shownFill    = 1;   // of the overhead bar
    unsigned     m_barRebuilds  = 0;
    HSound       m_lipSyncSound = nullptr;
    HSound       m_voiceSound   = nullptr;
    unsigned     m_playerId     = 0;
    float        m_seqLength    = 0;
    uint32_t     m_seqId        = 0;
    int          m_seqIndex     = -1;
    float        m_followUpIn   = INFINITY;  // seconds until the sequence's end runs its follow-up
    uint8_t      m_comboState   = 0;
    uint8_t      m_streakClass  = 0;   // the running attack's trail, given to its projectile
    uint16_t     m_skillId      = 0;   // the running skill action's
    uint8_t      m_allegiance   = 0;
    uint8_t      m_stance       = 0;
    bool         m_stepLogged   = false;
    TList<ActionChar> m_actionQueue{ &ActionChar::queueLink };
    TList<ActionChar> m_actionSidelineQueue{ &ActionChar::queueLink };
    TList<EffectChar> m_effectQueue{ &EffectChar::queueLink };
    TList<CTrigger>   m_triggerList{ &CTrigger::listLink };

private:
    void UpdateMovement ();
    void UpdateFadeAlpha (float seconds);
    void ApplyFadeAlpha ();
    void UpdateOverheadBar (float seconds);
    void UpdateFollowUp (float seconds);
    void UpdateLipSync ();
    void DiscardQueuedWork ();
};

} // namespace IAgentView

using CCharView = IAgentView::CCharData;

// The agent's record, created on first use; null for an id beyond the
// agents' cap.
IAgentView::CharRecord * AvCharGetRecord (unsigned agent);
// Every frame: the bars of every record run on, with or without a view.
void AvCharAdvanceRecords (float seconds);
// At AvDestroyAll.
void AvCharDestroyRecords ();
CCharView * AvFindCharView (unsigned agent);

// The lip-sync sequence whose phase follows the sound's level.
constexpr uint32_t AV_SEQ_LIP_SYNC = 0x339EC012;
