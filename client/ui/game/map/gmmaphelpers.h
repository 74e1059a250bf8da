#pragma once
// What the world map's windows share: which outposts are travel ports, how a
// mission shows as a location, which faction holds it, where it lies on the
// world map, and two builders of world-map geometry. Nothing here keeps
// state: every call reads the rule tables and the client modules as they are.
//
// World maps are measured in map pixels (96 world units each); a scene draws
// them in the x, y plane with scene y = -(map-pixel y).

#include <cstdint>
#include <limits>

#include "base/rtl/array.h"
#include "base/rtl/math.h"
#include "engine/gr/grmodel.h"

constexpr float    GM_MAP_WORLD_UNITS_PER_PIXEL = 96.0f;
constexpr uint32_t GM_MAP_WORLD_FRONTIER        = 2;  // the one world whose locations have factions
constexpr uint32_t GM_MAP_EXTRA_PORT            = 857;
constexpr float    GM_MAP_NO_POINT              = std::numeric_limits<float>::infinity();  // x and y of no point
constexpr unsigned GM_MAP_MODEL_LAYER           = 6;  // the render layer of the windows' map models
constexpr uint32_t GM_MAP_TILE_LAYER_FLAGS      = 410;

// A vertex of position and one texture set; quads index their corners
// top-left, top-right, bottom-left, bottom-right with GM_MAP_QUAD_INDICES.
struct GmMapPositionUv {
    float x, y, z;
    float u, v;
};
constexpr uint32_t GM_MAP_FVF_POSITION_UV = 257;
inline constexpr uint16_t GM_MAP_QUAD_INDICES[6] = { 0, 1, 2, 2, 1, 3 };

// Factions; GM_MAP_FACTION_NONE also marks a contested location in the
// rule tables.
enum : uint32_t {
    GM_MAP_FACTION_0    = 0,
    GM_MAP_FACTION_1    = 1,
    GM_MAP_FACTION_NONE = 4,
};

// Mission flags of the rule tables that the world map reads.
enum : uint32_t {
    GM_MAP_MISSION_HIDDEN    = 0x20,
    GM_MAP_MISSION_PORTED    = 0x10000,    // reached through a port, no unlock of its own
    GM_MAP_MISSION_NO_TRAIL  = 0x40000,
    GM_MAP_MISSION_SUCCESSOR = 0x8000000,  // stands for its successor
};

// The mission type of guild halls.
constexpr uint32_t GM_MAP_MISSION_TYPE_HALL = 4;

// GmMapGetLocationFlags bits.
using GmMapLocationFlags = uint64_t;
constexpr GmMapLocationFlags GM_MAP_LOCATION_TRAVEL = 0x1;
constexpr GmMapLocationFlags GM_MAP_LOCATION_ICON   = 0x2;
constexpr GmMapLocationFlags GM_MAP_LOCATION_LABEL  = 0x4;
constexpr GmMapLocationFlags GM_MAP_LOCATION_LOCKED = 0x100000000ull;

// Unsigned map pixels; valid when x0 < x1 and y0 < y1.
struct MapPixelRect {
    uint32_t x0;
    uint32_t y0;
    uint32_t x1;
    uint32_t y1;
};

inline bool MapPixelRectIsValid (const MapPixelRect & rect) {
    return rect.x0 < rect.x1 && rect.y0 < rect.y1;
}

// The travel ports from sourceWorld (< WORLDS), replacing the list's
// contents: the unlocked ports of chapters 5 to 1, then chapter 0's, then
// the extra port.
void GmMapGetPortList (unsigned sourceWorld, TArray<uint32_t> * portList);
GmMapLocationFlags GmMapGetLocationFlags (uint32_t missionId);
// The successor of a mission that stands for it, else the mission itself.
uint32_t GmMapSuccessorMission (uint32_t missionId);
uint32_t GmMapGetMissionFaction (uint32_t missionId);
// The team colour id of a faction.
uint32_t GmMapFactionToTeamColor (uint32_t faction);
// The outpost rect on an outpost map, else the game rect; the other one
// when the preferred one is all zero.
void     GmMapGetMissionRect (MapPixelRect * rect, uint32_t missionId);
// MISSIONS when there is no active challenge.
uint32_t GmMapGetChallengeMission ();
// A point of the current map (world units) in map pixels; the mission
// rect's corner when that rect is not valid.
void     GmMapWorldToMap (MathVec2 * out, const MapPixelRect & missionRect, const MathVec2 & world);
// Where the mission's marker stands; {+inf, +inf} when it has none here.
void     GmMapGetMissionLocation (MathVec2 * out, const MapPixelRect & missionRect, uint32_t missionId);
bool     GmMapShowsTrail (unsigned mapKind, uint32_t missionFlags);

// An archive texture by file id (a missing file gives the graphics core's
// stand-in texture).
HGrTexture GmMapLoadTexture (uint32_t fileId, uint32_t textureFlags);
// A material of one texture layer; the texture stays the caller's.
HGrMaterial GmMapCreateMaterial (HGrTexture texture, unsigned texOp, uint32_t layerFlags, unsigned sortGroup = 0,
                                 uint32_t materialFlags = 0);
// Loads the identity into the world stack and stores it in the model.
void GmMapSetIdentityWorld (HGrModel model);

// The edge fade hides everything outside outer and fades the map out over
// a band of bandWidth inside it; cover is the scene rect it must cover.
HGrModel GmMapCreateEdgeFade (const MathRect & outer, float bandWidth, const MathRect & cover);
void     GmMapUpdateEdgeFade (HGrModel model, const MathRect & outer, float bandWidth, const MathRect & cover);
// One quad per tile over rect, row by row, tile (c, r) with
// materials[r * grid.x + c]; the materials stay the caller's. With overlap
// neighbouring tiles share their edge texels.
HGrModel GmMapCreateTiledModel (const MathRect & rect, Coord2u grid, Coord2u tileTexels, bool overlap,
                                const HGrMaterial materials[]);
