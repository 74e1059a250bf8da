#pragma once
// Light maps: per chunk a DXT5 texture whose alpha is the darkness of each
// texel, from the vertex intensities and the chunk's shadow image. Built by
// the texture task in two phases: the shadow step decodes the shadow, the
// light step fills the texels (in passes) and then compresses them.

#include <cstdint>

#include "engine/gr/grtex.h"
#include "engine/gr/img/img.h"
#include "engine/terrain/trncodecshadow.h"
#include "engine/terrain/trntypes.h"

struct TerrainRecord;

constexpr unsigned TRN_TILE_LEVELS         = 4;
constexpr unsigned TRN_LIGHT_SIDE          = 256;  // texels of a level-0 light map
constexpr unsigned TRN_LIGHT_WORK_BYTES    = TRN_LIGHT_SIDE * TRN_LIGHT_SIDE;
constexpr uint32_t TRN_LIGHT_STEP_COMPRESS = 0x10000;
constexpr unsigned TRN_SHADOW_STEP_COST    = 300;

struct TrnLightTask {
    TrnCoord chunk;
    unsigned level;  // texture class 0..3
    bool     hires;  // the chunk draws the tile atlas next
    unsigned phase;
    uint32_t step;
};

struct TrnLightState {
    uint8_t       shadow[TRN_SHADOW_BYTES];
    uint8_t       work[TRN_LIGHT_WORK_BYTES];  // (256 >> level) texels a row
    ImgLevelChain m_lightMap = nullptr;          // taken by the material step
};

// alpha0 = 255 - lowest, alpha1 = 255 - highest, three-bit codes of the
// nearest of eight steps; the colour half is colour with indices 0.
void TrnLightBlockEncode (const uint8_t values[16], uint32_t colour, uint8_t block[16]);
// The texels of the chunk's cell rows [rowFirst, rowEnd) into work.
void TrnLightFillCells (const TerrainRecord * terrain, TrnCoord chunk, unsigned level, const uint8_t shadow[],
                        unsigned rowFirst, unsigned rowEnd, uint8_t work[]);
// A full DXT5 chain of work's texels; work ends up holding the smallest level.
ImgLevelChain TrnLightCompress (unsigned level, uint8_t work[], uint32_t colour);

// Each returns whether its work is done; work that does not fit the budget waits.
bool TrnShadowStep (const TerrainRecord * terrain, TrnLightState * state, TrnLightTask * task, unsigned * budget);
bool TrnLightStep (const TerrainRecord * terrain, TrnLightState * state, TrnLightTask * task, unsigned * budget);
