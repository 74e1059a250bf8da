#pragma once
// Agent presentation: one view per agent the client shows, kept by the
// agent-view manager, and the mannequins of characters without an agent.
// Built: the manager (views by id, lookups, hiding, display filters, the
// controlled agent, the camera, the per-frame update, model collection,
// picking), the base view and the character view with its records,
// animations, actions, effects, model and attachments, agent sounds and
// combat music. The gadget and item views, the selection, the shadows and
// the mannequins are still stand-ins (their calls are recorded in the
// stand-in call log).

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/math.h"
#include "engine/gr/grmodel.h"
#include "engine/map/map.h"
#include "engine/model/modelinst.h"
#include "engine/present/cps.h"

// View kinds; filters are masks over them (character views refine them).
enum : uint32_t {
    AV_KIND_CHAR   = 219,
    AV_KIND_GADGET = 512,
    AV_KIND_ITEM   = 1024,
};

// Per map: after the map is loaded and the agents' world rect set, before
// its first frame; and when it closes (every view goes, and every agent).
void AvLevelLoad ();
void AvDestroyAll ();
// Once a frame: advances the agents and the views; nothing for 0 seconds.
void AvUpdate (float seconds);
// Appends the views' models to draw: *first is the count before them and
// *count their number. The handles stay valid until the next collection.
void AvCollectModels (float seconds, TArray<HGrModel> * models, unsigned * first, unsigned * count);

// Creation and removal. Creating a view for an agent that has one replaces
// it. AvDestroyView removes a character view (other kinds stay) and always
// broadcasts UI_MSG_AGENT_VIEW_REMOVED.
void AvCreateCharView (unsigned agent, uint32_t monsterClassId);
void AvCreateCharViewEx (unsigned agent, uint32_t classId, unsigned playerId);
void AvCreateGadgetView (unsigned agent, unsigned gadgetDef);
void AvDestroyView (unsigned agent);

// Views of any kind; a missing view is an assertion ("agent").
void     AvGetFacing (MathVec2 * out, unsigned agent);
float    AvGetHeight (unsigned agent);
void     AvGetVelocity (MathVec3 * out, unsigned agent);
void     AvSetBaseAlpha (unsigned agent, uint8_t alpha);
// 0 without a view.
uint32_t AvGetViewKind (unsigned agent);
bool     AvMatchesFilter (unsigned agent, uint32_t filter);
void     AvEnumAgentsInArea (const MathRect & rect, uint32_t filter, TArray<unsigned> * agents);
// The agent under the screen point (pixels), 0 for none.
unsigned AvPickAgent (uint32_t filter, const MathVec2 & screenPoint);
// The controlled agent when it has a view, else 0.
unsigned AvGetControlledAgent ();
// Views matching filter A or B carry AV_FLAG_FILTER_A or _B (0: none).
void     AvSetDisplayFilterA (uint32_t filter);
void     AvSetDisplayFilterB (uint32_t filter);
// Scripted scenes: views draw at full opacity unless a script faded them,
// and agents are hidden once more.
void     AvCinematicBegin ();
void     AvCinematicEnd ();
bool     AvManagerTestFlag1 ();  // in a scripted scene
void     AvSetCamera (const MathVec3 & eye, const MathVec3 & target);
MathVec3 AvGetCameraEye ();
MathVec2 AvGetCameraDir2 ();
float    AvDistanceToEye (const MathVec3 & point);
void     AvSetFloatTextStyle (bool flag);
bool     AvGetFloatTextStyle ();
// Own-side characters in combat stance; releasing below 0 is an assertion.
void     AvAlertAddRef ();
void     AvAlertRelease ();
bool     AvIsAlert ();
void     AvLogSaved ();
// The agent's character record, with or without a view; a view created
// later starts from it. Reset: the defaults (level unknown, full bars).
void AvCharSetProfessions (unsigned agent, unsigned primary, unsigned secondary);
void AvCharResetRecord (unsigned agent);
// The character shown as the monster class until AvCharUpdateComposite.
void AvCharLoadModel (unsigned agent, uint32_t monsterClass);
void AvCharUpdateComposite (unsigned agent);
// A separate display copy of the character's model at the origin; the
// caller closes both. Null without a view; the composite null without one.
void AvCloneCharModel (unsigned agent, HModel * model, HComposite * composite);

// Runs the callback once every action queued so far on any character view
// has played; at once when none is pending.
using FAvCallback = void (*)();
void AvCharQueueCallback (FAvCallback callback);

// A stat gain shown over the agent: AvCharEffect4 the first stat's,
// AvCharEffect5 the others' by kind.
void AvCharEffect4 (unsigned agent, uint32_t delta);
void AvCharEffect5 (unsigned agent, unsigned kind, uint32_t delta);

// Mannequin data of receive id 134: the other five words, five 16-bit and
// five 8-bit values.
struct AvMannequinData {
    uint32_t words[5];
    uint16_t halves[5];
    uint8_t  bytes[5];
};
void AvMannequinCreate (unsigned kind, uint32_t first, uint32_t second, const AvMannequinData & data);
void AvMannequinDestroy (unsigned kind);
void AvMannequinUpdate (unsigned kind, const uint32_t words[3], const MathVec2 & pos);

// UI messages of the agent views. "value": the agent id itself in place of
// the payload pointer.
enum : unsigned {
    UI_MSG_AGENT_CHAR_CREATED        = 0x10000007,  // value
    UI_MSG_AGENT_VIEW_REMOVED        = 0x10000008,  // value
    UI_MSG_AGENT_TEXT_CREATE         = 0x1000000d,  // AvTextMsg
    UI_MSG_AGENT_FLOAT_NUMBER        = 0x1000000f,  // AvFloatNumberMsg
    UI_MSG_AGENT_FLOAT_TEXT          = 0x10000011,  // AvFloatTextMsg
    UI_MSG_AGENT_NAME_SHOW           = 0x10000019,  // AvNameLabelMsg
    UI_MSG_AGENT_VIEW_DESTROYED      = 0x1000001a,  // value: the name label is gone
    UI_MSG_AGENT_NAME_UPDATE         = 0x1000001b,  // AvNameLabelMsg
    UI_MSG_CONTROLLED_AGENT_CHANGED  = 0x10000022,  // value
    UI_MSG_AGENT_FLAGS_CHANGED       = 0x10000009,  // {agent, status flags, changed bits}
    UI_MSG_AGENT_COMBO_STATE_CHANGED = 0x1000000a,  // {agent, state}
    UI_MSG_TARGET_CHANGED            = 0x10000020,  // AvTargetChangedMsg
    UI_MSG_AGENT_LEVEL_CHANGED       = 0x10000014,  // AvLevelMsg
    UI_MSG_AGENT_PROFESSIONS_CHANGED = 0x1000001d,  // AvProfessionsMsg
    UI_MSG_AGENT_SKILL_START         = 0x10000015,  // AvSkillMsg: the skill's blow
    UI_MSG_AGENT_SKILL_STOP          = 0x10000016,  // AvSkillMsg: stopped or interrupted
    UI_MSG_AGENT_SKILL_TIMING        = 0x10000018,  // AvSkillTimingMsg
    UI_MSG_AGENT_PULSE               = 0x10000072,  // {float scale, float seconds, agent}
};

struct AvTargetChangedMsg {
    uint32_t current, currentChanged;
    uint32_t autoTarget, autoChanged;
    uint32_t manual, manualChanged;
};

struct AvSkillMsg {
    unsigned agent;
    unsigned skill;
};

// The seconds until the skill's moment shows, and the length of what plays.
struct AvSkillTimingMsg {
    unsigned agent;
    unsigned skill;
    float    until;
    float    duration;
};

struct AvLevelMsg {
    unsigned agent;
    unsigned level;
};

struct AvProfessionsMsg {
    unsigned agent;
    unsigned primary;
    unsigned secondary;
};

struct AvTextMsg {
    unsigned        agent;
    unsigned        kind;
    const wchar_t * text;
    uint32_t        valueWord;
    uint32_t        values[2];
};

struct AvFloatNumberMsg {
    unsigned agent;
    unsigned kind;
    uint32_t values[2];
};

struct AvFloatTextMsg {
    unsigned        agent;
    const wchar_t * text;
    uint32_t        values[3];
    uint32_t        zero[3];
};

// Broadcasts a message whose payload is the agent id itself.
void AvBroadcastAgent (unsigned msgId, unsigned agent);

constexpr unsigned AV_ALLEGIANCE_NONE = 7;  // no character view
constexpr unsigned AV_SHADOW_PREF_MAX = 4;

// The character views' answers: a view's visible record, else the agent's
// record. Without a view: allegiance AV_ALLEGIANCE_NONE, combo state 0
// (logged).
unsigned AvGetCharAllegiance (unsigned agent);
unsigned AvGetCharComboState (unsigned agent);
uint32_t AvGetCharStatusFlags (unsigned agent);
// The player of a player character's view, 0 for other agents.
unsigned AvGetCharPlayerId (unsigned agent);
// Bit 4 of the agent's class flags (a hireable henchman), false without a view.
bool     AvGetCharClassFlag4 (unsigned agent);
// Whether the agent has a view and the client world holds it.
bool     AvValidate (unsigned agent);
// Whether the views know the character's level; its level, 255 unknown.
bool     AvIsCharKnown (unsigned agent);
unsigned AvGetCharLevel (unsigned agent);
// Whether the agent has the view of a player's character.
bool     AvIsPlayerChar (unsigned agent);
// False without a record.
bool     AvGetCharProfessions (unsigned agent, unsigned * primary, unsigned * secondary);

// pref 0: shadow quality 0 to AV_SHADOW_PREF_MAX.
unsigned AvGetShadowPref (unsigned pref);
void     AvSetShadowPref (unsigned pref, unsigned value);
// Hiding nests: agents show while the shows have caught up with the hides.
// A show without its hide is counted too, so the next hide does not hide.
void     AvHideAgents ();
void     AvShowAgents ();
bool     AvAgentsShown ();

// Flags a window plants on the ground: slots 0 to 7, one flag model each.
void     AvFlagSet (unsigned flag, const MapPoint & point);
void     AvFlagClear (unsigned flag);

// Selection. The manual target, else the automatic one.
unsigned AvSelectGetCurrent ();
unsigned AvSelectGetManual ();
// The target the views chose themselves (0 = none).
unsigned AvSelectGetAuto ();
unsigned AvSelectGetHover ();
// A non-zero agent must have a view; 0 clears the manual target (or the
// hover). Changes are broadcast as UI_MSG_TARGET_CHANGED.
void     AvSelectSetManual (unsigned agent);
void     AvSelectSetHover (unsigned agent);
// A new cycle, and neither manual target nor hover.
void     AvSelectClear ();
// The automatic rules: by where the camera looks, and the nearest agent.
void     AvSelectSetAutoTarget (bool on);
void     AvSelectSetAutoTargetNear (bool on);
// The target cursor on the ground at the point, replacing the last one.
void     AvSelectShowTargetCursor (const MapPoint & point);
// Target cycling from the controlled agent's view, which then chooses the
// manual target (0 without a controlled view or a match).
void     AvTargetNearest (uint32_t filter);
void     AvTargetCycle (uint32_t filter);      // ascending score
void     AvTargetCycleAlt (uint32_t filter);   // descending score
void     AvTargetNextInOrder (uint32_t filter);  // to the right on the screen
void     AvTargetPrevInOrder (uint32_t filter);
// Broadcasts UI_MSG_CONTROLLED_AGENT_CHANGED.
void     AvSetControlledAgent (unsigned agent);
// The views follow a map marker in place of an agent.
void     AvSetControlledMarker (unsigned marker);
// The agent whose view the camera follows: AvGetControlledAgent.
unsigned AvGetCameraAgent ();
// The marker the camera follows in place of an agent, 0 when none.
unsigned AvGetControlledMarker ();
// The position of the agent's view; {0, 0, 0} without one.
void     AvGetPosition (MathVec3 * out, unsigned agent);
// Appends the agents whose views match the filter (allegiance and life bits).
void     AvEnumAgents (uint32_t filter, TArray<unsigned> * agents);
// The colour of the character's name (ARGB); flags 1: of its text, where a
// team game has its own text colours. 0 without a view.
void     AvGetCharNameColor (uint32_t * out, unsigned agent, unsigned flags);

// The current map's footprints: width x height 16-bit cells, row by row,
// each AV_FOOTPRINT_CELL world units square; a cell u other than 0 marks a
// footprint at ((u & 63) / 63, ((u >> 6) & 63) / 63) of the cell. Valid until
// the grid changes; null with 0 x 0 when there is none.
constexpr float  AV_FOOTPRINT_CELL = 1152;
const uint16_t * AvGetFootprintGrid (unsigned * width, unsigned * height);

// Gadget views; an agent without a gadget view is ignored.
void AvDestroyGadgetView (unsigned agent);
void AvGadgetLaunch (unsigned agent);
void AvGadgetActivate (unsigned agent, uint32_t mode);
void AvGadgetDeactivate (unsigned agent, uint32_t mode);
// A team colour id; 0 restores the model's own texture.
void AvGadgetSetTint (unsigned agent, unsigned teamColor);
void AvGadgetSetTeam (unsigned agent, uint32_t teamToken);
void AvGadgetSetDisabled (unsigned agent, bool disabled);

// Item views of items lying in the world.
void AvCreateItemView (unsigned agent, unsigned itemId);
void AvItemViewDestroy (unsigned agent);
void AvItemViewRelease (unsigned agent);
void AvItemViewSetState (unsigned agent, unsigned state);
void AvItemViewSetOwner (unsigned agent, unsigned owner);
void AvViewApplyList (unsigned agent, unsigned list);

// The music state the game server chose for the map.
void AvMusicSetState (unsigned state);
