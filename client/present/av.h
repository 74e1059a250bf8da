#pragma once
// Agent presentation: one view per agent the client shows, kept by the
// agent-view manager, and the mannequins of characters without an agent.
// Built: the manager (views by id, lookups, hiding, display filters, the
// controlled agent, the camera, the per-frame update, model collection,
// picking), the base view, the character, gadget and item views, the
// selection, agent sounds, combat music, shadows, footprints and the
// mannequins.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/math.h"
#include "client/present/cps.h"
#include "engine/gr/grmodel.h"
#include "engine/map/map.h"
#include "engine/model/modelinst.h"
#include "engine/text/text.h"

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

// Mannequins: slots 0 to 63 (an index past them is an assertion "index <
// 64"), each a player composite of an appearance with up to
// AV_MANNEQUIN_ITEMS items (their ids, dyes and dye bytes).
constexpr unsigned AV_MANNEQUINS      = 64;
constexpr unsigned AV_MANNEQUIN_ITEMS = 5;
struct AvMannequinData {
    uint32_t words[AV_MANNEQUIN_ITEMS];
    uint16_t halves[AV_MANNEQUIN_ITEMS];
    uint8_t  bytes[AV_MANNEQUIN_ITEMS];
};
void AvMannequinCreate (unsigned index, uint32_t appearance, uint32_t count, const AvMannequinData & items);
void AvMannequinDestroy (unsigned index);
void AvMannequinUpdate (unsigned index, const MathVec3 & position, const MathVec2 & facing);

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
    UI_MSG_AGENT_ITEM_EVENT          = 0x100000f4,  // {item id}: the controlled agent picked it up
    UI_MSG_CAMERA_FOCUS_MARKER       = 0x1000006f,  // AvFocusMarkerMsg: the camera follows a marker
    UI_MSG_AGENT_DAMAGE              = 0x1000000e,  // AvDamageMsg: a number the own side sees
    UI_MSG_SCREEN_FLASH              = 0x10000010,  // AvScreenFlashMsg: a blow on an unseen character
    UI_MSG_CONTROLLED_CHAR_DIED      = 0x10000023,  // value: the controlled character's death has played
    UI_MSG_CONTROLLED_CHAR_REVIVED   = 0x10000024,  // value: the controlled character stands again
};

struct AvTargetChangedMsg {
    uint32_t current, currentChanged;
    uint32_t autoTarget, autoChanged;
    uint32_t manual, manualChanged;
};

// The damage taken (a loss is positive) and who dealt it.
struct AvDamageMsg {
    int32_t  amount;
    unsigned source;
};

struct AvScreenFlashMsg {
    uint32_t color;  // ARGB
    uint32_t count;
};

struct AvFocusMarkerMsg {
    uint32_t marker;
    float    x, y;
    uint32_t plane, w;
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
// The views follow a map marker in place of an agent: the focus moves to
// its point and UI_MSG_CAMERA_FOCUS_MARKER is broadcast. A marker the
// character client does not hold is logged and changes nothing.
void     AvSetControlledMarker (unsigned marker);
// The camera follows a marker or a character other than the player's own.
bool     AvIsSpectating ();
// The agent whose view the camera follows: AvGetControlledAgent.
unsigned AvGetCameraAgent ();
// The marker the camera follows in place of an agent, 0 when none.
unsigned AvGetControlledMarker ();
// The position of the agent's view, which must exist.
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

// What the gadget views ask of the gadget client: a definition's model file,
// flags word and scale in percent (false for a definition it lacks), a
// gadget's coded name, and a team token's party colour with its guild cape
// (null for none; false when the token has no party).
struct AvGadgetDefInfo {
    uint32_t modelFileId;
    uint32_t flags;
    uint32_t scale;
};
struct AvGadgetHost {
    bool (*getDef) (unsigned index, AvGadgetDefInfo * out);
    CodedText (*getName) (unsigned agent);
    bool (*getTeam) (uint32_t teamToken, unsigned * teamColor, const uint32_t ** cape);
};
// Null restores the empty answers.
void AvGadgetSetHost (const AvGadgetHost * host);

// Gadget views. Launch does nothing without a view; the others assert
// "ptr". AvCreateGadgetView asserts "index < m_count" for a definition the
// host lacks.
void     AvDestroyGadgetView (unsigned agent);
// The definition's flags word as the gadget client holds it now.
uint32_t AvGetGadgetDefValue (unsigned agent);
void     AvGadgetLaunch (unsigned agent);
// mode: the gadget's state word (0x8 and 0x2 or 0x4 leave flags out).
void     AvGadgetActivate (unsigned agent, uint32_t mode);
void     AvGadgetDeactivate (unsigned agent, uint32_t mode);
// A team colour id; 0 restores the model's own texture.
void     AvGadgetSetTint (unsigned agent, unsigned teamColor);
void     AvGadgetSetTeam (unsigned agent, uint32_t teamToken);
// Disabled gadgets are no target.
void     AvGadgetSetDisabled (unsigned agent, bool disabled);

// Item views of items lying in the world; an agent without one is ignored.
void     AvCreateItemView (unsigned agent, unsigned itemId);
// Nothing while a character picks the item up.
void     AvItemViewDestroy (unsigned agent);
// The model is built again (the item's data changed).
void     AvItemViewRelease (unsigned agent);
// The agent the item is reserved for, 0 for none: others see it grey and
// unnamed, and filters with 0x1000000 skip it.
void     AvItemViewSetState (unsigned agent, unsigned reservedFor);
// The character picks it up (the view goes at its animation's event); a
// character without a view: the view goes at once.
void     AvItemViewSetOwner (unsigned agent, unsigned character);
// 0 without a view.
unsigned AvGetItemViewItemId (unsigned agent);
// The item waits unseen for its dropper: a gadget lets it go at its
// activation, a dead character as its view goes.
void     AvViewApplyList (unsigned agent, unsigned dropper);

// The music state the game server chose for the map.
void AvMusicSetState (unsigned state);
