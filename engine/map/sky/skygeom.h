#pragma once
// What the sky and the cloud layers compute without a device: the choice of
// the environments shown, the dome and disc geometry, the cloud mask and
// the per-frame values. The models are built from these.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/math.h"
#include "engine/map/env/envdata.h"

// At most two environments are shown at once by the sky or the clouds.
constexpr unsigned SKY_MAX_LAYERS = 2;
// The cloud layers' alpha masks, one per cloud height.
constexpr unsigned CLOUD_MAX_ALPHA = 5;
// The signature that makes the next update rebuild.
constexpr int32_t  SKY_SIGNATURE_REBUILD = -2;

constexpr unsigned SKY_DOME_RINGS    = 11;
constexpr unsigned SKY_RING_VERTICES = 24;
constexpr unsigned CLOUD_DISC_RINGS  = 7;
constexpr float    CLOUD_DISC_RADIUS = 28072.0f;

// Position, diffuse colour and one uv pair: the dome's and the disc's vertex.
struct SkyVertex {
    float    x, y, z;
    uint32_t color;
    float    u, v;
};

struct SkyGeometry {
    TArray<SkyVertex> vertices{ 64 };
    TArray<uint16_t>  indexes{ 64 };
};

// Sorts the list by weight, greatest first (equal weights keep their
// order); beyond two, keeps the first two with their weights scaled to sum
// to 1. Returns the list's signature.
int32_t SkySelectionSettle (TArray<EnvSelection> * list);

// The dome of radius R: 11 rings of 24 vertices, quads between the rings.
void SkyBuildDome (float radius, SkyGeometry * out);
// The cloud disc: 7 rings of 24 vertices, a fan around the centre and
// strips between the rings, alpha falling towards the rim.
void CloudBuildDisc (SkyGeometry * out);

// The mask alpha at terrain altitude a under a layer at height H with fade
// depth f: 1 up to H - 2fH, then falling linearly to 0 over 2fH.
float CloudMaskAlpha (float altitude, float height, float fadeDepth);

// Finds or claims the alpha slot of a cloud height: its index, or -1 when
// the height already has one (exists is set) or all five are in use (logged).
int CloudAlphaSlot (float heights[CLOUD_MAX_ALPHA], const bool used[CLOUD_MAX_ALPHA], float height, bool * exists);

// The alpha byte of a cloud layer seen from eye altitude; 0 ends the
// drawing of the layers for the frame.
unsigned CloudLayerAlpha (float eyeAltitude, float height, float opacity, float weight);

// "skyHazeScale": (1 / density², -base, 0, 0), 1e8 for a density of 0.
void SkyHazeScale (float density, float base, float out[4]);
