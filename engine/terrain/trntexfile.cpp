// Writing the terrain texture file's low-resolution cells and mean colour.

#include "engine/terrain/trntexfile.h"

#include "base/rtl/error.h"
#include "engine/gr/grimage.h"

#include <cstring>

namespace {

constexpr unsigned DXT3_BLOCK_BYTES  = 16;
constexpr unsigned DXT3_ALPHA_BYTES  = 8;
constexpr unsigned DXT3_INDEX_OFFSET = 12;
// The 64 x 64 level the cells are cut from, and its place in the full chain.
constexpr unsigned CELL_SOURCE_LEVEL = 2;
constexpr unsigned CELL_SOURCE_DIMS  = 64;
constexpr unsigned CELL_SOURCE_BLOCKS = CELL_SOURCE_DIMS / 4;
constexpr unsigned CELL_SOURCE_LEVELS = 7;
constexpr unsigned CELL_DIMS         = 32;
constexpr unsigned CELLS_PER_SIDE    = 4;
constexpr unsigned CELLS             = TRN_CELLS;
constexpr unsigned COLOR_LEVEL       = 8;

constexpr Coord2u DXT3_SOURCE_DIMS = { CELL_SOURCE_DIMS, CELL_SOURCE_DIMS };
constexpr Coord2u LTILE_DIMS       = { LTILE_TEXEL_CX, LTILE_TEXEL_CY };

unsigned LevelBytes (Coord2u dims, unsigned level) {
    Coord2u d = GrImageLevelDims(dims, level);
    return ((d.x + 3) / 4) * ((d.y + 3) / 4) * DXT3_BLOCK_BYTES;
}

// A block turned by 180 degrees: texels and their alpha in reverse order.
void TurnBlock (uint8_t * dest, const uint8_t * source) {
    for (unsigned i = 0; i < DXT3_ALPHA_BYTES; ++i) {
        uint8_t a = source[DXT3_ALPHA_BYTES - 1 - i];
        dest[i]   = (uint8_t) (a >> 4 | a << 4);
    }
    memcpy(dest + DXT3_ALPHA_BYTES, source + DXT3_ALPHA_BYTES, 4);
    for (unsigned i = 0; i < 4; ++i) {
        uint8_t x = source[DXT3_INDEX_OFFSET + 3 - i];
        dest[DXT3_INDEX_OFFSET + i] = (uint8_t) ((x & 3) << 6 | (x & 0xc) << 2 | (x & 0x30) >> 2 | x >> 6);
    }
}

// Each 8 x 8-block quadrant mirrored in both directions.
unsigned TurnIndex (unsigned k) {
    return k < 8 ? 7 - k : 23 - k;
}

// The 64 x 64 level and the levels below it as a chain of their own.
ImgLevelChain CopySourceLevels (ImgLevelChain chain) {
    ImgLevelChain source = GrImageAlloc(GR_FORMAT_DXT3, DXT3_SOURCE_DIMS, CELL_SOURCE_LEVELS, nullptr);
    for (unsigned level = 0; level < CELL_SOURCE_LEVELS; ++level)
        memcpy(ImgLevels(source)[level], ImgLevels(chain)[CELL_SOURCE_LEVEL + level],
               LevelBytes(DXT3_SOURCE_DIMS, level));
    return source;
}

ImgLevelChain MakeTurned (ImgLevelChain source) {
    ImgLevelChain   turned = GrImageAlloc(GR_FORMAT_DXT3, DXT3_SOURCE_DIMS, CELL_SOURCE_LEVELS, nullptr);
    const uint8_t * from   = ImgLevels(source)[0];
    uint8_t *       to     = ImgLevels(turned)[0];
    for (unsigned i = 0; i < CELL_SOURCE_BLOCKS * CELL_SOURCE_BLOCKS; ++i) {
        unsigned row = TurnIndex(i / CELL_SOURCE_BLOCKS);
        unsigned col = TurnIndex(i % CELL_SOURCE_BLOCKS);
        TurnBlock(to + (row * CELL_SOURCE_BLOCKS + col) * DXT3_BLOCK_BYTES, from + i * DXT3_BLOCK_BYTES);
    }
    GrImageBuildMips(turned, nullptr, GR_FORMAT_DXT3, DXT3_SOURCE_DIMS, 1, CELL_SOURCE_LEVELS, 0.0f);
    return turned;
}

void BlitQuad (ImgLevelChain dest, unsigned cell, ImgLevelChain plain, ImgLevelChain turned, uint8_t quad,
               unsigned flags) {
    const unsigned x0     = (quad % 2) * CELL_DIMS;
    const unsigned y0     = ((quad % 4) / 2) * CELL_DIMS;
    const Coord2u  at     = { (cell % CELLS_PER_SIDE) * CELL_DIMS, (cell / CELLS_PER_SIDE) * CELL_DIMS };
    ImgLevelChain  source = quad >= TRN_QUAD_R0 ? turned : plain;
    GrImageBltRect(dest, nullptr, GR_FORMAT_DXT3, at, LTILE_DIMS, source, nullptr, GR_FORMAT_DXT3,
                   { x0, y0, x0 + CELL_DIMS, y0 + CELL_DIMS }, DXT3_SOURCE_DIMS, LTILE_LEVELS, flags);
}

// Each level's blocks cell by cell, each cell's blocks row by row.
ImgLevelChain ToCellOrder (ImgLevelChain tile) {
    ImgLevelChain ordered = GrImageAlloc(GR_FORMAT_DXT3, LTILE_DIMS, LTILE_LEVELS, nullptr);
    for (unsigned level = 0; level < LTILE_LEVELS; ++level) {
        const unsigned  rowBlocks  = (LTILE_TEXEL_CX >> level) / 4;
        const unsigned  cellBlocks = rowBlocks / CELLS_PER_SIDE;
        const uint8_t * from       = ImgLevels(tile)[level];
        uint8_t *       to         = ImgLevels(ordered)[level];
        for (unsigned cell = 0; cell < CELLS; ++cell)
            for (unsigned r = 0; r < cellBlocks; ++r)
                for (unsigned c = 0; c < cellBlocks; ++c) {
                    unsigned row = (cell / CELLS_PER_SIDE) * cellBlocks + r;
                    unsigned col = (cell % CELLS_PER_SIDE) * cellBlocks + c;
                    memcpy(to, from + (row * rowBlocks + col) * DXT3_BLOCK_BYTES, DXT3_BLOCK_BYTES);
                    to += DXT3_BLOCK_BYTES;
                }
    }
    return ordered;
}

unsigned Expand (unsigned value, unsigned bits) {
    return bits == 5 ? value * 8 + value / 4 : value * 4 + value / 16;
}

unsigned Pack (unsigned value, unsigned bits) {
    return bits == 5 ? (value - value / 32 + 4) / 8 : (value - value / 64 + 2) / 4;
}

} // namespace

const TrnCellQuads g_trnCellQuads[TRN_CELLS] = {
    { TRN_QUAD_R0, TRN_QUAD_O0 },   { TRN_QUAD_R3, TRN_QUAD_NONE }, { TRN_QUAD_O1, TRN_QUAD_NONE },
    { TRN_QUAD_R0, TRN_QUAD_NONE }, { TRN_QUAD_R1, TRN_QUAD_NONE }, { TRN_QUAD_O2, TRN_QUAD_NONE },
    { TRN_QUAD_R1, TRN_QUAD_O1 },   { TRN_QUAD_O2, TRN_QUAD_O1 },   { TRN_QUAD_O3, TRN_QUAD_NONE },
    { TRN_QUAD_R3, TRN_QUAD_O3 },   { TRN_QUAD_R2, TRN_QUAD_NONE }, { TRN_QUAD_R0, TRN_QUAD_O3 },
    { TRN_QUAD_O0, TRN_QUAD_NONE }, { TRN_QUAD_O0, TRN_QUAD_R3 },   { TRN_QUAD_O0, TRN_QUAD_O1 },
    { TRN_QUAD_R2, TRN_QUAD_O2 },
};

void TrnTexFileWriteImage (HRiff riff, ImgLevelChain chain) {
    ASSERT(riff && chain);
    ImgLevelChain plain  = CopySourceLevels(chain);
    ImgLevelChain turned = MakeTurned(plain);
    ImgLevelChain tile   = GrImageAlloc(GR_FORMAT_DXT3, LTILE_DIMS, LTILE_LEVELS, nullptr);
    for (unsigned cell = 0; cell < CELLS; ++cell) {
        BlitQuad(tile, cell, plain, turned, g_trnCellQuads[cell].first, 0);
        if (g_trnCellQuads[cell].second != TRN_QUAD_NONE)
            BlitQuad(tile, cell, plain, turned, g_trnCellQuads[cell].second, GR_BLT_BLEND);
    }
    ImgLevelChain     ordered = ToCellOrder(tile);
    TArray<uint8_t> * out     = RiffChunkWriteLock(riff, TRN_TEX_CHUNK_IMAGE);
    ASSERT(out);
    const bool encoded = GrImageEncode(out, L"dds", ordered, nullptr, GR_FORMAT_DXT3, LTILE_DIMS, LTILE_LEVELS);
    ASSERT(encoded);
    RiffChunkWriteUnlock(riff, TRN_TEX_CHUNK_IMAGE);
    GrImageFree(ordered);
    GrImageFree(tile);
    GrImageFree(turned);
    GrImageFree(plain);
}

void TrnTexFileWriteColor (HRiff riff, ImgLevelChain chain) {
    ASSERT(riff && chain);
    const uint8_t * block = ImgLevels(chain)[COLOR_LEVEL];
    const unsigned  c[2]  = { (unsigned) (block[8] | block[9] << 8), (unsigned) (block[10] | block[11] << 8) };
    const unsigned  shift[3] = { 11, 5, 0 };
    const unsigned  bits[3]  = { 5, 6, 5 };
    const unsigned  index    = block[DXT3_INDEX_OFFSET] & 3;
    unsigned        color    = 0;
    for (unsigned ch = 0; ch < 3; ++ch) {
        const unsigned mask = (1u << bits[ch]) - 1;
        const unsigned a    = Expand(c[0] >> shift[ch] & mask, bits[ch]);
        const unsigned b    = Expand(c[1] >> shift[ch] & mask, bits[ch]);
        const unsigned palette[4] = { a, b, (2 * a + b + 1) / 3, (a + 2 * b + 1) / 3 };
        color |= Pack(palette[index], bits[ch]) << shift[ch];
    }
    TArray<uint8_t> * out = RiffChunkWriteLock(riff, TRN_TEX_CHUNK_COLOR);
    ASSERT(out);
    out->Add((uint8_t) color);
    out->Add((uint8_t) (color >> 8));
    RiffChunkWriteUnlock(riff, TRN_TEX_CHUNK_COLOR);
}
