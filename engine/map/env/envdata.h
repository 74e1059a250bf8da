#pragma once
// A map's environments: the global one, the placed ones in file order and
// their tags.

#include "base/rtl/array.h"
#include "base/rtl/math.h"
#include "engine/map/env/envlight.h"
#include "engine/map/env/envsettings.h"
#include "engine/services/partition.h"

#include <cstdint>

struct EnvFireworks;
struct CloudLayers;
struct Sky;
struct Water;

struct EnvTag {
    uint32_t value;
    int32_t  index;  // into envArray, -1 for the global environment
    uint32_t inactive;
};

struct EnvEntry {
    EnvSettings      settings = g_envDefaultSettings;
    int32_t          index    = -1;
    PartitionEntry   partitionEntry;
    EnvTag *         tag      = nullptr;
    TArray<MathVec2> polygon{ 32 };  // when not empty, covered instead of the circle
};

// One layer choice of the cloud layers or the sky: an envArray index (-1 the
// global environment) and its share.
struct EnvSelection {
    int32_t index;
    float   weight;
};

struct EnvSelectionList {
    TArray<EnvSelection> items{ 8 };
    bool                 changed = false;
};

// What the water surface is given each frame.
struct EnvWaterInput {
    float    altitude;
    float    discRadius;
    float    floats[ENV_WATER_FLOATS];
    MathVec2 wind;
    uint32_t color1;
    uint32_t color2;
};

struct Environment {
    EnvFireworks *     fireworks = nullptr;  // the running show
    EnvLight           light;
    EnvSettings        current       = g_envDefaultSettings;
    float              lastFogScale  = 1.0f;
    MathVec3           windDirection = { 1.0f, 0.0f, 0.0f };
    EnvEntry           envGlobal;
    TArray<EnvEntry *> envArray{ 64 };
    EnvSettings        savedGlobal = g_envDefaultSettings;  // what a show overrides
    Partition          partition;
    TArray<EnvTag *>   tags{ 8 };
    EnvSelectionList   cloudSelection;
    EnvSelectionList   skySelection;
    EnvWaterInput      waterInput{};
    CloudLayers *      clouds = nullptr;
    Sky *              sky    = nullptr;
    Water *            water  = nullptr;  // the map's, when it has one
    int32_t            waterReflective = 0;
};

// An environment whose global settings are the defaults.
Environment * EnvDataCreate ();
// Releases every name and frees the environment; null is ignored.
void EnvDataDestroy (Environment * env);
// The first tag of that value, or null.
EnvTag * EnvFindTag (const Environment & env, uint32_t value);

// Reads an environment data block into env, which EnvDataCreate made; the
// texture names index deps, names one after another ended by an empty one
// (null: none). On failure env holds what was read so far and the caller
// destroys it.
bool EnvDataImport (Environment * env, unsigned bytes, const void * data, const wchar_t deps[]);

// The weight of an entry at a point; false when the entry does not cover it.
bool EnvEntryWeight (const EnvEntry & entry, const MathVec2 & point, float * weight);
