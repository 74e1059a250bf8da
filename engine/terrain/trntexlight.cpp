// Light-map fill and compression, and the two light phases of the texture task.

#include "engine/terrain/trntexlight.h"

#include "base/rtl/error.h"
#include "engine/terrain/terrain.h"
#include "engine/terrain/trnchunk.h"
#include "base/rtl/handle.h"
#include "base/rtl/log.h"
#include "engine/gr/grimage.h"

#include <cstring>

namespace {

constexpr unsigned FILL_PASSES[TRN_TILE_LEVELS]   = { 2, 1, 1, 1 };
constexpr unsigned FILL_COST[TRN_TILE_LEVELS]     = { 1000, 1000, 210, 125 };  // capped at 1000
constexpr unsigned COMPRESS_COST[TRN_TILE_LEVELS] = { 1000, 601, 151, 38 };
constexpr unsigned PHASE_LIGHT                    = 2;
constexpr unsigned PHASE_BLEND                    = 3;
constexpr unsigned PHASE_HIRES                    = 5;
constexpr uint8_t  ALPHA_CODES[8]                 = { 0, 2, 3, 4, 5, 6, 7, 1 };

struct Reciprocals {
    uint32_t f[256];
    Reciprocals () {
        f[0] = 0;
        for (unsigned r = 1; r < 256; ++r)
            f[r] = 0x70000 / r;
    }
};
const Reciprocals s_reciprocal;

struct Cell {
    const uint8_t * shadow;
    unsigned        px;  // the cell's first pixel in the shadow image
    unsigned        py;
    int             tl, tr, bl, br;

    unsigned Bit (unsigned x, unsigned y) const {
        return shadow[y * TRN_SHADOW_STRIDE + x / 8] >> (7 - x % 8) & 1;
    }
    // Set pixels of a square, each weighed by the product of its row and column weights.
    unsigned Weighed (unsigned x0, unsigned y0, const unsigned * weights, unsigned side) const {
        unsigned sum = 0;
        for (unsigned j = 0; j < side; ++j)
            for (unsigned i = 0; i < side; ++i)
                sum += Bit(x0 + i, y0 + j) * weights[i] * weights[j];
        return sum;
    }
};

uint8_t Darken (int texel, unsigned shadow, unsigned shift) {
    return (uint8_t) ((texel * (int) ((1u << shift) - shadow)) >> shift);
}

void ShadeLevel3 (const Cell & c, uint8_t * out, unsigned) {
    static const unsigned ones[8] = { 1, 1, 1, 1, 1, 1, 1, 1 };
    out[0] = Darken(c.tl, c.Weighed(c.px, c.py, ones, 8), 6);
}

void ShadeLevel2 (const Cell & c, uint8_t * out, unsigned stride) {
    static const unsigned ones[4] = { 1, 1, 1, 1 };
    const int texels[4] = { c.tl, (c.tl + c.tr + 1) / 2, (c.tl + c.bl + 1) / 2, (c.tr + c.bl + 1) / 2 };
    for (unsigned j = 0; j < 2; ++j)
        for (unsigned i = 0; i < 2; ++i)
            out[j * stride + i] = Darken(texels[j * 2 + i], c.Weighed(c.px + 4 * i, c.py + 4 * j, ones, 4), 4);
}

void ShadeLevel1 (const Cell & c, uint8_t * out, unsigned stride) {
    static const unsigned weights[6] = { 1, 1, 2, 2, 1, 1 };
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            int t = i + j <= 4 ? (4 * c.tl + 2 + i * (c.tr - c.tl) + j * (c.bl - c.tl)) / 4
                               : (4 * c.br + 2 - (4 - i) * (c.br - c.bl) - (4 - j) * (c.br - c.tr)) / 4;
            out[j * stride + i] = Darken(t, c.Weighed(c.px + 2 * i - 2, c.py + 2 * j - 2, weights, 6), 6);
        }
}

void ShadeLevel0 (const Cell & c, uint8_t * out, unsigned stride) {
    static const unsigned weights[3] = { 1, 2, 1 };
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 8; ++i) {
            const bool upper = (i < 4 && j < 4) || (!(i >= 4 && j >= 4) && i % 4 + j % 4 <= 4);
            int t = upper ? (8 * c.tl + 4 + i * (c.tr - c.tl) + j * (c.bl - c.tl)) / 8
                          : (8 * c.br + 4 - (8 - i) * (c.br - c.bl) - (8 - j) * (c.br - c.tr)) / 8;
            out[j * stride + i] = Darken(t, c.Weighed(c.px + i - 1, c.py + j - 1, weights, 3), 4);
        }
}

using FTileShader = void (*)(const Cell &, uint8_t *, unsigned);
constexpr FTileShader s_tileShader[TRN_TILE_LEVELS] = { ShadeLevel0, ShadeLevel1, ShadeLevel2, ShadeLevel3 };

} // namespace

void TrnLightBlockEncode (const uint8_t values[16], uint32_t colour, uint8_t block[16]) {
    uint8_t mn = 255, mx = 0;
    for (unsigned i = 0; i < 16; ++i) {
        mn = values[i] < mn ? values[i] : mn;
        mx = values[i] > mx ? values[i] : mx;
    }
    const uint32_t f     = s_reciprocal.f[mx - mn];
    uint64_t       codes = 0;
    for (unsigned i = 0; i < 16; ++i) {
        const uint32_t q = (f * values[i] + 0x8000 - mn * f) >> 16;
        codes |= (uint64_t) ALPHA_CODES[q & 7] << (3 * i);
    }
    block[0] = (uint8_t) (255 - mn);
    block[1] = (uint8_t) (255 - mx);
    for (unsigned i = 0; i < 6; ++i)
        block[2 + i] = (uint8_t) (codes >> (8 * i));
    TrnPutLe32(block + 8, colour);
    TrnPutLe32(block + 12, 0);
}

void TrnLightFillCells (const TerrainRecord * terrain, TrnCoord chunk, unsigned level, const uint8_t shadow[],
                        unsigned rowFirst, unsigned rowEnd, uint8_t work[]) {
    ASSERT(level < TRN_TILE_LEVELS);
    ASSERT(chunk.x < terrain->chunkDims.x && chunk.y < terrain->chunkDims.y && rowEnd <= TRN_CHUNK_SIZE);
    const TrnMapMgr & map      = terrain->mapMgr;
    const unsigned    texels   = 8 >> level;
    const unsigned    stride   = TRN_LIGHT_SIDE >> level;
    const uint8_t *   cellBits = map.shadows.records.Ptr()[chunk.y * terrain->chunkDims.x + chunk.x].cellBits;
    const unsigned    vx       = chunk.x * TRN_CHUNK_SIZE;
    const unsigned    vy       = chunk.y * TRN_CHUNK_SIZE;
    for (unsigned y = rowFirst; y < rowEnd; ++y)
        for (unsigned x = 0; x < TRN_CHUNK_SIZE; ++x) {
            uint8_t * out = work + y * texels * stride + x * texels;
            if (cellBits[y * 4 + x / 8] & (0x80 >> x % 8)) {
                for (unsigned j = 0; j < texels; ++j)
                    memset(out + j * stride, 0, texels);
                continue;
            }
            const Cell cell = { shadow, 8 + 8 * x, 8 + 8 * y,
                                map.intensity.Cell(vx + x, vy + y), map.intensity.Cell(vx + x + 1, vy + y),
                                map.intensity.Cell(vx + x, vy + y + 1), map.intensity.Cell(vx + x + 1, vy + y + 1) };
            s_tileShader[level](cell, out, stride);
        }
}

ImgLevelChain TrnLightCompress (unsigned level, uint8_t work[], uint32_t colour) {
    ASSERT(level < TRN_TILE_LEVELS);
    const Coord2u  dims   = { TRN_LIGHT_SIDE >> level, TRN_LIGHT_SIDE >> level };
    const unsigned levels = GrImageCalcLevelCount(dims);
    ImgLevelChain  chain  = GrImageAlloc(GR_FORMAT_DXT5, dims, levels, nullptr);
    for (unsigned l = 0; l < levels; ++l) {
        const unsigned side   = dims.x >> l;
        const unsigned blocks = (side + 3) / 4;
        for (unsigned by = 0; by < blocks; ++by)
            for (unsigned bx = 0; bx < blocks; ++bx) {
                uint8_t values[16];
                // Levels under 4 texels repeat their texels across the block.
                for (unsigned j = 0; j < 4; ++j)
                    for (unsigned i = 0; i < 4; ++i)
                        values[j * 4 + i] = work[((4 * by + j) % side) * side + (4 * bx + i) % side];
                TrnLightBlockEncode(values, colour, ImgLevels(chain)[l] + (by * blocks + bx) * 16);
            }
        for (unsigned j = 0; j < side / 2; ++j)
            for (unsigned i = 0; i < side / 2; ++i) {
                const uint8_t * q = work + 2 * j * side + 2 * i;
                work[j * (side / 2) + i] = (uint8_t) ((q[0] + q[1] + q[side] + q[side + 1]) / 4);
            }
    }
    return chain;
}

bool TrnShadowStep (const TerrainRecord * terrain, TrnLightState * state, TrnLightTask * task, unsigned * budget) {
    if (*budget < TRN_SHADOW_STEP_COST)
        return false;
    *budget -= TRN_SHADOW_STEP_COST;
    if (!TrnShadowDecode(terrain->mapMgr.shadows, task->chunk, state->shadow)) {
        memset(state->shadow, 0, sizeof(state->shadow));
        LogPrintf(LOG_ERROR, "Shadow decompression failure");
    }
    task->phase = PHASE_LIGHT;
    task->step  = 0;
    return true;
}

bool TrnLightStep (const TerrainRecord * terrain, TrnLightState * state, TrnLightTask * task, unsigned * budget) {
    const unsigned level = task->level;
    ASSERT(level < TRN_TILE_LEVELS);
    if (task->step == TRN_LIGHT_STEP_COMPRESS) {
        if (*budget < COMPRESS_COST[level])
            return false;
        *budget -= COMPRESS_COST[level];
        ASSERT(!state->m_lightMap);
        state->m_lightMap = TrnLightCompress(level, state->work, terrain->texturing.lightMapColor);
        task->phase       = task->hires ? PHASE_HIRES : PHASE_BLEND;
        task->step        = 0;
        return true;
    }
    if (task->step >= FILL_PASSES[level])
        ASSERT_SWITCH(task->step);
    if (*budget < FILL_COST[level])
        return false;
    *budget -= FILL_COST[level];
    const unsigned rows = TRN_CHUNK_SIZE / FILL_PASSES[level];
    TrnLightFillCells(terrain, task->chunk, level, state->shadow, task->step * rows, (task->step + 1) * rows,
                      state->work);
    task->step = task->step + 1 == FILL_PASSES[level] ? TRN_LIGHT_STEP_COMPRESS : task->step + 1;
    return true;
}

HGrTexture TrnGetLightTexture (TerrainRecord * terrain, TrnCoord vertex, unsigned * level) {
    TrnValidate(terrain);
    ASSERT(vertex.x < terrain->dims.x && vertex.y < terrain->dims.y);
    const TrnChunk * chunk = TrnChunkGet(&terrain->chunkMgr, { vertex.x / TRN_CHUNK_SIZE, vertex.y / TRN_CHUNK_SIZE });
    if (level)
        *level = chunk && chunk->textureClass > 0 ? (unsigned) chunk->textureClass : 0;
    if (!chunk || !chunk->lightTexture)
        return nullptr;
    return (HGrTexture) HandleDuplicate(chunk->lightTexture);
}
