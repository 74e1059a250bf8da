#pragma once
// The map's environment: blends the environments around the camera's target
// into one settings record each frame and hands it to the device fog, the
// post-processing, the lights and the model wind.

#include "engine/gr/grmodel.h"
#include "engine/map/env/envdata.h"

struct TerrainRecord;
struct Water;

// A global environment of the default settings and no placed ones.
Environment * EnvCreateDefault (const MathRect & worldRect);
// Reads an environment data block; null when it is broken. The terrain (may
// be null) gives the cloud layers their masks; the water (may be null) is
// updated with the blended water settings every frame.
Environment * EnvLoad (const MathRect & worldRect, unsigned bytes, const void * data, const wchar_t deps[],
                       TerrainRecord * terrain = nullptr, Water * water = nullptr);
void          EnvDestroy (Environment * env);

// Gives the environment tagged from (or the global one when no placed
// environment carries that tag) the settings of the one tagged to. The switch
// is immediate; the blending of the next update shows it.
void EnvFade (Environment * env, unsigned fromTag, unsigned toTag, float seconds);
// target: the camera's target point; view: the unit vector from eye to target.
void EnvUpdate (Environment * env, float elapsedSeconds, const MathVec3 & target, const MathVec3 & view);
// Appends what is drawn above the world: the cloud layers, the sky and the
// fireworks, in a view whose eye is at the origin.
void EnvDraw (const Environment & env, const MathVec3 & eye, TArray<HGrModel> * models);
void EnvSelectLightZone (Environment * env, unsigned zone);

// A fireworks show with four particle textures, its sound (may be null) and
// the sky texture shown behind it; palette 0 or another. The global settings
// turn to night until the stop restores them. A start during a show does
// nothing.
void EnvFireworksStart (Environment * env, const wchar_t * const textures[4], const wchar_t sound[],
                        const wchar_t skyTexture[], int32_t palette);
void EnvFireworksStop (Environment * env);

// Never below 0.1.
void  EnvSetFogScale (float scale);
float EnvGetFogScale ();

float            EnvGetWaterAltitude (const Environment & env);
unsigned         EnvGetWaterKind (const Environment & env);
unsigned         EnvGetReflectionMask (const Environment & env);
bool             EnvIsWaterReflective (const Environment & env);
const uint8_t *  EnvGetFogColor (const Environment & env);
float            EnvGetPropRange (const Environment & env);
float            EnvGetWindFactor (const Environment & env);
// Colour 1, intensity 1, colour 2, intensity 2 and the angle, of the blended
// settings or of the global environment's own.
struct EnvLightParams {
    uint8_t color1[3];
    float   intensity1;
    uint8_t color2[3];
    float   intensity2;
    float   angle;
};
EnvLightParams   EnvLightParamsOf (const EnvSettings & settings);
EnvLightParams   EnvGetLightParams (const Environment & env);
EnvLightParams   EnvGetGlobalLightParams (const Environment & env);
const MathVec3 & EnvGetSunDirection (const Environment & env);
