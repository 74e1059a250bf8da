#pragma once
// Models: the model cache and its switches.

#include <cstdint>

#include "base/rtl/math.h"

// Keeps unused model data cached after its last instance goes.
void ModelSetKeepUnused (bool keep);
// Counters: while above 0 instances draw in full / at level of detail 1.
// enable adds 1, else 1 is taken off; the first returns what it added.
int  ModelDisableImpostors (bool enable);
int  ModelImpostorsDisabled ();
void ModelForceFullLod (bool enable);
// Flips a process-wide switch kept for debugging sessions.
void ModelToggleDebug ();
// Destroys the cached unused model data and releases the texture tables.
void ModelShutdown ();

// The model clock, shared by every instance's animation.
void     ModelAdvanceTime (float seconds);
// 0 simple, 1 full shaders; a change destroys the unused material sets.
void     ModelSetShaderQuality (unsigned quality);
unsigned ModelGetShaderQuality ();
// The impostor sheets, made when the user interface starts (on devices that
// render to textures) and released when it ends.
void     ModelImpostorsCreate ();
void     ModelImpostorsRelease ();
// Empties both material-effects tables, then fills the first from the
// archive file (unless 0) and the second, for disk models, from path (may be
// null).
void     ModelEffectsLoad (uint32_t fileId, const wchar_t path[]);
// Counter: while above 0 models draw with simple materials.
void     ModelForceSimpleMaterials (bool enable);
// The viewer that levels of detail and billboards are chosen for.
void     ModelViewSet (const MathVec3 & eye, const MathVec3 & direction);
void     ModelSetWind (const MathVec3 & wind);
