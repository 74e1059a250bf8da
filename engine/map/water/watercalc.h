#pragma once
// What the water surface computes without a device: the technique it asks
// for and the one it gets, the reflection target's size, the generated
// textures' texels, the disc and the waves.

#include <cstdint>

#include "base/rtl/array.h"
#include "engine/map/env/envdata.h"

constexpr unsigned WATER_TECHNIQUES     = 5;
constexpr unsigned WATER_TECHNIQUE_NONE = 5;
constexpr unsigned WATER_PATTERN_FRAMES = 32;
constexpr unsigned WATER_DISC_RINGS     = 16;
constexpr unsigned WATER_DISC_VERTICES  = 1 + WATER_DISC_RINGS * 24;
constexpr uint32_t WATER_QUALITY_MEMORY = 0x4000000;

// Indexes of EnvWaterInput::floats.
enum : unsigned {
    WATER_WAVE_AMPLITUDE, WATER_PATTERN_SCALE, WATER_PERTURB_SCALE, WATER_PERTURB_SPEED, WATER_BASE_SCALE,
    WATER_BASE_SPEED, WATER_FRESNEL, WATER_SPECULAR, WATER_SPECULAR_SIZE,
};

// Capability bits of metric 19 that the techniques need.
constexpr uint32_t WATER_CAPS_TECHNIQUES = 0x80000;
constexpr uint32_t WATER_CAPS_SHADERS    = 0x8000 | 0x800000;

// The technique the input asks for: 1, 2 with perturbation, 3 or 4 with
// fresnel (4 when there is a specular strength).
unsigned WaterDesiredTechnique (const EnvWaterInput & input);

// Clears the techniques the capability word cannot draw, for good.
void WaterApplyCaps (uint32_t caps, int32_t allowed[WATER_TECHNIQUES]);

// Tries techniques from the desired one down to 1 while allowed; try builds
// its material and says whether the device takes it. A rejected technique is
// cleared for good. Technique 0 when none is taken.
template <class TryFn>
unsigned WaterChooseTechnique (unsigned desired, int32_t allowed[WATER_TECHNIQUES], TryFn && tryTechnique) {
    for (unsigned t = desired < 4 ? desired : 4; t >= 1; --t) {
        if (!allowed[t])
            continue;
        if (tryTechnique(t))
            return t;
        allowed[t] = 0;
    }
    return 0;
}

// Whether a technique uses the reflection target; the absorption texture;
// the 32 pattern frames; the perturbation and fresnel textures; the
// specular texture; the shader constants.
bool WaterUsesReflection (unsigned technique);
bool WaterUsesAbsorption (unsigned technique);
bool WaterUsesPattern (unsigned technique);
bool WaterUsesPerturbation (unsigned technique);
bool WaterUsesSpecular (unsigned technique);

// The reflection target for a back buffer of width x height: quality 1
// falls back to 0 with less than 64 MiB of video memory; a side below 2
// pixels gives 0 x 0.
void WaterTargetSize (uint32_t width, uint32_t height, int32_t * quality, uint32_t videoMemory, uint32_t * targetWidth,
                      uint32_t * targetHeight);

// Texel i of a fresnel level of width w: floor(255 / (1 + i / w)^8).
uint8_t WaterFresnelTexel (unsigned i, unsigned width);

// The disc: the centre, then 16 rings of 24 vertices crowding towards it;
// position and the normal (0, 0, -1).
struct WaterVertex {
    float x, y, z, nx, ny, nz;
};
void WaterBuildDisc (float radius, TArray<WaterVertex> * vertices, TArray<uint16_t> * indexes);

// The three wave phases (radians, kept below 2 pi) advanced by seconds;
// returns the wave, within [-1.5, 1.5].
float WaterAdvanceWave (float phases[3], float seconds);
// The surface's z: the wave lifts it by twice the amplitude.
inline float WaterSurfaceHeight (float wave, float amplitude, float altitude) {
    return 2 * wave * amplitude - altitude;
}

// Visible: either colour has alpha. Reflective: the technique reflects,
// colour 1 has alpha and colour 2 is not opaque.
bool WaterIsVisible (uint32_t color1, uint32_t color2);
bool WaterIsReflective (unsigned technique, uint32_t color1, uint32_t color2);

// The Water block and its dependency list (names one after another, ended
// by an empty one): the reflection quality (1 without data; the block's
// byte, as 0 or 1, for version 1 of at least 5 bytes; else 0) and the 32
// pattern frame names. A list of fewer than 32 names, or with an empty one,
// gives no names (the frames are solid grey), logged once.
void WaterLoadData (unsigned bytes, const void * data, const wchar_t deps[], int32_t * quality,
                    TArray<wchar_t> * patternNames);
