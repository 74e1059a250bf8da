#pragma once
// Agent presentation: the views of characters, the mannequins of characters
// without an agent, and the manual target. Stand-in until the presentation
// module is built: calls are recorded in the stand-in call log; the manual
// target is kept.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/math.h"

void AvCreateCharView (unsigned agent, uint32_t monsterClassId);
void AvCreateCharViewEx (unsigned agent, uint32_t classId, unsigned playerId);
void AvDestroyView (unsigned agent);
void AvCharSetProfessions (unsigned agent, unsigned primary, unsigned secondary);
void AvCharLoadModel (unsigned agent);
void AvCharUpdateComposite (unsigned agent);
void AvCharResetRecord (unsigned agent);

// Runs the callback at once when no presentation actions are pending.
using FAvCallback = void (*)();
void AvCharQueueCallback (FAvCallback callback);
// The stand-in's pending actions, for tests: while held, queued callbacks
// wait, in order, until the queue runs; running returns how many ran.
void     AvStandInHoldQueue (bool hold);
unsigned AvStandInRunQueue ();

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

// UI messages of the agent views.
enum : unsigned {
    UI_MSG_AGENT_FLAGS_CHANGED       = 0x10000009,  // {agent, status flags, changed bits}
    UI_MSG_AGENT_COMBO_STATE_CHANGED = 0x1000000a,  // {agent, state}
    UI_MSG_TARGET_CHANGED            = 0x10000020,  // {target agent, flag}
};

constexpr unsigned AV_ALLEGIANCE_NONE = 7;  // no character view
constexpr unsigned AV_SHADOW_PREF_MAX = 4;

// The character views' answers; stand-in views are neutral and calm.
unsigned AvGetCharAllegiance (unsigned agent);
unsigned AvGetCharComboState (unsigned agent);
uint32_t AvGetCharStatusFlags (unsigned agent);
// The player of a player character's view, 0 for other agents.
unsigned AvGetCharPlayerId (unsigned agent);
// Bit 4 of the agent's class flags (a hireable henchman), false without a view.
bool     AvGetCharClassFlag4 (unsigned agent);
// Whether the agent has a live view.
bool     AvValidate (unsigned agent);
// Whether the views know the character; its level, 0 when unknown.
bool     AvIsCharKnown (unsigned agent);
unsigned AvGetCharLevel (unsigned agent);
// False without a view.
bool     AvGetCharProfessions (unsigned agent, unsigned * primary, unsigned * secondary);

// pref 0: shadow quality 0 to AV_SHADOW_PREF_MAX.
unsigned AvGetShadowPref (unsigned pref);
void     AvSetShadowPref (unsigned pref, unsigned value);
// Counted: agents draw while every hide has been matched by a show.
void     AvHideAgents ();
void     AvShowAgents ();
bool     AvAgentsShown ();
// The views of the map go (before the map does).
void     AvLevelUnload ();
void     AvDestroyAll ();

// The manual target, else the automatic one.
unsigned AvSelectGetCurrent ();
unsigned AvSelectGetManual ();
// The target the views chose themselves (0 = none).
unsigned AvSelectGetAuto ();
// 0 clears the manual target.
void     AvSelectSetManual (unsigned agent);
void     AvSetControlledAgent (unsigned agent);
// The views follow a map marker.
void     AvSetControlledMarker (unsigned marker);
// The agent whose view the camera follows: 0 when none, when it has no view
// or while the camera follows a marker.
unsigned AvGetCameraAgent ();
// The marker the camera follows in place of an agent, 0 when none.
unsigned AvGetControlledMarker ();
// The position of the agent's view; {0, 0, 0} without one.
void     AvGetPosition (MathVec3 * out, unsigned agent);
// Appends the agents whose views match the filter (allegiance and life bits).
void     AvEnumAgents (uint32_t filter, TArray<unsigned> * agents);
// The colour of the character's name (ARGB); flags 0.
void     AvGetCharNameColor (uint32_t * out, unsigned agent, unsigned flags);

// The current map's footprints: width x height 16-bit cells, row by row,
// each AV_FOOTPRINT_CELL world units square; a cell u other than 0 marks a
// footprint at ((u & 63) / 63, ((u >> 6) & 63) / 63) of the cell. Valid until
// the grid changes; null with 0 x 0 when there is none.
constexpr float  AV_FOOTPRINT_CELL = 1152;
const uint16_t * AvGetFootprintGrid (unsigned * width, unsigned * height);

// Item views of items lying in the world.
void AvCreateItemView (unsigned agent, unsigned itemId);
void AvItemViewDestroy (unsigned agent);
void AvItemViewRelease (unsigned agent);
void AvItemViewSetState (unsigned agent, unsigned state);
void AvItemViewSetOwner (unsigned agent, unsigned owner);
void AvViewApplyList (unsigned agent, unsigned list);

// The music state the game server chose for the map.
void AvMusicSetState (unsigned state);
