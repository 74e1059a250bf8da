// The run-length glyph reader, and measuring, blitting and profiling glyphs.
//
// A glyph is a stream of nibbles, the low nibble of a byte first: a header
// (top, width - 1, height - 1 as numbers), a type nibble, then the pixels
// row by row as spans. Type 0 and 15 alternate spans of 0x00 and 0xFF,
// starting with g_fntRleValues[type]; type 1 gives each span a value nibble,
// and only values 0 and 15 carry a span length. A glyph ends with the byte
// that holds its last nibble.

#include "engine/gr/fnt/fnt.h"
#include "engine/gr/fnt/fntlocal.h"
#include "base/rtl/log.h"

#include <algorithm>

const uint8_t g_fntRleValues[16] = {
    0x00, 0x66, 0x79, 0x8D, 0x97, 0xA5, 0xAF, 0xBD, 0xC6, 0xCE, 0xD6, 0xDE, 0xE7, 0xEF, 0xF7, 0xFF,
};

namespace {

constexpr unsigned RLE_TYPE_DARK_FIRST   = 0x0;
constexpr unsigned RLE_TYPE_LEVELS       = 0x1;
constexpr unsigned RLE_TYPE_BRIGHT_FIRST = 0xF;

// A fault leaves the reader without pixels, so every later read stops.
bool FntRleFail (FntRleReader * reader) {
    if (!reader->m_failed && reader->m_glyph) {
        LogPrintfThrottledA(LOG_ERROR, __FILE__, __LINE__, "Font glyph data is malformed or truncated after %u bytes of the glyph",
                            unsigned(reader->m_byte + reader->m_half - reader->m_glyph));
    } else if (!reader->m_failed) {
        LogPrintfThrottledA(LOG_ERROR, __FILE__, __LINE__, "Font glyph offset lies outside its range data");
    }
    reader->m_failed    = true;
    reader->m_remaining = 0;
    reader->m_spanCount = 0;
    return false;
}

bool FntRleReadNibble (FntRleReader * reader, unsigned * nibble) {
    *nibble = 0;  // defined after a failure too, which the compiler cannot always follow
    if (reader->m_failed)
        return false;
    if (reader->m_byte >= reader->m_end)
        return FntRleFail(reader);
    if (reader->m_half) {
        *nibble        = *reader->m_byte++ >> 4;
        reader->m_half = 0;
    } else {
        *nibble        = *reader->m_byte & 0xF;
        reader->m_half = 1;
    }
    return true;
}

// 0 to 127: n < 8 as it is, else (n & 7) + 8 x the next nibble.
bool FntRleReadNumber (FntRleReader * reader, unsigned * number) {
    unsigned n, high;
    if (!FntRleReadNibble(reader, &n))
        return false;
    if (n < 8) {
        *number = n;
        return true;
    }
    if (!FntRleReadNibble(reader, &high))
        return false;
    *number = (n & 7) + 8 * high;
    return true;
}

// n + 1, and further nibbles added while the one just added was 15. The sum
// saturates: a span is cut at the glyph's last pixel anyway.
bool FntRleReadSpanLength (FntRleReader * reader, unsigned * length) {
    unsigned n;
    if (!FntRleReadNibble(reader, &n))
        return false;
    unsigned sum = n + 1;
    while (n == 15) {
        if (!FntRleReadNibble(reader, &n))
            return false;
        sum = sum > 0xFFFFFFFFu - n ? 0xFFFFFFFFu : sum + n;
    }
    *length = sum;
    return true;
}

// Called while pixels remain.
bool FntRleNextSpan (FntRleReader * reader) {
    unsigned length = 1;
    if (reader->m_rleType == RLE_TYPE_LEVELS) {
        unsigned v;
        if (!FntRleReadNibble(reader, &v))
            return false;
        reader->m_value = g_fntRleValues[v];
        if ((v == 0 || v == 15) && !FntRleReadSpanLength(reader, &length))
            return false;
    } else {
        reader->m_value ^= 0xFF;
        if (!FntRleReadSpanLength(reader, &length))
            return false;
    }
    reader->m_spanCount = std::min(length, reader->m_remaining);
    return true;
}

void FntRleAdvance (FntRleReader * reader, unsigned count) {
    reader->m_spanCount -= count;
    reader->m_remaining -= count;
    if (!reader->m_spanCount && reader->m_remaining)
        FntRleNextSpan(reader);
}

} // namespace

bool FntRleInit (FntRleReader * reader, const uint8_t * glyph, const uint8_t * end) {
    ASSERT(reader && glyph && glyph <= end);
    *reader          = {};
    reader->m_byte   = glyph;
    reader->m_glyph  = glyph;
    reader->m_end    = end;
    unsigned top, widthLess1, heightLess1, type;
    if (!FntRleReadNumber(reader, &top) || !FntRleReadNumber(reader, &widthLess1)
        || !FntRleReadNumber(reader, &heightLess1) || !FntRleReadNibble(reader, &type))
        return false;
    if (type != RLE_TYPE_DARK_FIRST && type != RLE_TYPE_LEVELS && type != RLE_TYPE_BRIGHT_FIRST)
        return FntRleFail(reader);
    reader->m_top       = top;
    reader->m_width     = widthLess1 + 1;
    reader->m_height    = heightLess1 + 1;
    reader->m_rleType   = type;
    reader->m_remaining = reader->m_width * reader->m_height;
    // The first span of a two-level glyph toggles to g_fntRleValues[type].
    reader->m_value     = g_fntRleValues[type] ^ 0xFF;
    return FntRleNextSpan(reader);
}

bool FntRleReadPixel (FntRleReader * reader, unsigned * value) {
    if (reader->m_failed) {
        *value = 0;
        return false;
    }
    FNT_ASSERT_TEXT(reader->m_spanCount, "m_spanCount");
    *value = reader->m_value;
    FntRleAdvance(reader, 1);
    return true;
}

bool FntRleReadSpan (FntRleReader * reader, unsigned * value, unsigned * count) {
    if (reader->m_failed) {
        *value = 0;
        *count = 0;
        return false;
    }
    FNT_ASSERT_TEXT(reader->m_spanCount, "m_spanCount");
    FNT_ASSERT_TEXT(reader->m_remaining >= reader->m_spanCount, "m_remaining >= m_spanCount");
    *value = reader->m_value;
    *count = reader->m_spanCount;
    FntRleAdvance(reader, reader->m_spanCount);
    return true;
}

bool FntRleSkip (FntRleReader * reader, unsigned advance) {
    if (reader->m_failed)
        return false;
    FNT_ASSERT_TEXT(advance <= reader->m_remaining, "advance <= m_remaining");
    while (advance && !reader->m_failed) {
        FNT_ASSERT_TEXT(reader->m_spanCount, "m_spanCount");
        unsigned take = std::min(advance, reader->m_spanCount);
        FntRleAdvance(reader, take);
        advance -= take;
    }
    return !reader->m_failed;
}

const uint8_t * FntRleEnd (const FntRleReader & reader) {
    return reader.m_byte + reader.m_half;
}

bool FntGlyphOpen (FntRleReader * reader, const FntGlyph & record, const uint8_t * data, unsigned bytes) {
    ASSERT(data || !bytes);
    if (record.offset >= bytes) {
        *reader = {};
        return FntRleFail(reader);
    }
    return FntRleInit(reader, data + record.offset, data + bytes);
}

unsigned FntGlyphMeasure (FntGlyph * record, const uint8_t * data, unsigned bytes, unsigned offset, unsigned range) {
    ASSERT(record);
    record->offset = offset;
    record->range  = range;
    FntRleReader reader;
    if (!FntGlyphOpen(&reader, *record, data, bytes) || !FntRleSkip(&reader, reader.m_remaining))
        return 0;
    return unsigned(FntRleEnd(reader) - (data + offset));
}

Coord2u FntGlyphGetDims (const FntGlyph & record, const uint8_t * data, unsigned bytes) {
    FntRleReader reader;
    if (!FntGlyphOpen(&reader, record, data, bytes))
        return { 0, 0 };
    return { reader.m_width, reader.m_height };
}

void FntGlyphBlt (const FntGlyph & record, const uint8_t * data, unsigned bytes, uint8_t * dest, unsigned destPitch,
                  const FntRectU & rect) {
    ASSERT(dest);
    FntRleReader reader;
    if (!FntGlyphOpen(&reader, record, data, bytes))
        return;
    // A glyph that fails later draws nothing either.
    FntRleReader check = reader;
    if (!FntRleSkip(&check, check.m_remaining))
        return;

    const unsigned width    = reader.m_width;
    const unsigned rowFirst = std::max(reader.m_top, rect.y0);
    const unsigned rowEnd   = std::min(rect.y1, reader.m_top + reader.m_height);
    const unsigned colEnd   = std::min(rect.x1, width);
    if (rowEnd <= rowFirst || colEnd <= rect.x0)
        return;
    FntRleSkip(&reader, (rowFirst - reader.m_top) * width + rect.x0);
    for (unsigned row = rowFirst; row < rowEnd; ++row) {
        uint8_t * out = dest + size_t(row - rect.y0) * destPitch;
        for (unsigned col = rect.x0; col < colEnd; ++col) {
            unsigned value;
            FntRleReadPixel(&reader, &value);
            out[col - rect.x0] = uint8_t(std::max<unsigned>(out[col - rect.x0], value));
        }
        if (row + 1 < rowEnd)
            FntRleSkip(&reader, width - colEnd + rect.x0);
    }
}

void FntProfileSetPlain (FntProfile * profile, unsigned width) {
    for (unsigned b = 0; b < 4; ++b) {
        profile->left[b]  = 0;
        profile->width[b] = width;
    }
    profile->hasProfile = 0;
}

void FntProfileMeasure (FntProfile * profile, FntRleReader * reader, unsigned top, unsigned bottomGap,
                        unsigned threshold) {
    const unsigned cellHeight = top + reader->m_height + bottomGap;
    ASSERT(cellHeight);
    uint32_t smallest[4] = { 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu };
    uint32_t largest[4]  = {};
    for (unsigned row = 0; row < reader->m_height; ++row) {
        unsigned band = (top + row) * 4 / cellHeight;
        for (unsigned col = 0; col < reader->m_width; ++col) {
            unsigned value;
            if (!FntRleReadPixel(reader, &value)) {
                FntProfileSetPlain(profile, 0);
                return;
            }
            if (band < 4 && value >= threshold) {
                smallest[band] = std::min(smallest[band], col);
                largest[band]  = std::max(largest[band], col);
            }
        }
    }
    for (unsigned b = 0; b < 4; ++b) {
        profile->left[b]  = smallest[b];
        profile->width[b] = smallest[b] == 0xFFFFFFFFu ? 0 : largest[b] - smallest[b] + 1;
    }
    profile->hasProfile = 1;
}

void FntGlyphBuildProfile (FntGlyph * record, const uint8_t * data, unsigned bytes, Coord2u cellDims,
                           unsigned threshold, bool letter) {
    ASSERT(record);
    ASSERT(cellDims.y);
    FntRleReader reader;
    if (!FntGlyphOpen(&reader, *record, data, bytes)) {
        FntProfileSetPlain(&record->profile, 0);
        return;
    }
    if (!letter) {
        FntProfileSetPlain(&record->profile, reader.m_width);
        return;
    }
    // Wraps for a glyph taller than its cell; the sum in FntProfileMeasure
    // wraps back to the cell height, and the rows past it fall into no band.
    unsigned bottomGap = cellDims.y - reader.m_height - reader.m_top;
    FntProfileMeasure(&record->profile, &reader, reader.m_top, bottomGap, threshold);
}
