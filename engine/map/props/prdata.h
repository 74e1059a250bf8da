#pragma once
// The props' data block, shared by its import, its bloat and the collision
// build. Both forms start with a 5-byte header {u32 signature, u8 version};
// the stripped form frames its chunks with the tag alone, the full form with
// the tag and a u32 body length.

#include "engine/map/props/props.h"

constexpr unsigned PROPS_HEADER_BYTES       = 5;
constexpr unsigned PROP_RECORD_BYTES        = 48;
constexpr unsigned PROP_STRIPPED_BYTES      = 20;
constexpr unsigned PROP_VERTEX_BYTES        = 8;
constexpr unsigned PROP_STRIPPED_VERTEX     = 4;
constexpr unsigned PROP_KEY_ENTRY_BYTES     = 4;
constexpr unsigned PROP_TEXTURE_ENTRY_BYTES = 4;

enum : unsigned {
    PROPS_TAG_PROPS      = 0,
    PROPS_TAG_COLLISION  = 1,
    PROPS_TAG_PATH       = 2,
    PROPS_TAG_PORTALS    = 3,
    PROPS_TAG_KEYS       = 4,
    PROPS_TAG_TEXTURES   = 6,
};

// Offsets inside a full record.
constexpr unsigned PROP_RECORD_RANGE = 42;
constexpr unsigned PROP_RECORD_FLAGS = 46;
constexpr unsigned PROP_RECORD_VERTS = 47;

// The names of a dependency list (double-zero terminated, may be null),
// indexed by their order.
void PropNamesIndex (const wchar_t dependencies[], TArray<const wchar_t *> * names);
// 1 for a header of a version the block readers take.
bool PropsReadHeader (const uint8_t ** cursor, const uint8_t * end);

// What the collision build gives the full block.
struct PropCollisionTables {
    TArray<PropCollisionPoint> points{ 65536 };  // the ground points, then the layered ones
    TArray<uint16_t>           pathLayers{ 65536 };
    TArray<PropPortalPoint>    portals{ 32 };
};

// Builds the tables from the full records written at recordOffsets of out,
// writing each record's range; false when a record's name or a point does
// not hold, or a model file is missing from the archive (logged).
bool PropCollisionBuild (TArray<uint8_t> * out, const TArray<unsigned> & recordOffsets,
                         const TArray<const wchar_t *> & names, MapProgress * progress, PropCollisionTables * tables);
