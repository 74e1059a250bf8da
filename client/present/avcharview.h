#pragma once
// The character view: the base view of a character agent with its record
// (level, professions, team, guild, the energy and health bars, status),
// the visible copy of that record, its animation state, fade, water state,
// lip sync and voice. Private to client/present.

#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "client/present/avaction.h"
#include "client/present/avanim.h"
#include "client/present/avcharhost.h"
#include "client/present/avmgr.h"
#include "client/present/avshadow.h"
#include "client/present/cps.h"
#include "engine/gr/grgeo.h"
#include "engine/sound/snd.h"

constexpr unsigned AV_CHAR_STAT_ENERGY = 0;
constexpr unsigned AV_CHAR_STAT_HEALTH = 1;
constexpr unsigned AV_CHAR_BARS        = 2;
constexpr uint32_t CHAR_STATUS_DEAD    = 0x10;
constexpr uint32_t CHAR_STATUS_POSED   = 0x1000;
// Models with this flag cast no shadow.
constexpr uint32_t AV_MODEL_FLAG_NO_SHADOW = 0x20;
// Seconds the shadow of the dead takes to fade.
constexpr float    AV_DEATH_SHADOW_FADE    = 5;
constexpr uint32_t CHAR_STATUS_IDLE_B  = 0x2000;
constexpr uint32_t CHAR_STATUS_IDLE_A  = 0x4000;
constexpr uint32_t CHAR_STATUS_SHEATHED = 0x8000;
// Model effect 10 tints a character (glow or team) with colour parameter 0.
constexpr uint32_t AV_EFFECT_TINT      = 10;
constexpr unsigned AV_COLOR_EFFECT     = 0;
constexpr uint32_t CHAR_STATUS_FORM    = 0x7fff0000;  // the form in bits 16 to 23, its extra in 24 to 30
// The status bits the interface hears of.
constexpr uint32_t CHAR_STATUS_UI_MASK = 0x80008892;

enum : uint32_t {
    AV_CHAR_FLAG_COMBAT       = 0x1,
    AV_CHAR_FLAG_NPC_BANG     = 0x2,
    AV_CHAR_FLAG_OWN          = 0x4,
    AV_CHAR_FLAG_DEAD         = 0x8,
    AV_CHAR_FLAG_EMOTE_LINKS  = 0x40,
    AV_CHAR_FLAG_DANCER       = 0x80,
    AV_CHAR_FLAG_BODY_VARIANT = 0x200,
    AV_CHAR_FLAG_TINT         = 0x400,
    AV_CHAR_FLAG_GLOW         = 0x800,
    AV_CHAR_FLAG_HIDDEN       = 0x1000,
    AV_CHAR_FLAG_HIT_FLASH    = 0x2000,
    AV_CHAR_FLAG_IN_WATER     = 0x4000,
    AV_CHAR_FLAG_DEEP_WATER   = 0x8000,
    AV_CHAR_FLAG_DEATH_PENDING = 0x10000,
    AV_CHAR_FLAG_OWN_SIDE     = 0x20000,
    AV_CHAR_FLAG_POSE         = 0x40000,
    AV_CHAR_FLAG_SEQ_RESTART  = 0x100000,
    AV_CHAR_FLAG_SEQ_NEW      = 0x200000,
    AV_CHAR_FLAG_CONTROLLED   = 0x400000,  // the camera follows it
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
    // Henchmen, heroes and 0x2000 classes: the class's profession stands in
    // for a visible one the agent lacks.
    AV_CLASS_FLAGS_OWN_PROFESSION = AV_CLASS_FLAG_HENCHMAN | AV_CLASS_FLAG_HERO | 0x2000,
};

constexpr float AV_DEEP_WATER = 24;

// The hands are the first two equipment positions; the item kind of an
// empty hand.
constexpr unsigned AV_HAND_MAIN       = 0;
constexpr unsigned AV_HAND_OFF        = 1;
constexpr unsigned AV_HANDS           = 2;
constexpr uint8_t  AV_ITEM_KIND_EMPTY = 46;

// The knock-down's fall and getting up.
constexpr unsigned AV_ANIM_FALL   = 56;
constexpr unsigned AV_ANIM_GET_UP = 58;

// The flag word of a damage or heal effect.
enum : uint32_t {
    AV_DAMAGE_FLAG_HEAVY     = 0x1,
    AV_DAMAGE_FLAG_NO_HEALTH = 0x2,      // shown, but the health stays
    AV_DAMAGE_FLAG_NO_FLINCH = 0x10000,  // a knock-down or death shows in its place
    AV_DAMAGE_FLAG_SHOWN     = 0x20000,  // the hit reaction ran at the impact
    AV_DAMAGE_FLAG_SILENT    = 0x40000,  // no impact sound
    AV_DAMAGE_FLAG_SOUND_CLASS = 0x80000,  // the blow's own damage type picks the impact class
};

// The bar over a character with the pointer over the selected one: a vertex
// set rebuilt for a visible change of fill or style, a model of it on the
// shared bar material, and a clone of the shared pointer model.
struct AvOverheadBar {
    HGrDynaset vertices  = nullptr;
    HGrModel   bar       = nullptr;
    HGrModel   pointer   = nullptr;
    float      shownFill = 1;
    unsigned   style     = 0;  // 1 while hovered, selected or marked
    unsigned   rebuilds  = 0;
};

// Link objects: models hung on a character's model.
constexpr unsigned AV_LINK_KINDS     = 11;
constexpr unsigned AV_LINK_KEEP_NONE = AV_LINK_KINDS;
// The sequence groups of the ripples around a wading character, standing
// and moving.
constexpr uint32_t AV_SEQ_RIPPLES_STILL  = 0xc45a93e0;
constexpr uint32_t AV_SEQ_RIPPLES_MOVING = 0x58ef8db8;
constexpr unsigned AV_LINK_SHOT_ITEM = 0;  // in hand from an attack's trigger 2 until its shot
constexpr uint32_t AV_SHOT_ITEM_FILE = 8502;
constexpr unsigned AV_LINK_AURA      = 1;
constexpr unsigned AV_LINK_STATUS    = 6;
enum : unsigned {
    AV_LINK_FLAG_UNIQUE  = 0x1,  // not while one of its kind and key shows
    AV_LINK_FLAG_LOADING = 0x2,  // also while its file still loads
};

namespace IAgentView {

struct LinkObject {
    uint32_t kind   = 0;
    uint32_t key    = 0;  // aura, marker or 0
    uint32_t fading = 0;  // 1 while its particles die out
    uint32_t serial = 0;  // names it to its trigger 21
    HModel   models[2]     = {};
    uint32_t attachKeys[2] = {};
    TLink    link;
};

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

// A new maximum for a bar (effect 14 and its record half).
void CharTakeMaximum (CharBar * bar, uint32_t maximum, bool dead);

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

    // At death nothing is left to lose and nothing regenerates.
    void EndBars ();
};

class CCharData : public CAgentData {
public:
    CCharData (unsigned agent, uint32_t classId, unsigned allegiance, unsigned playerId);
    ~CCharData () override;

    void     Update (float seconds) override;
    bool     CollectModels (bool culled, float seconds, TArray<HGrModel> * models) override;
    bool     MatchFilter (uint32_t filter, float * bias) override;
    unsigned GetSelectArt (bool selected, AvSelectArt * out) override;
    void     GetNameInfo (AvNameInfo * record, AvNameInfo * extra) override;
    void     OnTrigger (void * trigger) override;
    void     Flush () override;

    // The model the view shows and animates (its animation data with it).
    void     SetBaseModel (HModel model);
    void     ReleaseShadow ();
    bool     UpdateShadow (float step);
    void     UpdateWater ();
    void     EndWaterEffect ();
    void     EnterWater ();
    // The water-effect ghost's sequence, while in the water.
    void     PlayWaterEffect (uint32_t sequence);
    void     SetFade (float target, unsigned milliseconds);
    void     StartLipSync (HSound sound);
    void     StopLipSync ();
    void     PlayVoice (const wchar_t path[], unsigned flags);
    void     SetVisible (bool visible);
    // Team colour tint (monsters) or tabard and guild cape (players).
    void     RefreshTeamAppearance ();
    void     SetAttackTiming (float interval, float modifier);
    void     RefreshOwnSide ();
    // ARGB; text: the colour of the name's text where teams have their own.
    uint32_t GetNameColor (bool text) const;
    // The name, with the guild tag of a player in a guild.
    CodedText GetCharName () const;

    // Animations.
    void     PlayAnimation (unsigned animation, uint32_t seqId, int seqIndex, float duration);
    void     PlayAnim (unsigned animation);
    void     BeginSequence (uint32_t seqId, int seqIndex, float duration);
    void     ApplySequence ();
    unsigned LocomotionChoice () const;
    unsigned IdleChoice () const;
    unsigned StanceAnimation () const;
    void     FollowUp (unsigned ended);
    void     AddFootsteps ();
    // Trigger 10: the step's splash, sound and armour rustle.
    void     Footstep (unsigned foot);
    void     CompleteQueuedActions ();
    // A free sequence of the group (AvCharPlayAnim): held, it loops until
    // EndFreeSequence. Nothing over a higher-priority animation or when the
    // model lacks the group.
    void     PlayFreeSequence (uint32_t group, bool hold, unsigned variant);
    void     EndFreeSequence ();
    // The record's pose 1 to 5 in place of the stance animation; it ends as
    // animation 16 does.
    void     ShowPose ();

    // A new visible status (effects 17 and 18): its bits' animations and
    // model effects, death and resurrection; the interface hears of it.
    void     SetVisibleStatus (uint32_t status);
    // The pending death, when the action pump reaches it.
    void     PlayDeath ();

    // The next idle variation after a random delay.
    void     RestartIdleTimer ();
    void     IdleVariation ();

    // Queued work (avcharact.cpp, AvCharQueueAction and AvCharQueueEffect)
    // and timed triggers (avchartrig.cpp).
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
    // Combat stance lasts four seconds from the last blow or hit.
    void         EnterCombat ();
    // Effects (avchareffect.cpp).
    void         RunEffect (EffectChar * effect);
    void         RunReadyEffects ();
    void         RunEffectsThrough (EffectChar * last);
    void         RunTiedEffects (ActionChar * action);
    CharBar *    EffectBar (const EffectChar * effect);
    void         KnockDown (float seconds);
    // Blows (avcharhit.cpp).
    void         StartHitFlash ();
    void         EndHitFlash ();
    // soundClass: a damage type that names the impact class, with
    // AV_DAMAGE_FLAG_SOUND_CLASS.
    void         HitReaction (unsigned target, uint32_t flags, unsigned soundClass = 0);
    void         PlayImpactSound (const CCharData & struck, uint32_t flags, unsigned soundClass);
    // The material bits of the equipment in the slot (AvSoundPlayImpact's
    // and the armour's); 8 when it has none.
    uint32_t     GetEquipFlags (unsigned slot) const;
    void         ShowDamageNumber (unsigned source, float fraction, float delta, uint32_t skill, uint32_t flags);
    void         ShowDamage (EffectChar * effect);
    void         ShowHeal (EffectChar * effect);
    void         ShowHitKind (EffectChar * effect);
    void         ShowImpact (const CTrigger * trigger);
    void         PlayGetUp (float seconds);
    void         LeaveCombat (bool fromPump);
    // Attacks, casts and their stops (avcharattack.cpp).
    void         Engage (unsigned target);
    void         HandleAttack (ActionChar * action);
    void         HandleSkillAttack (ActionChar * action);
    void         HandleCast (ActionChar * action);
    void         HandleStop (ActionChar * action);
    // Returns the impact time; duration: the length given to the animation.
    float        AttackTiming (unsigned animation, uint32_t seqId, int seqIndex, bool quick, float seconds,
                               unsigned trail, float * duration);
    void         StartDelayed (const CTrigger * trigger);
    void         EndSkill ();

    // Weapon trails (avchartrail.cpp) and effect ghosts (avcharghost.cpp).
    void         StartTrail (unsigned streakClass, float seconds);
    // A new handle to the model a swing trails and sounds from.
    HModel       TrailModel () const;
    void         SwingSound ();
    // Action 11's missile, when its blow lands (avcharproj.cpp).
    void         LaunchProjectile (const ActionChar * action);
    uint32_t     ProjectileFile (uint32_t effect) const;
    void         SpawnGhost (uint32_t fileId, unsigned target);
    void         SpawnSkillGhosts (const AvSkillInfo & skill, float activation);
    void         ShowHealGhost (unsigned source, float fraction, bool drain);
    void         ShowLevelGhost ();
    void         ShowHitGhost (unsigned other, unsigned kind);
    void         ShowPlacedGhost (const EffectChar * effect);

    // Held items and equipment (avcharheld.cpp). The held-item rule: the
    // stance and hit sound class of the items in the two hands.
    void         SetHeldItems (unsigned main, unsigned off);
    // Actions 9 and 27: position 0..8; the hands are 0 and 1.
    void         HoldItem (unsigned position, unsigned item);
    void         EmptyHand (unsigned position);
    void         SetSlotItem (unsigned position, unsigned item);
    // The weapons' looks of the status: the form (bits 16 to 30) replaces
    // them with its own models, a sheathed weapon (0x8000) shows as one.
    void         ApplyForm ();
    void         ApplySheathed ();
    void         RemoveWeaponModels ();

    // The model (avcharmodel.cpp): the composite of a player's look or of a
    // monster class; rebuilt for new equipment, its slots kept.
    void         BuildModel ();
    void         RebuildEquipment ();
    void         ReleaseComposite ();
    void         ReleaseTransformation ();
    // Shown as another monster class (with its composite and animations)
    // until EndTransform.
    void         Transform (uint32_t monsterClass);
    void         EndTransform ();
    void         TakeScale (float scale);
    void         AttachMapMarker ();
    void         CloneModel (HModel * model, HComposite * composite) const;

    // Link objects (avcharlink.cpp). Nothing attaches to the dead, nor
    // (without AV_LINK_FLAG_LOADING) before its file loaded.
    void         AttachLinkObject (unsigned kind, uint32_t key, uint32_t fileId, float scale, unsigned flags);
    void         RemoveLinkObject (unsigned kind, uint32_t key);
    // immediate: also those whose particles still live go now.
    void         RemoveLinkObjects (bool immediate, unsigned keepKind);
    // Trigger 21.
    void         EndFadedLinkObject (uint32_t serial);
    unsigned     CountLinkObjects (unsigned kind) const;
    void         ShowAura (uint32_t aura, bool on);

    // The glow and the NPC marker (avcharmark.cpp).
    void         SetGlow (uint32_t glow);
    void         ShowNpcBang (uint32_t marker);
    void         EndNpcBang ();

    // Emotes (avcharemote.cpp): actions 5 and 6.
    void         Emote (uint32_t seqId, uint32_t flags, unsigned variant);
    void         ProfessionEmote (unsigned ghost);
    void         EndEmoteProps ();
    unsigned     EmoteProfession () const;
    void         StartDancer (unsigned profession);
    void         EndDancer ();

    bool IsPlayer () const { return m_playerId != 0; }
    unsigned CurrentPriority () const { return m_animation < AV_ANIMS ? g_avAnimRows[m_animation].priority : 0; }
    bool IsDead () const { return (m_charFlags & AV_CHAR_FLAG_DEAD) != 0; }
    void SetControlled (bool controlled) {
        m_charFlags = controlled ? m_charFlags | AV_CHAR_FLAG_CONTROLLED : m_charFlags & ~AV_CHAR_FLAG_CONTROLLED;
    }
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
    AvOverheadBar m_overheadBar;
    HShadow       m_shadow = nullptr;
    HSound       m_lipSyncSound = nullptr;
    HSound       m_voiceSound   = nullptr;
    unsigned     m_playerId     = 0;
    float        m_seqLength    = 0;
    uint32_t     m_seqId        = 0;
    int          m_seqIndex     = -1;
    uint8_t      m_comboState   = 0;
    uint8_t      m_streakClass  = 0;   // the running attack's trail, given to its projectile
    uint16_t     m_skillId      = 0;   // the running skill action's
    uint8_t      m_allegiance   = 0;
    uint8_t      m_stance       = 0;
    uint8_t      m_hitSoundClass = 0;
    uint8_t      m_mainKind     = AV_ITEM_KIND_EMPTY;
    uint8_t      m_offKind      = AV_ITEM_KIND_EMPTY;
    unsigned     m_mainItem     = 0;
    unsigned     m_offItem      = 0;
    HComposite   m_composite    = nullptr;
    bool         m_playerComposite = false;  // m_composite wears a player's body
    HComposite   m_transformComposite = nullptr;
    uint32_t     m_transformClass = 0;
    bool         m_stepLogged   = false;
    TList<ActionChar> m_actionQueue{ &ActionChar::queueLink };
    TList<ActionChar> m_actionSidelineQueue{ &ActionChar::queueLink };
    TList<EffectChar> m_effectQueue{ &EffectChar::queueLink };
    TList<CTrigger>   m_triggerList{ &CTrigger::listLink };
    TList<LinkObject> m_linkObjects{ &LinkObject::link };
    uint32_t          m_linkSerial = 0;

private:
    void UpdateMovement ();
    void UpdateFadeAlpha (float seconds);
    void ApplyFadeAlpha ();
    void UpdateOverheadBar (float seconds);
    void DrawOverheadBar (TArray<HGrModel> * models);
    void UpdateLipSync ();
    void Die ();
    void Resurrect ();
    void DiscardQueuedWork ();
    uint32_t LinkAttachKey (unsigned kind, unsigned index, HModel model) const;
    void     DetachLinkObject (LinkObject * object, bool immediate);
    void     FreeLinkObject (LinkObject * object);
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
// UiMsgAgentFlagsChanged with the bits of CHAR_STATUS_UI_MASK.
void AvCharTellStatus (unsigned agent, uint32_t status, uint32_t changed);
CCharView * AvFindCharView (unsigned agent);
// A record of the code on the view's action queue (and the shared sequence
// queue), or on its effect queue, tied to the open context's newest action
// of that code; the caller fills its values.
IAgentView::ActionChar * AvCharQueueAction (CCharView * view, uint32_t code);
IAgentView::EffectChar * AvCharQueueEffect (CCharView * view, uint32_t code);
// Queues an effect with its values on the agent's view; nothing without one.
void AvCharQueueEffectValues (unsigned agent, uint32_t code, std::initializer_list<uint32_t> values);
// The view of agent 0, from map load to AvDestroyAll (null outside).
CCharView * AvCharPlaceholder ();
void        AvCharPlaceholderCreate ();
void        AvCharPlaceholderDestroy ();
// Forgets the emotes' dance partners once the ghosts are gone (AvDestroyAll).
void        AvCharDancersClear ();

// The overhead bar: four quads along a bar 27 units long and 3 high in the
// plane x = 0: a left cap, the filled middle, the filled part's end cap and
// the empty rest. Quad q is vertices 4q to 4q + 3: its start at z = 1.5 and
// z = -1.5, then its end the same. uv0 picks the row of the bar texture
// (filled or empty), uv1 the style's row (1 while marked).
constexpr unsigned AV_BAR_QUADS    = 4;
constexpr unsigned AV_BAR_VERTICES = AV_BAR_QUADS * 4;

struct AvBarVertex {
    MathVec3 position;
    float    u0, v0;
    float    u1, v1;
};

void AvCharBarBuild (float fill, unsigned style, AvBarVertex vertices[AV_BAR_VERTICES]);

// The shared bar material and pointer model, from map load to AvDestroyAll.
void AvCharBarLevelLoad ();
void AvCharBarDestroyAll ();
// The pointers bob by 8 radians a second.
void AvCharBarAdvanceBob (float seconds);
void AvCharBarCreate (AvOverheadBar * bar);
void AvCharBarRelease (AvOverheadBar * bar);
// Stores the fill and style and rebuilds the vertices.
void AvCharBarSet (AvOverheadBar * bar, float fill, unsigned style);
void AvCharBarSetColor (const AvOverheadBar & bar, uint32_t color);
// The bar centred at top, facing a camera that looks along (dx, dy), and
// the pointer above it when asked.
void AvCharBarDraw (const AvOverheadBar & bar, const MathVec3 & top, const MathVec2 & cameraDir, float scale,
                    bool pointer, TArray<HGrModel> * models);

// The lip-sync sequence whose phase follows the sound's level.
constexpr uint32_t AV_SEQ_LIP_SYNC = 0x339EC012;
