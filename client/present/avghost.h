#pragma once
// Ghosts: short-lived effect models placed in the world or following an
// agent's action point, beams between two agents, and the flags over agents.
// A ghost plays one sequence and dies in two steps: its emitters stop at the
// start of its destruction, and it goes once their particles have died out.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/math.h"
#include "engine/gr/grmodel.h"
#include "engine/model/modelinst.h"

enum : uint32_t {
    GHOST_FLAG_CENTER_ON_BODY = 0x1,   // at the middle of the agent's body
    GHOST_FLAG_NO_PRELOAD     = 0x2,   // created without waiting for its file
    GHOST_FLAG_ALT_CREATE     = 0x4,
    GHOST_FLAG_WATER_EFFECT   = 0x8,   // the agent's water effect
    GHOST_FLAG_DYING          = 0x10,  // emitters stopped; given to ModelDraw
    GHOST_FLAG_BEAM           = 0x20,
    GHOST_FLAG_DIRTY          = 0x40,
    GHOST_FLAG_FOLLOW_AGENT   = 0x80,
    GHOST_FLAG_FACE_TARGET    = 0x100,
};

struct AvGhost;
using FAvGhostDestroy = void (*)(AvGhost * ghost);

// Null when the model file is not loaded yet (unless GHOST_FLAG_NO_PRELOAD):
// the caller tries again. Duration 0: as long as its sequence; +infinity:
// until ended or destroyed.
AvGhost * AvGhostCreate (uint32_t fileId, uint32_t group, float duration, const MathVec3 & position,
                         uint32_t flags);
AvGhost * AvGhostCreateFromModel (HModel model, uint32_t group, float duration, const MathVec3 & position,
                                  uint32_t flags);
AvGhost * AvGhostCreateOnAgent (HModel model, uint32_t group, float duration, unsigned agent, uint32_t flags);
void      AvGhostFollow (AvGhost * ghost, unsigned agent);
void      AvGhostBeamTo (AvGhost * ghost, unsigned agent);
void      AvGhostFaceAgent (AvGhost * ghost, unsigned agent);
void      AvGhostSetFacing (AvGhost * ghost, const MathVec2 & direction);
void      AvGhostSetScale (AvGhost * ghost, float scale);
// Team colour 1..7 tints the model's texture 0 (its blit copy).
void      AvGhostSetTint (AvGhost * ghost, unsigned teamColor);
void      AvGhostPlaySequence (AvGhost * ghost, uint32_t sequence);
void      AvGhostSetDestroyCallback (AvGhost * ghost, FAvGhostDestroy callback);
// Its destruction starts after the seconds.
void      AvGhostEnd (AvGhost * ghost, float seconds);
void      AvGhostDestroy (AvGhost * ghost);
AvGhost * AvGhostFindWaterEffect (unsigned agent);
HModel    AvGhostModel (const AvGhost * ghost);
uint32_t  AvGhostFlags (const AvGhost * ghost);
MathVec3  AvGhostPosition (const AvGhost * ghost);
// Live ghosts (the dying among them).
unsigned  AvGhostCount ();
// Per collection; true when models were added.
bool      AvGhostCollect (float seconds, TArray<HGrModel> * models);
void      AvGhostShutdown ();
// Tests wrap the emitters' stop to script how long particles live; null
// restores ModelStopEmitters.
using FAvEmitterStop = float (*)(HModel model, bool stop);
void      AvGhostSetEmitterStop (FAvEmitterStop stop);
// The emitters' stop through that wrapper, for every model the views fade
// out by their particles (ghosts and link objects).
float     AvStopEmitters (HModel model, bool stop);

// Flags over agents (AvFlagSet, AvFlagClear): a ghost per slot.
constexpr unsigned AV_FLAGS = 8;
AvGhost * AvFlagGet (unsigned flag);
void      AvFlagDestroyAll ();
