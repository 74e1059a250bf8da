// The terrain map manager: grids, tile tables, shadows and variants.

#include "engine/terrain/trnmap.h"

#include "engine/terrain/trncodecshadow.h"

#include <cstring>

namespace {

constexpr unsigned VARIANT_ROW_BYTES = TRN_CHUNK_SIZE / 4;

} // namespace

TrnMapMgr::TrnMapMgr (TrnCoord dims_)
    : dims(dims_), heights(dims_), heightRanges(16), tileIds(dims_), tileFlags(16), tileTypes(16),
      intensity(dims_), debugDisplay(0) {
    const TrnCoord chunkDims = { dims.x / TRN_CHUNK_SIZE, dims.y / TRN_CHUNK_SIZE };
    heightRanges.SetCount(chunkDims.x * chunkDims.y);
    heightRanges.ZeroRange(0, heightRanges.Count());
    TrnShadowSetInit(&shadows, chunkDims);
    variants.x = dims.x;
    variants.y = dims.y;
    variants.bytes.SetCount(dims.x * dims.y / 4);
    variants.bytes.ZeroRange(0, variants.bytes.Count());
}

void TrnShadowSetInit (TrnShadowSet * set, TrnCoord chunkDims) {
    set->chunkDims   = chunkDims;
    const unsigned n = chunkDims.x * chunkDims.y;
    set->records.SetCount(n);
    set->cellBits.SetCount(n * TRN_SHADOW_CELL_BYTES);
    for (unsigned i = 0; i < n; ++i)
        set->records.Ptr()[i] = { 0, nullptr, set->cellBits.Ptr() + i * TRN_SHADOW_CELL_BYTES };
    TrnShadowSetEmpty(set);
}

void TrnShadowSetEmpty (TrnShadowSet * set) {
    set->m_shadowData.SetCount(0);
    for (unsigned i = 0; i < set->records.Count(); ++i) {
        set->records.Ptr()[i].bytes   = 0;
        set->records.Ptr()[i].encoded = nullptr;
    }
    set->cellBits.ZeroRange(0, set->cellBits.Count());
}

void TrnShadowSetDefault (TrnShadowSet * set) {
    TrnShadowSetEmpty(set);
    const uint8_t clear[TRN_SHADOW_STRIDE] = {};
    set->m_shadowData.SetCount(2 * TRN_SHADOW_SIDE);
    unsigned bytes = 0;
    // Every row is the same all-clear row.
    for (unsigned row = 0; row < TRN_SHADOW_SIDE; ++row) {
        unsigned rowBytes = 0;
        TrnShadowEncode(clear, TRN_SHADOW_SIDE, 0, 1, 2, set->m_shadowData.Ptr() + bytes, &rowBytes);
        ASSERT(rowBytes == 2);
        bytes += rowBytes;
    }
    for (unsigned i = 0; i < set->records.Count(); ++i)
        set->records.Ptr()[i] = { bytes, set->m_shadowData.Ptr(), set->records.Ptr()[i].cellBits };
}

bool TrnShadowRead (TrnShadowSet * set, const uint8_t ** cursor, const uint8_t * end) {
    TrnShadowSetEmpty(set);
    const uint8_t * p     = *cursor;
    const unsigned  count = set->records.Count();
    TArray<uint32_t> offsets(16);
    offsets.SetCount(count);
    for (unsigned i = 0; i < count; ++i) {
        if (end - p < 4) {
            TrnShadowSetEmpty(set);
            return false;
        }
        const uint32_t bytes = TrnLe32(p);
        p += 4;
        if ((uint64_t) bytes + TRN_SHADOW_CELL_BYTES > (uint64_t) (end - p)) {
            TrnShadowSetEmpty(set);
            return false;
        }
        offsets.Ptr()[i] = set->m_shadowData.Count();
        set->records.Ptr()[i].bytes = bytes;
        set->m_shadowData.SetCount(offsets.Ptr()[i] + bytes);
        if (bytes)
            memcpy(set->m_shadowData.Ptr() + offsets.Ptr()[i], p, bytes);
        p += bytes;
        memcpy(set->records.Ptr()[i].cellBits, p, TRN_SHADOW_CELL_BYTES);
        p += TRN_SHADOW_CELL_BYTES;
    }
    for (unsigned i = 0; i < count; ++i)
        set->records.Ptr()[i].encoded = set->m_shadowData.Ptr() + offsets.Ptr()[i];
    *cursor = p;
    return true;
}

void TrnShadowWrite (const TrnShadowSet & set, TArray<uint8_t> * out) {
    for (unsigned i = 0; i < set.records.Count(); ++i) {
        const TrnShadowRecord & record = set.records.Ptr()[i];
        const unsigned          at     = out->Count();
        out->SetCount(at + 4 + record.bytes + TRN_SHADOW_CELL_BYTES);
        uint8_t * p = out->Ptr() + at;
        TrnPutLe32(p, record.bytes);
        if (record.bytes)
            memcpy(p + 4, record.encoded, record.bytes);
        memcpy(p + 4 + record.bytes, record.cellBits, TRN_SHADOW_CELL_BYTES);
    }
}

bool TrnShadowDecode (const TrnShadowSet & set, TrnCoord chunk, uint8_t * out) {
    ASSERT(chunk.x < set.chunkDims.x && chunk.y < set.chunkDims.y);
    const TrnShadowRecord & record = set.records.Ptr()[chunk.y * set.chunkDims.x + chunk.x];
    return TrnShadowDecodeRows(record.bytes, record.encoded, out, TRN_SHADOW_SIDE, TRN_SHADOW_STRIDE,
                               TRN_SHADOW_SIDE);
}

bool TrnVariantsRead (TrnVariants * variants, const uint8_t ** cursor, const uint8_t * end) {
    const unsigned bytes = variants->x * variants->y / 4;
    if ((unsigned) (end - *cursor) < bytes)
        return false;
    const unsigned  rowBytes = variants->x / 4;
    const uint8_t * p        = *cursor;
    for (unsigned by = 0; by < variants->y / TRN_CHUNK_SIZE; ++by)
        for (unsigned bx = 0; bx < variants->x / TRN_CHUNK_SIZE; ++bx)
            for (unsigned row = 0; row < TRN_CHUNK_SIZE; ++row, p += VARIANT_ROW_BYTES)
                memcpy(variants->bytes.Ptr() + (by * TRN_CHUNK_SIZE + row) * rowBytes + bx * VARIANT_ROW_BYTES, p,
                       VARIANT_ROW_BYTES);
    *cursor += bytes;
    return true;
}
