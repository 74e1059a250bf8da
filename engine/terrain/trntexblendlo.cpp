// The blended texture of far chunks, made in the compressed domain: each
// DXT1 block from the DXT3 blocks of a cell's layers, with small integer
// arithmetic on 5-6-5 channels and a reciprocal table for the re-encoding.

#include "engine/terrain/trntex.h"

#include "base/rtl/error.h"
#include "engine/gr/grimage.h"
#include "engine/terrain/terrain.h"
#include "engine/terrain/trntexlight.h"

#include <cstring>

namespace {

constexpr unsigned DXT3_BYTES        = 16;
constexpr unsigned DXT1_BYTES        = 8;
constexpr unsigned KEY_RANGE         = 440;  // blue + 5 green + 3 red
constexpr unsigned BLEND_LO_SIDE           = 1024;  // texels of a class-0 blended texture
constexpr unsigned PHASE_MIPS        = 4;
constexpr unsigned PHASE_MATERIAL    = 5;
constexpr unsigned MIPS_COST         = 265;
constexpr unsigned STEP_COST_CAP     = 1000;
constexpr unsigned ROW_BLOCKS[4]     = { 2048, 512, 128, 32 };
constexpr unsigned ROWS_PER_STEP[4]  = { 1, 4, 16, 32 };
constexpr unsigned STEP_WEIGHT[4]    = { 700, 748, 983, 1147 };
constexpr uint8_t  DARK_FIRST[4]     = { 0, 2, 3, 1 };  // position -> index when the darkest is colour0
constexpr uint8_t  BRIGHT_FIRST[4]   = { 1, 3, 2, 0 };
const uint8_t      TRANSPARENT[DXT3_BYTES] = {};

struct BlendReciprocals {
    uint32_t u[KEY_RANGE];
    uint32_t v[KEY_RANGE];
    BlendReciprocals () {
        for (unsigned r = 0; r < KEY_RANGE; ++r) {
            u[r] = r ? (0x30000 / r < 0xffff ? 0x30000 / r : 0xffff) : 1;
            v[r] = 0x8000 / u[r];
        }
    }
};
const BlendReciprocals s_blendReciprocal;

struct Texels {
    uint8_t c[16][3];  // red 0..31, green 0..63, blue 0..31
};

void Unpack (unsigned color, uint8_t out[3]) {
    out[0] = (uint8_t) (color >> 11);
    out[1] = (uint8_t) (color >> 5 & 63);
    out[2] = (uint8_t) (color & 31);
}

// Always the four-colour reading.
void DecodeColors (const uint8_t * half, Texels * t) {
    uint8_t palette[4][3];
    Unpack(TrnLe16(half), palette[0]);
    Unpack(TrnLe16(half + 2), palette[1]);
    for (unsigned ch = 0; ch < 3; ++ch) {
        palette[2][ch] = (uint8_t) ((2 * palette[0][ch] + palette[1][ch] + 1) / 3);
        palette[3][ch] = (uint8_t) ((palette[0][ch] + 2 * palette[1][ch] + 1) / 3);
    }
    const uint32_t indices = TrnLe32(half + 4);
    for (unsigned i = 0; i < 16; ++i)
        memcpy(t->c[i], palette[indices >> (2 * i) & 3], 3);
}

void Encode (const Texels & t, uint8_t out[8]) {
    unsigned key[16], dark = 0, bright = 0;
    for (unsigned i = 0; i < 16; ++i) {
        key[i] = t.c[i][2] + 5u * t.c[i][1] + 3u * t.c[i][0];
        dark   = key[i] < key[dark] ? i : dark;
        bright = key[i] >= key[bright] ? i : bright;
    }
    const unsigned darkColor   = (unsigned) t.c[dark][0] << 11 | t.c[dark][1] << 5 | t.c[dark][2];
    const unsigned brightColor = (unsigned) t.c[bright][0] << 11 | t.c[bright][1] << 5 | t.c[bright][2];
    const bool     darkFirst   = darkColor >= brightColor;
    const unsigned keyMin      = key[dark];
    const unsigned range       = key[bright] - keyMin;
    const uint32_t u = s_blendReciprocal.u[range], v = s_blendReciprocal.v[range];
    uint32_t       indices = 0;
    for (unsigned i = 0; i < 16; ++i) {
        uint32_t p = ((key[i] - keyMin + v) * u) >> 16;
        p          = p > 3 ? 3 : p;
        indices |= (uint32_t) (darkFirst ? DARK_FIRST[p] : BRIGHT_FIRST[p]) << (2 * i);
    }
    TrnPutLe16(out, darkFirst ? darkColor : brightColor);
    TrnPutLe16(out + 2, darkFirst ? brightColor : darkColor);
    TrnPutLe32(out + 4, indices);
}

bool AlphaIs (const uint8_t * block, uint8_t value) {
    for (unsigned i = 0; i < 8; ++i)
        if (block[i] != value)
            return false;
    return true;
}

// A DXT3 colour half read as DXT1: with colour0 not above colour1, DXT1
// would read index 3 as transparent black, so the colours trade places
// (the four-colour palette mirrors) or, when equal, every index reads 0.
void CopyColorHalf (const uint8_t * block, uint8_t out[8]) {
    memcpy(out, block + 8, DXT1_BYTES);
    const unsigned c0 = TrnLe16(out), c1 = TrnLe16(out + 2);
    if (c0 > c1)
        return;
    if (c0 == c1) {
        TrnPutLe32(out + 4, 0);
        return;
    }
    TrnPutLe16(out, c1);
    TrnPutLe16(out + 2, c0);
    TrnPutLe32(out + 4, TrnLe32(out + 4) ^ 0x55555555);
}

// The first block's colours, then each further block over them by its alpha.
void Composite (const uint8_t * const blocks[], unsigned count, uint8_t out[8]) {
    Texels t;
    DecodeColors(blocks[0] + 8, &t);
    for (unsigned b = 1; b < count; ++b) {
        if (AlphaIs(blocks[b], 0))
            continue;
        Texels top;
        DecodeColors(blocks[b] + 8, &top);
        for (unsigned i = 0; i < 16; ++i) {
            const unsigned w = 17u * (blocks[b][i / 2] >> (4 * (i % 2)) & 15);
            for (unsigned ch = 0; ch < 3; ++ch)
                t.c[i][ch] = (uint8_t) (((w * top.c[i][ch] + (255 - w) * t.c[i][ch]) * 258) >> 16);
        }
    }
    Encode(t, out);
}

const uint8_t * CellBlock (const TrnTileTexture * tile, unsigned level, uint16_t cell, unsigned block) {
    const unsigned cellBlocks = (8 >> level) * (8 >> level);
    return ImgLevels(tile->loRes)[level] + (cell * cellBlocks + block) * DXT3_BYTES;
}

void BlendCell (TerrainRecord * terrain, unsigned x, unsigned y, unsigned b, unsigned c) {
    TrnTexturing &    tex  = terrain->texturing;
    const TrnMapMgr & map  = terrain->mapMgr;
    const TrnCoord    ch   = tex.codesChunk;
    const unsigned    vx   = ch.x * TRN_CHUNK_SIZE + x, vy = ch.y * TRN_CHUNK_SIZE + y;
    const uint8_t     tiles[4] = { map.tileIds.Cell(vx, vy), map.tileIds.Cell(vx + 1, vy), map.tileIds.Cell(vx, vy + 1),
                                   map.tileIds.Cell(vx + 1, vy + 1) };
    const uint8_t     types[4] = { map.tileTypes.Ptr()[tiles[0]], map.tileTypes.Ptr()[tiles[1]],
                                   map.tileTypes.Ptr()[tiles[2]], map.tileTypes.Ptr()[tiles[3]] };
    TrnLayer       layers[TRN_TEX_LAYERS];
    const unsigned count = TrnCellLayers(&tex, tiles, types, tex.codes[y * TRN_CHUNK_SIZE + x],
                                         TrnCellVariant(terrain, vx, vy), false, layers);
    const unsigned side     = 8 >> b;
    const unsigned rowBlocks = (BLEND_LO_SIDE >> b) / 4;
    uint8_t *      level    = ImgLevels(tex.m_loResBuffer)[b - c];
    for (unsigned j = 0; j < side; ++j)
        for (unsigned i = 0; i < side; ++i) {
            const uint8_t * blocks[TRN_TEX_LAYERS];
            for (unsigned l = 0; l < TRN_TEX_LAYERS; ++l)
                blocks[l] = l < count ? CellBlock(TrnTileAt(tex, layers[l].tile), b, layers[l].cell, j * side + i)
                                      : TRANSPARENT;
            TrnBlendLayers(blocks, level + ((y * side + j) * rowBlocks + x * side + i) * DXT1_BYTES);
        }
}

} // namespace

void TrnBlendLayers (const uint8_t * const layers[TRN_TEX_LAYERS], uint8_t out[8]) {
    const uint8_t * l1 = layers[1] ? layers[1] : TRANSPARENT;
    const uint8_t * l2 = layers[2] ? layers[2] : TRANSPARENT;
    if (AlphaIs(l2, 0xff))
        return CopyColorHalf(l2, out);
    if (!AlphaIs(l2, 0)) {
        const uint8_t * fromL1[] = { l1, l2 };
        const uint8_t * fromL0[] = { layers[0], l1, l2 };
        return AlphaIs(l1, 0xff) ? Composite(fromL1, 2, out) : Composite(fromL0, 3, out);
    }
    if (AlphaIs(l1, 0xff))
        return CopyColorHalf(l1, out);
    if (!AlphaIs(l1, 0)) {
        const uint8_t * blocks[] = { layers[0], l1 };
        return Composite(blocks, 2, out);
    }
    CopyColorHalf(layers[0], out);
}

void TrnDxt1Reduce (const uint8_t * const blocks[4], uint8_t out[8]) {
    Texels in[4], t;
    for (unsigned b = 0; b < 4; ++b)
        DecodeColors(blocks[b], &in[b]);
    for (unsigned j = 0; j < 4; ++j)
        for (unsigned i = 0; i < 4; ++i) {
            const Texels & src = in[(j / 2) * 2 + i / 2];
            const unsigned sx = 2 * (i % 2), sy = 2 * (j % 2);
            for (unsigned ch = 0; ch < 3; ++ch)
                t.c[j * 4 + i][ch] = (uint8_t) ((src.c[sy * 4 + sx][ch] + src.c[sy * 4 + sx + 1][ch]
                                                 + src.c[sy * 4 + 4 + sx][ch] + src.c[sy * 4 + 4 + sx + 1][ch]) / 4);
        }
    Encode(t, out);
}

bool TrnBlendLoStep (TerrainRecord * terrain, TrnLightTask * task, unsigned * budget) {
    TrnTexturing & tex = terrain->texturing;
    const unsigned c   = task->level;
    const unsigned b   = c + (task->step >> 16);
    ASSERT(b < TRN_TILE_LEVELS && "level < TILE_LEVELS");
    const unsigned cost  = ROW_BLOCKS[b] * STEP_WEIGHT[b] * ROWS_PER_STEP[b] / 1024;
    const unsigned price = cost < STEP_COST_CAP ? cost : STEP_COST_CAP;
    if (*budget < price)
        return false;
    *budget -= price;
    if (tex.codesChunk.x != task->chunk.x || tex.codesChunk.y != task->chunk.y)
        TrnTileCodes(terrain, task->chunk);
    if (!task->step) {
        TrnSeedChunk(&tex, task->chunk);
        ASSERT(!tex.m_loResBuffer);
        const Coord2u dims = { BLEND_LO_SIDE >> c, BLEND_LO_SIDE >> c };
        tex.m_loResBuffer  = GrImageAlloc(GR_FORMAT_DXT1, dims, GrImageCalcLevelCount(dims), nullptr);
    }
    const unsigned row = task->step & 0xffff;
    const unsigned end = row + ROWS_PER_STEP[b];
    for (unsigned y = row; y < end; ++y)
        for (unsigned x = 0; x < TRN_CHUNK_SIZE; ++x)
            BlendCell(terrain, x, y, b, c);
    if (end < TRN_CHUNK_SIZE) {
        task->step = (task->step & 0xffff0000) | end;
        return true;
    }
    TrnSeedChunk(&tex, task->chunk);
    if (b + 1 == TRN_TILE_LEVELS) {
        task->phase = PHASE_MIPS;
        task->step  = 0;
    } else {
        task->step = (b + 1 - c) << 16;
    }
    return true;
}

bool TrnBlendLoMips (TerrainRecord * terrain, TrnLightTask * task, unsigned * budget) {
    if (*budget < MIPS_COST)
        return false;
    *budget -= MIPS_COST;
    TrnTexturing & tex    = terrain->texturing;
    const unsigned c      = task->level;
    const Coord2u  dims   = { BLEND_LO_SIDE >> c, BLEND_LO_SIDE >> c };
    const unsigned levels = GrImageCalcLevelCount(dims);
    ASSERT(tex.m_loResBuffer);
    for (unsigned l = TRN_TILE_LEVELS - c; l < levels; ++l) {
        const unsigned  above  = ((dims.x >> (l - 1)) + 3) / 4;  // blocks a row of the level above
        const unsigned  blocks = ((dims.x >> l) + 3) / 4;
        const uint8_t * from   = ImgLevels(tex.m_loResBuffer)[l - 1];
        uint8_t *       to     = ImgLevels(tex.m_loResBuffer)[l];
        for (unsigned by = 0; by < blocks; ++by)
            for (unsigned bx = 0; bx < blocks; ++bx) {
                // Levels of one block read that block for all four.
                const unsigned x0 = 2 * bx < above ? 2 * bx : above - 1, x1 = 2 * bx + 1 < above ? 2 * bx + 1 : x0;
                const unsigned y0 = 2 * by < above ? 2 * by : above - 1, y1 = 2 * by + 1 < above ? 2 * by + 1 : y0;
                const uint8_t * quad[4] = { from + (y0 * above + x0) * DXT1_BYTES, from + (y0 * above + x1) * DXT1_BYTES,
                                            from + (y1 * above + x0) * DXT1_BYTES, from + (y1 * above + x1) * DXT1_BYTES };
                TrnDxt1Reduce(quad, to + (by * blocks + bx) * DXT1_BYTES);
            }
    }
    task->phase = PHASE_MATERIAL;
    task->step  = 0;
    return true;
}
