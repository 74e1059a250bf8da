#pragma once
// Lights: the device-independent description of what lights a model. Lights
// live in light zones; a model names up to two zones, and the renderer asks,
// model by model, which lights reach its bound. Each chosen light gets one of
// the back end's 32 light slots, and is loaded into it only when the slot
// does not already hold it. Creation needs the interactive context; all of
// it runs on the thread that draws.

#include <cmath>
#include <cstdint>

#include "base/rtl/handle.h"
#include "engine/gr/grmatrix.h"

HANDLE_DECLARE(HGrLight);
HANDLE_DECLARE(HGrLightZone);

constexpr uint32_t GR_LIGHT_KEY      = HandleKey("grlt");
constexpr uint32_t GR_LIGHT_ZONE_KEY = HandleKey("grlz");

enum : unsigned {
    GR_LIGHT_DIRECTIONAL = 0,
    GR_LIGHT_OMNI        = 1,
    GR_LIGHTTYPES        = 2,
};

constexpr unsigned GR_LIGHT_SLOTS = 32;

// A model in an exclusive zone does not also receive the default zone's lights.
constexpr uint32_t GR_LIGHT_ZONE_EXCLUSIVE = 0x1;

// A light whose near distance is this reaches everything.
constexpr float UNATTENUATING_NEAR_DIST = INFINITY;

class CGrLightZone;

// Colours are the three bytes given, each times intensity / 255. A light is
// made enabled, with a black second colour, a zero vector and infinite
// distances. GrLightCreate uses the default zone, made on first use.
HGrLight GrLightCreate (unsigned type, const uint8_t color[3], float intensity);
HGrLight GrLightCreateInZone (HGrLightZone zone, unsigned type, const uint8_t color[3], float intensity);
void     GrLightEnable (HGrLight light);
void     GrLightDisable (HGrLight light);
void     GrLightSetColor (HGrLight light, const uint8_t color[3], float intensity);
void     GrLightSetSecondColor (HGrLight light, const uint8_t color[3], float intensity);
// Omni lights only.
void     GrLightSetRange (HGrLight light, float nearDist, float farDist);
// Directional lights only; stored normalized. transform: rotate by the
// current world matrix first.
void     GrLightSetDirection (HGrLight light, const MathVec3 & direction, bool transform);
// Omni lights only. transform: through the current world matrix first.
void     GrLightSetPosition (HGrLight light, const MathVec3 & position, bool transform);

HGrLightZone   GrLightZoneCreate (uint32_t flags);
void           GrLightZoneSelect (HGrLightZone zone);
// Null while no light has made the default zone.
CGrLightZone * GrLightZoneSelectDefault ();
// Builds the zone's partition (null: the default zone's) over the world rect
// with cells of cellSize tiles (a power of two from 2 to 32). The zone's
// attenuated omni lights then live in it, so that a model looks only at the
// lights of the cells its bound overlaps.
void           GrLightZoneSetPartition (HGrLightZone zone, const MathRect & worldRect, unsigned cellSize);

// ---------------------------------------------------------------------------
// For the rest of the graphics core
// ---------------------------------------------------------------------------

// What a light's slot was last loaded with, for the renderer and tests.
struct GrLightState {
    unsigned type;
    float    color[3];
    float    color2[3];
    MathVec3 vector;
    float    nearDist;
    float    farDist;
    bool     enabled;
    unsigned slot;
};
void GrLightGetState (HGrLight light, GrLightState * state);

CGrLightZone * GrLightZoneGetCurrent ();
void           GrLightZoneAddRef (CGrLightZone * zone);
void           GrLightZoneRelease (CGrLightZone * zone);
CGrLightZone * GrLightZoneFromHandle (HGrLightZone zone);
// A new zone (one reference, the caller's) with a copy of every light.
CGrLightZone * GrLightZoneClone (const CGrLightZone * zone);
// The lights of the zone's list; those of its partition are not counted.
unsigned       GrLightZoneGetLightCount (const CGrLightZone * zone);

// Gives the lights that reach the bound their slots, queueing DDI_CMD_SET_LIGHT
// on the device for each slot that does not hold its light yet. *mask gets
// the model's slot bits, *batchMask gathers them over the batch. False when
// the slots ran out: the masks then hold what was found so far.
bool     GrLightCollect (unsigned deviceId, CGrLightZone * zone, CGrLightZone * extraZone, const GrBound & bound,
                         uint32_t * mask, uint32_t * batchMask);
// The back end's light state is not trusted across a send.
void     GrLightResetSlots ();
void     GrLightEndFrame ();
uint32_t GrLightGetAmbient ();
