#pragma once
// A map's environments: the global one, the placed ones in file order and
// their tags.

#include "base/rtl/array.h"
#include "base/rtl/math.h"
#include "engine/map/env/envsettings.h"
#include "engine/map/mapparams.h"

#include <cstdint>

struct EnvTag {
    uint32_t value;
    int32_t  index;  // into envArray, -1 for the global environment
    uint32_t inactive;
};

struct EnvEntry {
    EnvSettings      settings = g_envDefaultSettings;
    int32_t          index    = -1;
    EnvTag *         tag      = nullptr;
    TArray<MathVec2> polygon{ 32 };  // when not empty, covered instead of the circle
};

struct Environment {
    EnvEntry           envGlobal;
    TArray<EnvEntry *> envArray{ 64 };
    TArray<EnvTag *>   tags{ 8 };
};

// An environment whose global settings are the defaults.
Environment * EnvDataCreate ();
// Releases every name and frees the environment; null is ignored.
void EnvDataDestroy (Environment * env);
// The first tag of that value, or null.
EnvTag * EnvFindTag (const Environment & env, uint32_t value);

// Reads an environment data block into env, which EnvDataCreate made; the
// texture names index deps. On failure env holds what was read so far and
// the caller destroys it.
bool EnvDataImport (Environment * env, unsigned bytes, const void * data, const MapDepList & deps);

// The weight of an entry at a point; false when the entry does not cover it.
bool EnvEntryWeight (const EnvEntry & entry, const MathVec2 & point, float * weight);
