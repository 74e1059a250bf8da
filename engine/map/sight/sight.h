#pragma once
// Line of sight: whether a segment, or a sphere swept along it, is blocked by
// the convex collision solids of a map's placed models, and where. The
// downloaded map carries only the block's header; a map bloat builds the
// rest from the props' and zones' placements and their models' solids: a
// kd-tree over the map rect (x and y splits at the middles of the node
// rects), the placements' world-to-model rows and the models' planes.
//
// A loaded block is a local file, but it can be damaged: the import checks
// every offset and index inside it, so queries read the tables in place.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/math.h"

struct Sight;
struct Props;
struct Zones;

constexpr uint32_t SIGHT_SIGNATURE = 0x53474854;  // "THGS"
constexpr uint32_t SIGHT_VERSION   = 2;

// Solid flags; a query asks for kind 0x4 or 0x8 (0 means 0x8).
enum : uint32_t {
    SIGHT_SOLID_STATE1 = 0x1,  // blocks only while its placement's key state is 1
    SIGHT_SOLID_STATE2 = 0x2,  // blocks only while its placement's key state is 2
    SIGHT_BLOCK_A      = 0x4,
    SIGHT_BLOCK_B      = 0x8,
};

// A map without a "Sight" chunk: no data, every query answers 0.
Sight * SightCreate (const MathRect & rect, const MathRect & rect2);
// Null when the full block does not read or an offset or index inside it
// lies outside its table.
Sight * SightImport (const MathRect & rect, const MathRect & rect2, unsigned bytes, const void * data);
void    SightDestroy (Sight * sight);

// Appends the full block of the stripped one to out, built from the props'
// placements (without PROP_FLAG_NO_SIGHT) and the zones' (levels 1 and up;
// zones may be null) over the map rect; 0 when the stripped block does not
// read.
int SightBloat (Props * props, Zones * zones, const MathRect & rect, unsigned stripBytes, const void * stripData,
                TArray<uint8_t> * out);

// 1 when the segment (radius 0) or the swept sphere is blocked, with the
// first blocked fraction in [0, 1); else 0 and 1.0. Without tree data 0, and
// *fraction is left alone.
int  SightQuery (Sight * sight, const MathVec3 & start, const MathVec3 & end, unsigned flags, float * fraction,
                 float radius);
// The first placement with the key gets the state (0, 1 or 2).
void SightSetKeyState (Sight * sight, int32_t key, uint32_t state);
