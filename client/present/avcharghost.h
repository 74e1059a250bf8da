#pragma once
// Effect ghosts that character views spawn: a ghost whose model file is not
// loaded yet waits in the pending list and is spawned on the frame its file
// arrives. Private to client/present.

#include <cmath>
#include <cstdint>

#include "base/rtl/math.h"

// Spawn flags of a pending ghost.
enum : uint32_t {
    AV_SPAWN_LINK     = 0x1,  // linked to the character's model at the file's attach key
    AV_SPAWN_SCALE    = 0x2,  // scaled by the view's radius / 14
    AV_SPAWN_FOLLOW   = 0x4,  // the ghost follows the agent
    AV_SPAWN_AT_POINT = 0x8,  // at position instead of at the agent
};

struct AvPendingGhost {
    unsigned agent       = 0;  // whose view spawns it
    float    duration    = 0;  // 0: as long as its sequence; +infinity: until ended
    uint32_t fileId      = 0;
    uint32_t flags       = 0;  // AV_SPAWN_*
    uint32_t group       = 0;  // the sequence group it plays; 0 the model's first
    uint32_t ghostFlags  = 0;
    uint32_t createFlags = 0;
    MathVec3 position    = {};
    unsigned target      = 0;  // the agent it beams to or faces, 0 none
    unsigned tint        = 0;  // the team colour that tints it, 0 none
};

// Spawned now when the file is loaded, else when it arrives.
void     QueuePendingGhost (const AvPendingGhost & ghost);
// Every frame: the ghosts whose files have arrived.
void     AvCharPollPendingGhosts ();
// A view's destruction: the records it spawns or aims at go.
void     AvCharDropPendingGhosts (unsigned agent);
void     AvCharDestroyPendingGhosts ();
unsigned AvCharPendingGhostCount ();
// The index-th waiting record, null past the last.
const AvPendingGhost * AvCharPendingGhostGet (unsigned index);

// The ghost file an action shows on its view (actions 7, 8, 19 and 23),
// 0 none; level: the action's second value.
uint32_t AvActionGhostFile (uint32_t code, uint32_t level);
// An effect's model file, 0 for none.
uint32_t AvEffectModelFile (uint32_t effect);
