#include "testing/qvtest.h"
#include "engine/gr/fnt/fnt.h"
#include "engine/gr/fnt/tests/fnttest.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <numeric>
#include <string>

using fnttest::Bytes;
using fnttest::Pack;

namespace {

std::vector<unsigned> ReadAllPixels (FntRleReader * reader) {
    std::vector<unsigned> pixels;
    while (reader->m_remaining) {
        unsigned value;
        EXPECT_TRUE(FntRleReadPixel(reader, &value));
        pixels.push_back(value);
    }
    return pixels;
}

struct DefaultRange {
    unsigned        first;
    const uint8_t * data;
    unsigned        bytes;
    Coord2u         cell;
};

DefaultRange GetDefault () {
    DefaultRange range;
    FntGetDefaultRange(&range.first, &range.data, &range.bytes, &range.cell);
    return range;
}

// The offsets of the glyphs of a range, measured one after another.
std::vector<unsigned> MeasureAll (const uint8_t * data, unsigned bytes) {
    std::vector<unsigned> offsets;
    for (unsigned offset = 0; offset < bytes;) {
        FntGlyph record{};
        unsigned length = FntGlyphMeasure(&record, data, bytes, offset, 0);
        if (!length)
            break;
        offsets.push_back(offset);
        offset += length;
    }
    return offsets;
}

} // namespace

TEST(FntRle, NumbersAndSpanLengths) {
    // Top 17 (nibbles 9, 2), width 1, height 34 (9, 4), type 15, then one span
    // of 16 + 15 + 3 pixels.
    Bytes glyph = Pack({ 9, 2, 0, 9, 4, 15, 15, 15, 3 });
    FntRleReader reader;
    ASSERT_TRUE(FntRleInit(&reader, glyph.data(), glyph.data() + glyph.size()));
    EXPECT_EQ(reader.m_top, 17u);
    EXPECT_EQ(reader.m_width, 1u);
    EXPECT_EQ(reader.m_height, 34u);
    unsigned value, count;
    ASSERT_TRUE(FntRleReadSpan(&reader, &value, &count));
    EXPECT_EQ(value, 0xFFu);
    EXPECT_EQ(count, 34u);
    EXPECT_EQ(reader.m_remaining, 0u);
    EXPECT_EQ(FntRleEnd(reader), glyph.data() + 5);

    // A chain ending in 15 goes on: 16 + 15 + 0.
    Bytes chain = Pack({ 0, 0, 15, 3, 0, 15, 15, 0, 0 });  // 1 x 32, type 0
    ASSERT_TRUE(FntRleInit(&reader, chain.data(), chain.data() + chain.size()));
    ASSERT_TRUE(FntRleReadSpan(&reader, &value, &count));
    EXPECT_EQ(value, 0x00u);
    EXPECT_EQ(count, 31u);
    ASSERT_TRUE(FntRleReadSpan(&reader, &value, &count));
    EXPECT_EQ(value, 0xFFu);
    EXPECT_EQ(count, 1u);
}

TEST(FntRle, TwoLevelTypesAlternateFromTheirFirstValue) {
    // 4 x 1: spans 1, 2, 1.
    Bytes bright = Pack({ 0, 3, 0, 15, 0, 1, 0 });
    FntRleReader reader;
    ASSERT_TRUE(FntRleInit(&reader, bright.data(), bright.data() + bright.size()));
    EXPECT_EQ(reader.m_rleType, 15u);
    EXPECT_EQ(ReadAllPixels(&reader), (std::vector<unsigned>{ 0xFF, 0x00, 0x00, 0xFF }));
    EXPECT_EQ(FntRleEnd(reader), bright.data() + 4);  // 7 nibbles end in the fourth byte

    Bytes dark = Pack({ 0, 3, 0, 0, 0, 1, 0 });
    ASSERT_TRUE(FntRleInit(&reader, dark.data(), dark.data() + dark.size()));
    EXPECT_EQ(ReadAllPixels(&reader), (std::vector<unsigned>{ 0x00, 0xFF, 0xFF, 0x00 }));
}

TEST(FntRle, LevelGlyphsCarryAValuePerSpan) {
    // 3 x 2, type 1: 0xFF x 2, 0x8D, 0xF7, 0x00 x 2 (the last span cut at the
    // glyph's last pixel).
    Bytes glyph = Pack({ 0, 2, 1, 1, 15, 1, 3, 14, 0, 5 });
    FntRleReader reader;
    ASSERT_TRUE(FntRleInit(&reader, glyph.data(), glyph.data() + glyph.size()));
    EXPECT_EQ(ReadAllPixels(&reader), (std::vector<unsigned>{ 0xFF, 0xFF, 0x8D, 0xF7, 0x00, 0x00 }));
    EXPECT_EQ(FntRleEnd(reader), glyph.data() + 5);

    // Skipping across spans lands on the right pixel.
    ASSERT_TRUE(FntRleInit(&reader, glyph.data(), glyph.data() + glyph.size()));
    EXPECT_TRUE(FntRleSkip(&reader, 3));
    unsigned value;
    EXPECT_TRUE(FntRleReadPixel(&reader, &value));
    EXPECT_EQ(value, 0xF7u);
    EXPECT_TRUE(FntRleSkip(&reader, 2));
    EXPECT_EQ(reader.m_remaining, 0u);
}

TEST(FntRle, MalformedGlyphsFailCleanly) {
    {
        fnttest::LogCapture log;
        struct Case {
            const char * name;
            Bytes        glyph;
            bool         badHeader;
        };
        const Case cases[] = {
            { "invalid type", Pack({ 0, 0, 0, 2, 0 }), true },
            { "ends in the header", Pack({ 0, 9 }), true },
            { "empty", Bytes{}, true },
            { "ends in a span chain", Pack({ 0, 0, 15, 3, 0, 15, 15 }), false },
            { "too few spans", Pack({ 0, 3, 0, 15, 0, 1 }), false },
        };
        for (const Case & c : cases) {
            // Each case sits at the end of a larger block: the reader must
            // stop at its own end, not at the block's.
            Bytes block = c.glyph;
            block.insert(block.end(), { 0x11, 0x11, 0x11, 0x11 });
            const uint8_t * end = block.data() + c.glyph.size();
            FntRleReader reader;
            bool ok = FntRleInit(&reader, block.data(), end);
            if (ok)
                ok = FntRleSkip(&reader, reader.m_remaining);
            EXPECT_FALSE(ok) << c.name;
            EXPECT_TRUE(reader.Failed()) << c.name;
            EXPECT_EQ(reader.m_remaining, 0u) << c.name;
            unsigned value = 7, count = 7;
            EXPECT_FALSE(FntRleReadPixel(&reader, &value)) << c.name;
            EXPECT_EQ(value, 0u);
            EXPECT_FALSE(FntRleReadSpan(&reader, &value, &count)) << c.name;
            EXPECT_EQ(count, 0u);
            EXPECT_LE(reader.m_byte, end) << c.name;

            FntGlyph record{};
            EXPECT_EQ(FntGlyphMeasure(&record, block.data(), unsigned(c.glyph.size()), 0, 0), 0u) << c.name;
            // Dims come from the header alone.
            Coord2u dims = FntGlyphGetDims(record, block.data(), unsigned(c.glyph.size()));
            EXPECT_EQ(dims.x == 0, c.badHeader) << c.name;
        }
        std::vector<std::wstring> lines = log.Lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], L"2 Font glyph data is malformed or truncated after 2 bytes of the glyph");
        EXPECT_THAT(lines, ::testing::Contains(L"2 Font glyph offset lies outside its range data"));
    }
}

// The built-in font's glyphs as its source designs them: top, width, height,
// run-length type, byte length and coverage (hex, row by row).
struct FntDefaultGlyph {
    unsigned     top, width, height, type, bytes;
    const char * pixels;
};
#include "fntdefault_expected.inc"

TEST(FntRle, BuiltInFontDecodesToItsCharacters) {
    DefaultRange range = GetDefault();
    EXPECT_EQ(range.first, 33u);
    EXPECT_EQ(range.cell.x, 18u);
    EXPECT_EQ(range.cell.y, 21u);
    ASSERT_EQ(std::size(FNT_DEFAULT_GLYPHS), 94u);
    const FntDefaultGlyph & bang = FNT_DEFAULT_GLYPHS[0];
    EXPECT_EQ(std::vector<unsigned>({ 2, 2, 15, 1 }), std::vector<unsigned>({ bang.top, bang.width, bang.height, bang.type }))
        << "\"!\": top 2, width 2, height 15, type 1";
    unsigned total = 0;
    for (const FntDefaultGlyph & glyph : FNT_DEFAULT_GLYPHS)
        total += glyph.bytes;
    EXPECT_EQ(range.bytes, total) << "the source's glyphs, counted by the format's rules";

    std::vector<unsigned> offsets = MeasureAll(range.data, range.bytes);
    ASSERT_EQ(offsets.size(), 94u);
    unsigned offset = 0, types[16] = {};
    for (unsigned i = 0; i < 94; ++i) {
        const FntDefaultGlyph & glyph = FNT_DEFAULT_GLYPHS[i];
        const char              c     = char(33 + i);
        EXPECT_EQ(offsets[i], offset) << c;
        FntRleReader reader;
        ASSERT_TRUE(FntRleInit(&reader, range.data + offsets[i], range.data + range.bytes)) << c;
        EXPECT_EQ(reader.m_top, glyph.top) << c;
        EXPECT_EQ(reader.m_width, glyph.width) << c;
        EXPECT_EQ(reader.m_height, glyph.height) << c;
        EXPECT_EQ(reader.m_rleType, glyph.type) << c;
        EXPECT_LE(reader.m_top + reader.m_height, range.cell.y) << c;
        EXPECT_LE(reader.m_width, range.cell.x) << c;
        ++types[reader.m_rleType];
        std::string pixels;
        for (unsigned value : ReadAllPixels(&reader)) {
            char hex[3];
            snprintf(hex, sizeof(hex), "%02X", value);
            pixels += hex;
        }
        EXPECT_EQ(pixels, glyph.pixels) << c;
        EXPECT_EQ(FntRleEnd(reader) - range.data, offset + glyph.bytes) << c;
        offset += glyph.bytes;
    }
    EXPECT_GT(types[0], 0u);
    EXPECT_GT(types[1], 0u);
    EXPECT_GT(types[15], 0u);
}

TEST(FntRle, BlitClipsToTheRectAndKeepsTheLargerValue) {
    // 3 x 3 at top 1: rows {FF 66 00}, {00 FF 00}, {F7 F7 F7}.
    Bytes glyph = Pack({ 1, 2, 2, 1, 15, 0, 1, 0, 1, 15, 0, 0, 0, 14, 14, 14 });
    FntGlyph record{};
    ASSERT_EQ(FntGlyphMeasure(&record, glyph.data(), unsigned(glyph.size()), 0, 3), glyph.size());
    EXPECT_EQ(record.range, 3u);
    Coord2u dims = FntGlyphGetDims(record, glyph.data(), unsigned(glyph.size()));
    EXPECT_EQ(dims.x, 3u);
    EXPECT_EQ(dims.y, 3u);

    // A 6 x 6 destination of value 0x70 inside a guard frame.
    constexpr unsigned PITCH = 8;
    uint8_t dest[8 * PITCH];
    std::fill(std::begin(dest), std::end(dest), uint8_t(0x70));
    FntGlyphBlt(record, glyph.data(), unsigned(glyph.size()), dest, PITCH, { 0, 0, 4, 4 });
    const uint8_t full[4][4] = {
        { 0x70, 0x70, 0x70, 0x70 },
        { 0xFF, 0x70, 0x70, 0x70 },
        { 0x70, 0xFF, 0x70, 0x70 },
        { 0xF7, 0xF7, 0xF7, 0x70 },
    };
    for (unsigned y = 0; y < 8; ++y) {
        for (unsigned x = 0; x < PITCH; ++x)
            EXPECT_EQ(dest[y * PITCH + x], y < 4 && x < 4 ? full[y][x] : 0x70) << x << "," << y;
    }

    // Cell rect (1, 2) - (3, 3): glyph row 1, columns 1 and 2, into the first byte.
    std::fill(std::begin(dest), std::end(dest), uint8_t(0));
    FntGlyphBlt(record, glyph.data(), unsigned(glyph.size()), dest, PITCH, { 1, 2, 3, 3 });
    EXPECT_EQ(dest[0], 0xFF);
    EXPECT_EQ(dest[1], 0x00);
    EXPECT_EQ(std::accumulate(dest + 2, std::end(dest), 0u), 0u);

    // Rects outside the glyph draw nothing.
    FntGlyphBlt(record, glyph.data(), unsigned(glyph.size()), dest, PITCH, { 3, 0, 6, 6 });
    FntGlyphBlt(record, glyph.data(), unsigned(glyph.size()), dest, PITCH, { 0, 4, 6, 6 });
    EXPECT_EQ(std::accumulate(dest + 1, std::end(dest), 0u), 0u);
}

TEST(FntRle, ProfilesOfLettersAndOthers) {
    // 4 x 4 at top 0 in a cell 6 x 4, one row per band: {. # # .},
    // {# . . .}, {. . . .}, {. 0x8D # #}.
    Bytes glyph = Pack({ 0, 3, 3, 1, 0, 0, 15, 1, 0, 0, 15, 0, 0, 7, 3, 15, 1 });
    FntGlyph record{};
    ASSERT_EQ(FntGlyphMeasure(&record, glyph.data(), unsigned(glyph.size()), 0, 0), glyph.size());

    FntGlyphBuildProfile(&record, glyph.data(), unsigned(glyph.size()), { 6, 4 }, 0x80, true);
    const FntProfile & p = record.profile;
    EXPECT_EQ(p.hasProfile, 1u);
    EXPECT_EQ(p.left[0], 1u);
    EXPECT_EQ(p.width[0], 2u);
    EXPECT_EQ(p.left[1], 0u);
    EXPECT_EQ(p.width[1], 1u);
    EXPECT_EQ(p.left[2], 0xFFFFFFFFu);
    EXPECT_EQ(p.width[2], 0u);
    EXPECT_EQ(p.left[3], 1u);  // 0x8D reaches the threshold
    EXPECT_EQ(p.width[3], 3u);

    FntGlyphBuildProfile(&record, glyph.data(), unsigned(glyph.size()), { 6, 4 }, 0x90, true);
    EXPECT_EQ(record.profile.left[3], 2u);

    // Not a letter: the plain profile of the glyph's width.
    FntGlyphBuildProfile(&record, glyph.data(), unsigned(glyph.size()), { 6, 4 }, 0x80, false);
    for (unsigned b = 0; b < 4; ++b) {
        EXPECT_EQ(record.profile.left[b], 0u);
        EXPECT_EQ(record.profile.width[b], 4u);
    }
    EXPECT_EQ(record.profile.hasProfile, 0u);

    // In a cell of 8 rows two glyph rows share a band; a cell shorter than
    // the glyph leaves its lower rows in no band.
    FntGlyphBuildProfile(&record, glyph.data(), unsigned(glyph.size()), { 6, 8 }, 0x80, true);
    EXPECT_EQ(record.profile.left[0], 0u);
    EXPECT_EQ(record.profile.width[0], 3u);
    EXPECT_EQ(record.profile.left[1], 1u);
    EXPECT_EQ(record.profile.width[1], 3u);
    EXPECT_EQ(record.profile.width[2], 0u);
    FntGlyphBuildProfile(&record, glyph.data(), unsigned(glyph.size()), { 6, 2 }, 0x80, true);
    EXPECT_EQ(record.profile.left[0], 1u);
    EXPECT_EQ(record.profile.width[0], 2u);
    EXPECT_EQ(record.profile.left[2], 0u);
    EXPECT_EQ(record.profile.width[2], 1u);
    EXPECT_EQ(record.profile.width[3], 0u);  // cell rows 2 and 3 lie outside
}

TEST(FntRleDeathTest, ReadingPastTheGlyphAsserts) {
    Bytes glyph = Pack({ 0, 3, 0, 15, 0, 1, 0 });
    FntRleReader reader;
    FntRleInit(&reader, glyph.data(), glyph.data() + glyph.size());
    EXPECT_ASSERT(FntRleSkip(&reader, 5), "advance <= m_remaining");
    FntRleSkip(&reader, 4);
    unsigned value;
    EXPECT_ASSERT(FntRleReadPixel(&reader, &value), "m_spanCount");
}
