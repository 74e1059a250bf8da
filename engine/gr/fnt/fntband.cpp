// Cutting the visible part of a text into bands and stacking bands in pages.

#include "engine/gr/fnt/fnt.h"
#include "engine/gr/fnt/fntlocal.h"

#include <algorithm>

namespace {

constexpr unsigned BAND_DIM_MIN = 4;
constexpr unsigned PAGE_CX      = 256;

// Texel counts from world distances. Arguments are clamped to 0..limit
// first, so a text lying wholly outside the clip rect gives a position past
// the text's edge instead of a wrapped or out-of-range value.
unsigned FloorTexels (float value, unsigned limit) {
    return MathFloorUnsigned(std::clamp(value, 0.0f, float(limit)));
}

unsigned CeilTexels (float value, unsigned limit) {
    return MathCeilUnsigned(std::clamp(value, 0.0f, float(limit)));
}

unsigned BandsOf (const FntBand & band) {
    return (band.m_rect.x1 - band.m_rect.x0 + 255) / 255;
}

} // namespace

FntBand::~FntBand () {
    MemFree(m_storage);
}

void FntBandInit (FntBand * band, float height, const MathVec2 & pos, const FntRectF & clip, Coord2u dims) {
    ASSERT(band);
    band->m_bandDims = { BAND_DIM_MIN, BAND_DIM_MIN };
    band->m_rect     = {};
    float width = dims.y ? height * float(dims.x) / float(dims.y) : 0.0f;
    if (dims.x && dims.y && width != 0.0f && height != 0.0f) {
        const unsigned w = dims.x, h = dims.y;
        FntRectU rect = { 0, 0, w, h };
        if (pos.x < clip.x0)
            rect.x0 = FloorTexels((clip.x0 - pos.x) * float(w) / width, w);
        if (pos.x + width > clip.x1)
            rect.x1 = CeilTexels(float(w) * std::max(0.0f, clip.x1 - pos.x) / width, w);
        // World y points up; texel row 0 is the top of the text.
        if (pos.y < clip.y0)
            rect.y1 = h - FloorTexels((clip.y0 - pos.y) * float(h) / height, h);
        if (pos.y + height > clip.y1)
            rect.y0 = FloorTexels((pos.y + height - clip.y1) * float(h) / height, h);
        if (rect.x1 > rect.x0 && rect.y1 > rect.y0)
            band->m_rect = rect;
    }
    FntBandAlloc(band);
}

void FntBandAlloc (FntBand * band) {
    const FntRectU & rect = band->m_rect;
    unsigned cx = std::max(BAND_DIM_MIN, FntRoundUpPow2(std::min(rect.x1 - rect.x0 + 2, FONT_MAX_CY)));
    unsigned cy = std::max(BAND_DIM_MIN, FntRoundUpPow2(std::min(rect.y1 - rect.y0 + 1, FONT_MAX_CY)));
    band->m_bandDims = { cx, cy };
    band->m_levels   = MathHighBitPos(std::max(cx, cy)) + 1;

    size_t bytes = band->m_levels * sizeof(uint8_t *);
    for (unsigned level = 0; level < band->m_levels; ++level)
        bytes += size_t(std::max(1u, cx >> level)) * std::max(1u, cy >> level);
    band->m_storage = static_cast<uint8_t **>(MEM_REALLOC(band->m_storage, bytes));
    uint8_t * bits = reinterpret_cast<uint8_t *>(band->m_storage + band->m_levels);
    for (unsigned level = 0; level < band->m_levels; ++level) {
        band->m_storage[level] = bits;
        bits += size_t(std::max(1u, cx >> level)) * std::max(1u, cy >> level);
    }
}

bool FntBandGetDims (const FntBand & band, unsigned index, Coord2u * bandDims, FntRectI * bandClip, int * nextClipLeft) {
    ASSERT(bandDims || bandClip || nextClipLeft);
    const FntRectU & rect  = band.m_rect;
    const int        right = int(rect.x1);
    int64_t x0 = int64_t(rect.x0) - 1 + int64_t(index) * (band.m_bandDims.x - 1);
    if (x0 >= right)
        return false;
    int64_t x1   = x0 + band.m_bandDims.x;
    Coord2u dims = band.m_bandDims;
    if (x1 > right + 1) {
        x1     = right + 1;
        dims.x = std::max(BAND_DIM_MIN, FntRoundUpPow2(unsigned(x1 - x0)));
    }
    if (bandDims)
        *bandDims = dims;
    if (bandClip)
        *bandClip = { int(x0), int(rect.y0), int(x1), int(rect.y1) };
    if (nextClipLeft)
        *nextClipLeft = int(x1) - 1;
    return true;
}

void FntBandGetPagePos (const FntBand & band, unsigned index, unsigned * page, Coord2u * pos) {
    ASSERT(page && pos);
    unsigned bandsPerPage = FONT_MAX_CY / band.m_bandDims.y;
    *page = index / bandsPerPage;
    *pos  = { 0, (index % bandsPerPage) * band.m_bandDims.y };
}

uint8_t * const * FntBandGetLevels (const FntBand & band) {
    return band.m_storage;
}

unsigned FntBandLayoutPage (const FntBand & band, unsigned * pageCount, Coord2u * fullDims, Coord2u * lastDims,
                            unsigned * fullLevels, unsigned * lastLevels) {
    ASSERT(pageCount && fullDims && lastDims);
    const Coord2u & bandDims     = band.m_bandDims;
    unsigned        w            = band.m_rect.x1 - band.m_rect.x0;
    unsigned        bands        = BandsOf(band);
    unsigned        bandsPerPage = FONT_MAX_CY / bandDims.y;
    FNT_ASSERT_TEXT(bandsPerPage * bandDims.y == FONT_MAX_CY, "bandsPerPage * m_bandDims.y == FONT_MAX_CY");

    unsigned pages    = (bands + bandsPerPage - 1) / bandsPerPage;
    unsigned lastOnes = (bands + bandsPerPage - 1) % bandsPerPage + 1;
    Coord2u  last;
    if (lastOnes == 1) {
        unsigned cx = w + 2 <= PAGE_CX ? w + 2 : w + 2 - (bands - 1) * 255;
        last = { std::max({ FntRoundUpPow2(cx), bandDims.y, BAND_DIM_MIN }), bandDims.y };
    } else {
        last = { PAGE_CX, std::max(BAND_DIM_MIN, FntRoundUpPow2(lastOnes * bandDims.y)) };
    }
    // Aspect at most 8:1.
    while (MathHighBitPos(last.x) > MathHighBitPos(last.y) + 3)
        last.y *= 2;

    unsigned lastLevelCount = std::min(band.m_levels, MathHighBitPos(std::max(last.x, last.y)) + 1);
    *pageCount = pages;
    *lastDims  = last;
    *fullDims  = pages >= 2 ? Coord2u{ PAGE_CX, FONT_MAX_CY } : last;
    if (lastLevels)
        *lastLevels = lastLevelCount;
    if (fullLevels)
        *fullLevels = pages >= 2 ? band.m_levels : lastLevelCount;
    return lastLevelCount;
}

uint8_t * FntBandClear (FntBand * band, Coord2u dims) {
    ASSERT(dims.x <= band->m_bandDims.x && dims.y <= band->m_bandDims.y);
    MemZero(band->m_storage[0], size_t(dims.x) * dims.y);
    return band->m_storage[0];
}
