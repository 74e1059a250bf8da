// Bloat of stripped terrain data: decodes the heights and bit-packed lists,
// computes the intensities, and frames every chunk with its length.

#include "engine/terrain/terrain.h"

#include "base/rtl/error.h"
#include "engine/map/mapdata.h"
#include "engine/map/services/mschunk.h"
#include "engine/terrain/trnbitstore.h"
#include "engine/terrain/trncodecheight.h"
#include "engine/terrain/trndata.h"

#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t HEADER_MARK_MASK = 0xc0;
constexpr uint32_t HEADER_MARK      = 0x80;
constexpr float    ANGLE_STEP_NUM   = 282.74335f;
constexpr float    ANGLE_STEP_DEN   = 45720.0f;

struct Bloat {
    MapRect           mapRect;
    const uint8_t *   cursor;
    const uint8_t *   end;
    TArray<uint8_t> * out;
    TrnCoord          dims;
    float             angle;
    unsigned          heightsAt;
};

unsigned Left (const Bloat * b) {
    return (unsigned) (b->end - b->cursor);
}

uint8_t * Append (Bloat * b, unsigned bytes) {
    const unsigned at = b->out->Count();
    b->out->SetCount(at + bytes);
    return b->out->Ptr() + at;
}

bool Expect (Bloat * b, unsigned tag) {
    return MapChunkReadExpect(MAP_STAGE_STRIP, &b->cursor, b->end, tag, nullptr) != 0;
}

// The next stripped tag is the one given; the cursor stays when it is not.
bool Optional (Bloat * b, unsigned tag) {
    const uint8_t * before = b->cursor;
    if (Expect(b, tag))
        return true;
    b->cursor = before;
    return false;
}

bool CopyChunk (Bloat * b, unsigned tag, unsigned bytes) {
    if (!Expect(b, tag) || Left(b) < bytes)
        return false;
    MapChunkWriteHeader(MAP_STAGE_BLOAT, tag, bytes, nullptr, b->out);
    memcpy(Append(b, bytes), b->cursor, bytes);
    b->cursor += bytes;
    return true;
}

bool BloatSignature (Bloat * b) {
    if (Left(b) < 8 || TrnLe32(b->cursor) != TRN_DATA_SIGNATURE || TrnLe32(b->cursor + 4) != TRN_DATA_VERSION)
        return false;
    memcpy(Append(b, 8), b->cursor, 8);
    b->cursor += 8;
    return true;
}

bool BloatHeader (Bloat * b) {
    if (!Expect(b, TRN_TAG_HEADER) || Left(b) < TRN_STRIP_HEADER_BYTES)
        return false;
    const uint8_t * p = b->cursor;
    const uint32_t  w = TrnLe32(p);
    if ((w & HEADER_MARK_MASK) != HEADER_MARK || (w >> 8 & 0xff) != (uint32_t) TRN_XY_DIST)
        return false;
    b->dims  = { ((w >> 24) + 1) * TRN_CHUNK_SIZE, ((w >> 16 & 0xff) + 1) * TRN_CHUNK_SIZE };
    b->angle = (float) p[4] * ANGLE_STEP_NUM / ANGLE_STEP_DEN;
    // The data must cover the map exactly.
    if (!TrnDimsValid(b->dims.x, b->dims.y) || (float) b->dims.x * TRN_XY_DIST != b->mapRect.x1 - b->mapRect.x0
        || (float) b->dims.y * TRN_XY_DIST != b->mapRect.y1 - b->mapRect.y0)
        return false;
    MapChunkWriteHeader(MAP_STAGE_BLOAT, TRN_TAG_HEADER, TRN_HEADER_BYTES, nullptr, b->out);
    uint8_t * h = Append(b, TRN_HEADER_BYTES);
    TrnPutLe32(h, b->dims.x);
    TrnPutLe32(h + 4, b->dims.y);
    TrnPutLeF32(h + 8, TRN_CHUNK_UNITS * (float) (w & 0x3f));
    TrnPutLeF32(h + 12, b->angle);
    TrnPutLe16(h + 16, TrnLe16(p + 5));
    TrnPutLeF32(h + 18, (float) p[7] * 2.0f / 255.0f);
    TrnPutLeF32(h + 22, (float) p[8] * 2.0f / 255.0f);
    b->cursor += TRN_STRIP_HEADER_BYTES;
    return true;
}

bool BloatHeights (Bloat * b) {
    if (!Expect(b, TRN_TAG_HEIGHTS))
        return false;
    MapChunkWriteHeader(MAP_STAGE_BLOAT, TRN_TAG_HEIGHTS, b->dims.x * b->dims.y * 4, nullptr, b->out);
    b->heightsAt = b->out->Count();
    return TrnHeightDecode(b->dims, &b->cursor, b->end, b->out);
}

bool BloatTileIds (Bloat * b) {
    return CopyChunk(b, TRN_TAG_TILE_IDS, b->dims.x * b->dims.y);
}

// A count, a width of 1 to 7 bits and the values; an empty list fails, as
// the import needs every table.
bool BitList (Bloat * b, unsigned tag) {
    if (!Expect(b, tag) || !Left(b) || !b->cursor[0])
        return false;
    TrnBitReader reader;
    TrnBitReaderInit(&reader, b->cursor, Left(b));
    const unsigned count = TrnBitReaderRead(&reader, 8);
    const unsigned width = TrnBitReaderRead(&reader, 3);
    if (!width || Left(b) < (width * count + 18) / 8)
        return false;
    MapChunkWriteHeader(MAP_STAGE_BLOAT, tag, count + 1, nullptr, b->out);
    uint8_t * p = Append(b, count + 1);
    p[0]        = (uint8_t) count;
    for (unsigned i = 0; i < count; ++i)
        p[1 + i] = (uint8_t) TrnBitReaderRead(&reader, width);
    TrnBitReaderAlign(&reader);
    b->cursor += TrnBitReaderBytesConsumed(&reader);
    return true;
}

bool BloatTileTypes (Bloat * b) {
    return BitList(b, TRN_TAG_TILE_TYPES);
}

bool BloatTileFlags (Bloat * b) {
    return BitList(b, TRN_TAG_TILE_FLAGS);
}

bool BloatVariants (Bloat * b) {
    return CopyChunk(b, TRN_TAG_VARIANTS, b->dims.x * b->dims.y / 4);
}

// Heights are stored chunk by chunk; the intensity works on rows.
bool BloatIntensities (Bloat * b) {
    const TrnCoord d = b->dims;
    TArray<float>  rows(64);
    rows.SetCount(d.x * d.y);
    const uint8_t * h = b->out->Ptr() + b->heightsAt;
    for (unsigned cy = 0; cy < d.y / TRN_CHUNK_SIZE; ++cy)
        for (unsigned cx = 0; cx < d.x / TRN_CHUNK_SIZE; ++cx)
            for (unsigned i = 0; i < TRN_CHUNK_CELLS; ++i, h += 4)
                rows.Ptr()[(cy * TRN_CHUNK_SIZE + i / TRN_CHUNK_SIZE) * d.x + cx * TRN_CHUNK_SIZE + i % TRN_CHUNK_SIZE] =
                    TrnLeF32(h);
    TArray<uint8_t> lit(64);
    TrnIntensityGrid(d, { std::cos(b->angle), 0.0f, std::sin(b->angle) }, rows.Ptr(), &lit);
    MapChunkWriteHeader(MAP_STAGE_BLOAT, TRN_TAG_INTENSITY, d.x * d.y, nullptr, b->out);
    uint8_t * out = Append(b, d.x * d.y);
    for (unsigned cy = 0; cy < d.y / TRN_CHUNK_SIZE; ++cy)
        for (unsigned cx = 0; cx < d.x / TRN_CHUNK_SIZE; ++cx)
            for (unsigned i = 0; i < TRN_CHUNK_CELLS; ++i)
                *out++ = lit.Ptr()[(cy * TRN_CHUNK_SIZE + i / TRN_CHUNK_SIZE) * d.x + cx * TRN_CHUNK_SIZE + i % TRN_CHUNK_SIZE];
    return true;
}

bool BloatShadows (Bloat * b) {
    TrnShadowSet set;
    TrnShadowSetInit(&set, { b->dims.x / TRN_CHUNK_SIZE, b->dims.y / TRN_CHUNK_SIZE });
    if (Optional(b, TRN_TAG_SHADOWS) && !TrnShadowRead(&set, &b->cursor, b->end))
        return false;
    unsigned lengthAt = 0;
    MapChunkWriteHeader(MAP_STAGE_BLOAT, TRN_TAG_SHADOWS, 0, &lengthAt, b->out);
    TrnShadowWrite(set, b->out);
    MapChunkPatchLength(MAP_STAGE_BLOAT, lengthAt, b->out);
    return true;
}

bool BloatShiny (Bloat * b) {
    const uint8_t * before = b->cursor;
    if (!Optional(b, TRN_TAG_VARIANTS))
        return true;
    b->cursor = before;
    return CopyChunk(b, TRN_TAG_VARIANTS, TRN_SHINY_BYTES);
}

bool BloatEnd (Bloat * b) {
    if (!Expect(b, TRN_TAG_END))
        return false;
    MapChunkWriteHeader(MAP_STAGE_BLOAT, TRN_TAG_END, 0, nullptr, b->out);
    return true;
}

} // namespace

int TrnBloat (const MapRect & mapRect, unsigned bytes, const void * data, MapProgress * progress,
              TArray<uint8_t> * out) {
    ASSERT(!bytes || data);
    ASSERT(out);
    ASSERT(progress);
    static bool (* const steps[TRN_DATA_STEPS])(Bloat *) = {
        BloatSignature, BloatHeader,   BloatHeights, BloatTileIds, BloatTileTypes, BloatTileFlags,
        BloatVariants,  BloatIntensities, BloatShadows, BloatShiny, BloatEnd,
    };
    static const float costs[TRN_DATA_STEPS] = { 0.04f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.04f, 0.04f };
    Bloat b = { mapRect, (const uint8_t *) data, (const uint8_t *) data + bytes, out, { 0, 0 }, 0, 0 };
    return TrnRunSteps(steps, costs, &b, progress) ? 1 : 0;
}
