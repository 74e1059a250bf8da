#pragma once
// The sight module's records: the imported tables, queried in place, and the
// build's entry for its own callers.

#include "engine/map/sight/sight.h"

#include "base/rtl/error.h"
#include "base/rtl/hash.h"

// A record of the tag 1 table, read and written field by field.
struct StPlacement {
    uint32_t model;       // byte offset of its model record in the model table
    float    rows[3][4];  // world to model
    int32_t  key;         // -1 for none
};
constexpr unsigned SIGHT_PLACEMENT_BYTES = 56;
STATIC_ASSERT(sizeof(StPlacement) == SIGHT_PLACEMENT_BYTES);

constexpr unsigned SIGHT_HEADER_BYTES = 8;
constexpr unsigned SIGHT_NODE_BYTES   = 16;   // then 4 bytes per placement index
constexpr unsigned SIGHT_SOLID_BYTES  = 8;    // then 16 bytes per plane
constexpr unsigned SIGHT_PLANE_BYTES  = 16;
constexpr unsigned SIGHT_TAG_NODES      = 0;
constexpr unsigned SIGHT_TAG_PLACEMENTS = 1;
constexpr unsigned SIGHT_TAG_MODELS     = 2;
// Deeper trees are neither built nor imported: the descent recurses.
constexpr unsigned SIGHT_MAX_DEPTH = 48;

struct SightKey : THashKeyVal<uint32_t> {
    uint32_t  placement = 0;
    THashLink link;
};

// The two rects are the map's, kept for its callers; queries do not read them.
struct SightData {
    MathRect                               rect;
    MathRect                               rect2;
    TArray<uint8_t>                        nodes;
    TArray<StPlacement>                    placements;
    TArray<uint8_t>                        models;
    TArray<SightKey>                       keyRecords;
    THash<SightKey, THashKeyVal<uint32_t>> keys{ &SightKey::link };  // links into keyRecords
};

struct Sight {
    SightData *      data;
    TArray<uint32_t> stamps;
    TArray<uint32_t> states;
    uint32_t         counter;
};

// What the build places: one model file at a placement.
struct SightSource {
    const wchar_t * modelName;
    MathVec3        position;
    MathVec3        forward;
    MathVec3        up;
    float           scale;
    int32_t         key;
};

// The three tables of a build from its sources, in the order they are
// given, over the map rect.
void SightBuild (const MathRect & rect, const SightSource sources[], unsigned count, TArray<uint8_t> * nodes,
                 TArray<uint8_t> * placements, TArray<uint8_t> * models);

// The vertices of the solid {planes n . p + d <= 0}: the meeting points of
// every three planes that lie inside all of them (within 0.01).
void SightSolidVertices (const float (*planes)[4], unsigned count, TArray<MathVec3> * vertices);
// The x and y extent of the vertices carried to the world by rows.
MathRect SightBounds (const float rows[3][4], const MathVec3 vertices[], unsigned count);
// rows' 3 x 3 part inverted with the translation carried along; rows as
// they are when its determinant is too small.
void SightInvertRows (const float rows[3][4], float out[3][4]);
