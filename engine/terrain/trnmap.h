#pragma once
// The per-vertex data of a terrain (heights, tile ids, intensities), the
// tables indexed by tile id, the per-chunk height ranges and shadows, and the
// 2-bit tile variant of every cell.

#include <cstdint>

#include "base/rtl/array.h"
#include "engine/terrain/trngrid.h"

constexpr unsigned TRN_SHADOW_CELL_BYTES = TRN_CHUNK_CELLS / 8;  // 32 rows of 4 bytes

struct TrnShadowRecord {
    uint32_t        bytes;
    const uint8_t * encoded;
    uint8_t *       cellBits;  // bit 7 of a row's first byte is cell 0; set: wholly in shadow
};

struct TrnShadowSet {
    TArray<TrnShadowRecord> records;
    TrnCoord                chunkDims;
    TArray<uint8_t>         cellBits;
    TArray<uint8_t>         m_shadowData{ 256 };
};

struct TrnHeightRange {
    float min;
    float max;
};

struct TrnVariants {
    uint32_t        x;
    uint32_t        y;
    TArray<uint8_t> bytes;  // 2 bits a cell, row-major, cell x at bits 2 (x mod 4)
};

struct TrnMapMgr {
    TrnCoord                dims;
    MapBlockGrid<float>     heights;
    TArray<TrnHeightRange>  heightRanges;
    MapBlockGrid<uint8_t>   tileIds;
    TArray<uint32_t>        tileFlags;
    TArray<uint8_t>         tileTypes;
    MapBlockGrid<uint8_t>   intensity;
    TrnShadowSet            shadows;
    TrnVariants             variants;
    uint32_t                debugDisplay;

    explicit TrnMapMgr (TrnCoord dims);
    unsigned GetTileCount () const { return tileTypes.Count(); }
};

// Sizes the records and cell bits for the chunks, every shadow empty.
void TrnShadowSetInit (TrnShadowSet * set, TrnCoord chunkDims);
// Empty shadows: length 0, clear cells.
void TrnShadowSetEmpty (TrnShadowSet * set);
// One all-clear image shared by every chunk.
void TrnShadowSetDefault (TrnShadowSet * set);
// Per chunk: u32 length, the encoded bytes, 128 cell-bit bytes. Fails on a
// length past the data; the set is then left empty.
bool TrnShadowRead (TrnShadowSet * set, const uint8_t ** cursor, const uint8_t * end);
void TrnShadowWrite (const TrnShadowSet & set, TArray<uint8_t> * out);
// 272 rows of 34 bytes.
bool TrnShadowDecode (const TrnShadowSet & set, TrnCoord chunk, uint8_t * out);
// The cell grid in 32 x 32-cell blocks of 32 rows of 8 bytes.
bool TrnVariantsRead (TrnVariants * variants, const uint8_t ** cursor, const uint8_t * end);
