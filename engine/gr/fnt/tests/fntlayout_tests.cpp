// The glyph hash, the coverage histogram and the layout lanes.

#include "testing/qvtest.h"
#include "engine/gr/fnt/fnt.h"
#include "engine/gr/fnt/tests/fnttest.h"

using fnttest::Bytes;
using fnttest::Pack;

namespace {

FntGlyph Record (uint32_t offset, uint32_t range) {
    FntGlyph record{};
    record.offset = offset;
    record.range  = range;
    FntProfileSetPlain(&record.profile, offset);
    return record;
}

FntProfile Profile (std::initializer_list<uint32_t> left, std::initializer_list<uint32_t> width) {
    FntProfile profile{};
    std::copy(left.begin(), left.end(), profile.left);
    std::copy(width.begin(), width.end(), profile.width);
    profile.hasProfile = 1;
    return profile;
}

} // namespace

TEST(FntHash, CollidingCharactersChainNewestFirst) {
    FntHash hash;
    FntHashInit(&hash);
    EXPECT_EQ(FntHashFind(&hash, 65), nullptr);  // empty
    FntHashAdd(&hash, 65, Record(100, 1));
    EXPECT_EQ(hash.m_entries.Count(), 2048u);
    FntHashAdd(&hash, 65 + 2048, Record(200, 2));
    ASSERT_EQ(hash.m_entries.Count(), 2049u);

    // The second sits in the home slot, the first moved to entry 2048.
    EXPECT_EQ(hash.m_entries[65].ch, 65 + 2048);
    EXPECT_EQ(hash.m_entries[65].offset, 200u);
    EXPECT_EQ(hash.m_entries[65].next, 2048u);
    EXPECT_EQ(hash.m_entries[2048].ch, 65);
    EXPECT_EQ(hash.m_entries[2048].next, 0u);

    FntGlyph * first = FntHashFind(&hash, 65);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->offset, 100u);
    EXPECT_EQ(first->range, 1u);
    EXPECT_EQ(first->profile.width[2], 100u);
    FntGlyph * second = FntHashFind(&hash, 65 + 2048);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->range, 2u);
    EXPECT_EQ(FntHashFind(&hash, 65 + 4096), nullptr);
    EXPECT_EQ(FntHashFind(&hash, 66), nullptr);
    EXPECT_EQ(FntHashFind(&hash, 0), nullptr);

    // A third in the chain: the chain walks 2049 -> 2048.
    FntHashAdd(&hash, 65 + 4096, Record(300, 3));
    EXPECT_EQ(FntHashFind(&hash, 65)->offset, 100u);
    EXPECT_EQ(FntHashFind(&hash, 65 + 2048)->offset, 200u);
    EXPECT_EQ(FntHashFind(&hash, 65 + 4096)->offset, 300u);

    // Every character once, in entry order.
    std::vector<unsigned> seen;
    unsigned ch;
    for (FntGlyph * entry = FntHashNext(&hash, nullptr, &ch); entry; entry = FntHashNext(&hash, entry, &ch)) {
        EXPECT_EQ(entry->ch, ch);
        seen.push_back(ch);
    }
    EXPECT_EQ(seen, (std::vector<unsigned>{ 65 + 4096, 65, 65 + 2048 }));

    FntHashInit(&hash);
    EXPECT_EQ(hash.m_entries.Count(), 0u);
    EXPECT_EQ(FntHashFind(&hash, 65), nullptr);
}

TEST(FntHash, SetSizeRoundsToAPowerOfTwo) {
    const unsigned cases[][2] = { { 94, 127 }, { 128, 127 }, { 129, 255 }, { 1, 0 } };
    for (const auto & c : cases) {
        FntHash hash;
        FntHashInit(&hash);
        FntHashSetSize(&hash, c[0]);
        EXPECT_EQ(hash.m_mask, c[1]) << c[0];
    }
    FntHash hash;
    FntHashSetSize(&hash, 94);
    for (unsigned ch = 33; ch < 127 + 128; ++ch)
        FntHashAdd(&hash, ch, Record(ch, 0));
    EXPECT_EQ(hash.m_entries.Count(), 128u + 94u);
    for (unsigned ch = 33; ch < 127 + 128; ++ch)
        ASSERT_EQ(FntHashFind(&hash, ch)->offset, ch);
}

TEST(FntHist, BuildPeakAndFind) {
    // Two glyphs: 4 x 1 type 15 (FF, 00 00, FF) and 3 x 1 type 1 (8D, 00 00).
    Bytes data = Pack({ 0, 3, 0, 15, 0, 1, 0, 0 });
    Bytes second = Pack({ 0, 2, 0, 1, 3, 0, 1, 0 });
    data.insert(data.end(), second.begin(), second.end());
    uint32_t histogram[256];
    std::fill(std::begin(histogram), std::end(histogram), 99u);
    ASSERT_TRUE(FntHistBuild(histogram, data.data(), data.data() + data.size()));
    EXPECT_EQ(histogram[0x00], 4u);
    EXPECT_EQ(histogram[0xFF], 2u);
    EXPECT_EQ(histogram[0x8D], 1u);
    uint32_t total = 0;
    for (uint32_t count : histogram)
        total += count;
    EXPECT_EQ(total, 7u);

    EXPECT_EQ(FntHistPeak(histogram, 0, 255), 0x00u);
    EXPECT_EQ(FntHistPeak(histogram, 1, 255), 0xFFu);
    EXPECT_EQ(FntHistPeak(histogram, 1, 0x80), 1u);  // all zero: the first

    uint32_t counts[256] = {};
    counts[1] = counts[2] = 10;
    EXPECT_EQ(FntHistFind(counts, 1, 2, 50), 2u);
    EXPECT_EQ(FntHistFind(counts, 1, 2, 49), 1u);
    EXPECT_EQ(FntHistFind(counts, 1, 2, 100), 2u);   // past every count: last
    EXPECT_EQ(FntHistFind(counts, 3, 9, 50), 3u);    // no counts: first
    // Large totals: percent x (total / 100), without overflow.
    counts[1] = counts[2] = 3000000000u / 2;
    EXPECT_EQ(FntHistFind(counts, 1, 2, 60), 2u);
    EXPECT_EQ(FntHistFind(counts, 1, 2, 40), 1u);

    // A malformed glyph ends the build with false.
    Bytes bad = data;
    bad.push_back(0x20);  // a glyph cut in its header
    EXPECT_FALSE(FntHistBuild(histogram, bad.data(), bad.data() + bad.size()));
}

TEST(FntHist, BuiltInFontCountsEveryPixel) {
    unsigned first;
    const uint8_t * data;
    unsigned bytes;
    Coord2u cell;
    FntGetDefaultRange(&first, &data, &bytes, &cell);
    uint32_t histogram[256];
    ASSERT_TRUE(FntHistBuild(histogram, data, data + bytes));
    uint32_t pixels = 0;
    for (unsigned offset = 0; offset < bytes;) {
        FntGlyph record{};
        unsigned length = FntGlyphMeasure(&record, data, bytes, offset, 0);
        ASSERT_NE(length, 0u);
        Coord2u dims = FntGlyphGetDims(record, data, bytes);
        pixels += dims.x * dims.y;
        offset += length;
    }
    uint32_t counted = 0;
    for (unsigned value = 0; value < 256; ++value) {
        counted += histogram[value];
        if (histogram[value]) {
            EXPECT_TRUE(value == 0x00 || value == 0xFF || value == 0x8D) << value;
        }
    }
    EXPECT_EQ(counted, pixels);
}

TEST(FntLanes, FitAndAddByProfile) {
    FntLanes lanes;
    FntLanesInit(&lanes, 10);
    // Band 2 empty (left 0xFFFFFFFF, width 0).
    FntProfile profile = Profile({ 0, 2, 0xFFFFFFFFu, 1 }, { 3, 2, 0, 4 });
    EXPECT_EQ(FntLanesFit(&lanes, profile, 1, false), 11u);
    EXPECT_EQ(FntLanesAdd(&lanes, profile, 1), 17u);
    EXPECT_EQ(lanes.pen, 12u);
    EXPECT_EQ(lanes.lane[0], 15u);
    EXPECT_EQ(lanes.lane[1], 16u);
    EXPECT_EQ(lanes.lane[2], 12u);
    EXPECT_EQ(lanes.lane[3], 17u);

    // A glyph whose ink starts 5 texels in may start before the farthest
    // lane (17), but by no more than a third of its reach (7).
    FntProfile overhang = Profile({ 5, 5, 5, 5 }, { 2, 2, 2, 2 });
    EXPECT_EQ(FntLanesFit(&lanes, overhang, 0, false), 15u);

    EXPECT_EQ(FntLanesFlush(&lanes, 2), 17u);
    EXPECT_EQ(lanes.pen, 19u);
    for (uint32_t lane : lanes.lane)
        EXPECT_EQ(lane, 19u);
}

TEST(FntLanes, PlainProfilesAdvanceAllLanesTogether) {
    FntLanes lanes;
    FntLanesClear(&lanes);
    FntProfile plain;
    FntProfileSetPlain(&plain, 6);
    EXPECT_EQ(FntLanesFit(&lanes, plain, 2, false), 2u);  // max(pen, lane 0) + spacing
    EXPECT_EQ(FntLanesAdd(&lanes, plain, 1), 9u);         // pen 3 + width 6
    for (uint32_t lane : lanes.lane)
        EXPECT_EQ(lane, 9u);
    EXPECT_EQ(FntLanesFit(&lanes, plain, 1, false), 10u);
    // Forced, a plain profile goes through the band rules: e = 6 / 3.
    FntLanesInit(&lanes, 20);
    EXPECT_EQ(FntLanesFit(&lanes, plain, 1, true), 21u);
}
