#pragma once
// The sky and the cloud layers as drawn objects: their models, materials and
// textures, built from the environments that the environment update chose
// and rebuilt only when that choice changes.

#include "engine/gr/grmodel.h"
#include "engine/map/sky/skybuiltin.h"
#include "engine/map/sky/skygeom.h"

struct Environment;
struct TerrainRecord;

struct CloudLayers {
    HGrTexture alpha[CLOUD_MAX_ALPHA]   = {};
    float      heights[CLOUD_MAX_ALPHA] = {};
    int32_t    signature                = SKY_SIGNATURE_REBUILD;
    float      scrollU = 0, scrollV = 0;
    HGrGeoset  disc                     = nullptr;
    HGrModel   models[SKY_MAX_LAYERS]   = {};
    int32_t    maskFlags[SKY_MAX_LAYERS] = {};
    MathRect   mapRect                  = {};
};

// The white texels of a cloud height's alpha mask, sampled from the
// terrain's vertices: each side the vertex count rounded up to a power of
// two and halved (at least 4).
void CloudMaskTexels (TerrainRecord * terrain, float height, float fadeDepth, Coord2u * dims,
                      TArray<uint32_t> * texels);
// Builds the alpha masks of the cloud heights from the terrain's altitudes
// (none without a terrain).
void CloudLayersSetup (CloudLayers * clouds, const Environment & env, TerrainRecord * terrain,
                       const MathRect & mapRect);
// Settles the environment's cloud selection, rebuilds the models when it
// changed and scrolls with the wind.
void CloudLayersAdvance (CloudLayers * clouds, Environment * env, float seconds, const MathVec3 & wind);
void CloudLayersDraw (const CloudLayers & clouds, const Environment & env, const MathVec3 & eye,
                      TArray<HGrModel> * models);
void CloudLayersDestroy (CloudLayers * clouds);

struct SkyTexture {
    wchar_t *  name;
    HGrTexture texture;
};

struct Sky {
    unsigned           blendConst[SKY_MAX_LAYERS] = {};
    int32_t            signature                  = SKY_SIGNATURE_REBUILD;
    unsigned           scrollConst[2]             = {};
    int32_t            secondShown                = 0;
    float              radius                     = 0;
    float              m_farDist                  = 0;
    unsigned           hazeConst                  = 0;
    int32_t            created                    = 0;
    HGrModel           domes[2]                   = {};
    HGrMaterialProgram pixel[SKY_PIXEL_PROGRAMS]  = {};
    HGrTexture         m_placeHolderTexture       = nullptr;
    TArray<SkyTexture> textures{ 8 };
    float              scroll[2]                  = { 0.0f, 1.5707964f };
    HGrModel           sun                        = nullptr;
    int32_t            m_useShaders               = 0;
    HGrMaterialProgram vertex[SKY_VERTEX_PROGRAMS] = {};
    // What the sun sprite was built from.
    float              sunSize                    = 0;
    const wchar_t *    sunTexture                 = nullptr;
    float              lightAngle                 = 0;
};

// The per-frame update with the blended settings of the environment update.
void SkyUpdate (Sky * sky, Environment * env, float seconds, const EnvSettings & result);
// Adds a texture to the sky's set by name (the fireworks' sky).
void SkyAddTexture (Sky * sky, const Environment & env, const wchar_t name[]);
void SkyDraw (Sky * sky, const EnvSettings & current, TArray<HGrModel> * models);
void SkyDestroy (Sky * sky);
