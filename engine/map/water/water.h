#pragma once
// The water surface: one large disc at the map's water altitude, with gentle
// waves, textures scrolled by the wind and the best of five techniques the
// device can draw, from a plain textured surface to a reflecting one.

#include "engine/gr/grmodel.h"
#include "engine/map/water/watercalc.h"

struct Water {
    unsigned           constAbsorption = 0, constFresnel = 0, constPattern = 0, constSpecular = 0;
    int32_t            allowed[WATER_TECHNIQUES]         = { 1, 1, 1, 1, 1 };
    uint32_t           absorptionColor                   = 0xc0c0c0c0;
    float              discRadius                        = 28072.0f;
    HGrMaterial        m_material[WATER_PATTERN_FRAMES]  = {};
    HGrModel           m_model                           = nullptr;
    TArray<wchar_t>    patternNames{ 64 };
    wchar_t *          baseName                          = nullptr;
    wchar_t *          perturbationName                  = nullptr;
    HGrMaterialProgram pixel[2]                          = {};
    int32_t            m_reflectQuality                  = 1;
    float              surfaceHeight                     = 0;
    unsigned           m_technique                       = WATER_TECHNIQUE_NONE;
    HGrTexture         absorption                        = nullptr;
    HGrTexture         m_textureFresnel                  = nullptr;
    HGrTexture         m_textureNoise[WATER_PATTERN_FRAMES] = {};
    HGrTexture         m_texturePattern                  = nullptr;
    HGrTexture         m_texturePerturbation             = nullptr;
    HGrTexture         target                            = nullptr;
    uint32_t           targetWidth = 0, targetHeight = 0;
    HGrTexture         m_textureSpecular                 = nullptr;
    int32_t            visible                           = 1;
    HGrMaterialProgram vertex[2]                         = {};
    float              phases[3]                         = {};
    unsigned           frame                             = 0;
};

// A water of the creation values (no water chunk).
Water * WaterCreate ();
// The Water block and its dependency list (names ended by an empty one).
Water * WaterLoad (unsigned bytes, const void * data, const wchar_t deps[]);
void    WaterDestroy (Water * water);

// Each drops the model and the textures; the next update rebuilds them.
void WaterSetBaseTexture (Water * water, const wchar_t name[]);
void WaterSetPerturbationTexture (Water * water, const wchar_t name[]);
void WaterSetReflectQuality (Water * water, int32_t quality);

// The per-frame update; reflective receives whether the map must render a
// reflection.
void WaterUpdate (Water * water, float seconds, const MathVec3 & target, const MathVec3 & sunDirection,
                  const uint8_t sunColor[3], const EnvWaterInput & input, int32_t * reflective);
// Appends the model in a view whose eye is at the origin: the surface lies
// below the eye by the eye's height over it.
void WaterDraw (const Water & water, const MathVec3 & eye, TArray<HGrModel> * models);
// Renders the queued models, mirrored by the caller, into the reflection
// target, clipped above the surface.
void WaterRenderReflection (Water * water, unsigned count, const HGrModel models[]);

// The textures and materials, rebuilt when the technique changes
// (watertex.cpp).
void        WaterBuildTextures (Water * water);
void        WaterReleaseTextures (Water * water, unsigned keepTechnique);
bool        WaterUpdateTarget (Water * water);
HGrMaterial WaterBuildMaterial (Water * water, unsigned technique, unsigned frame);
