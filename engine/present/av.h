#pragma once
// Agent presentation: the views of characters, the mannequins of characters
// without an agent, and the manual target. Stand-in until the presentation
// module is built: calls are recorded in the stand-in call log; the manual
// target is kept.

#include <cstdint>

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

unsigned AvSelectGetManual ();
// 0 clears the manual target.
void     AvSelectSetManual (unsigned agent);
void     AvSetControlledAgent (unsigned agent);

// Item views of items lying in the world.
void AvCreateItemView (unsigned agent, unsigned itemId);
void AvItemViewDestroy (unsigned agent);
void AvItemViewRelease (unsigned agent);
void AvItemViewSetState (unsigned agent, unsigned state);
void AvItemViewSetOwner (unsigned agent, unsigned owner);
void AvViewApplyList (unsigned agent, unsigned list);

// The music state the game server chose for the map.
void AvMusicSetState (unsigned state);
