#pragma once
// Map overlays: textured decals laid on the ground, a circle or a rotated
// rectangle whose geometry is cut from the terrain triangles (or a prop's
// walkable layer) under it, drawn with texture layers that can spin and
// pulse in size and alpha. Overlays belong to the current map, which draws
// them; the map must have none left when it ends. The handle holds the
// overlay: closing it (HandleClose) destroys it.
//
// These are the game's own calls: a bad index, param or layer setting is a
// fatal assertion.

#include <cstdint>

#include "base/rtl/handle.h"
#include "base/rtl/math.h"
#include "engine/gr/grmodel.h"
#include "engine/gr/grtex.h"
#include "engine/path/path.h"

HANDLE_DECLARE(HMapOverlay);

constexpr unsigned MAP_OVERLAY_PARAMS = 7;

// Layer flags.
enum : uint32_t {
    MAP_OVERLAY_LAYER_PULSE_ALPHA = 0x01,
    MAP_OVERLAY_LAYER_BLEND       = 0x02,  // material layer flags 0x99A instead of 0x980
    MAP_OVERLAY_LAYER_PULSE_SCALE = 0x04,
    MAP_OVERLAY_LAYER_TEXOP_ALT   = 0x08,  // texture operation 15 instead of 7
    MAP_OVERLAY_LAYER_SPIN        = 0x10,
};

// Layer params: alpha pulse depth (0 to 1), phase (s) and frequency (Hz);
// scale pulse depth (0 to 1), phase (s) and frequency (Hz); spin (radians a
// second). Every alpha-pulsing layer of an overlay has the same alpha params.
enum : uint32_t {
    MAP_OVERLAY_ALPHA_DEPTH = 0,
    MAP_OVERLAY_ALPHA_PHASE = 1,
    MAP_OVERLAY_ALPHA_FREQ  = 2,
    MAP_OVERLAY_SCALE_DEPTH = 3,
    MAP_OVERLAY_SCALE_PHASE = 4,
    MAP_OVERLAY_SCALE_FREQ  = 5,
    MAP_OVERLAY_SPIN_SPEED  = 6,
};

struct MapOverlayParam {
    uint32_t layerIndex;
    uint32_t param;
    float    value;
};

// layerFlags may be null (all 0). A rect must not be empty; it is widened to
// at least one unit each way. A circle's radius is raised to at least 1.
HMapOverlay MapOverlayCreateRect (const MathRect & rect, unsigned layerCount, const HGrTexture textures[],
                                  const uint32_t layerFlags[]);
HMapOverlay MapOverlayCreateCircle (float radius, unsigned layerCount, const HGrTexture textures[],
                                    const uint32_t layerFlags[]);
// A new reference: the caller closes it.
HGrTexture  MapOverlayGetLayerTexture (HMapOverlay overlay, unsigned layerIndex);
void        MapOverlaySetLayerTexture (HMapOverlay overlay, unsigned layerIndex, HGrTexture texture);
void        MapOverlaySetLayerParams (HMapOverlay overlay, unsigned count, const MapOverlayParam params[]);
// The plane decides the ground: 0 the terrain, else a prop's walkable layer.
void        MapOverlaySetPosition (HMapOverlay overlay, const MapPoint & position, float sine, float cosine);
// Makes it a rectangle / a circle of exactly that radius.
void        MapOverlaySetRect (HMapOverlay overlay, const MathRect & rect);
void        MapOverlaySetRadius (HMapOverlay overlay, float radius);
// At most 1: the texture grows by 1 / scale.
void        MapOverlaySetScale (HMapOverlay overlay, float scale);
void        MapOverlaySetColor (HMapOverlay overlay, Argb color);
void        MapOverlaySetAlpha (HMapOverlay overlay, uint8_t alpha);
void        MapOverlayHide (HMapOverlay overlay);
void        MapOverlayShow (HMapOverlay overlay);
