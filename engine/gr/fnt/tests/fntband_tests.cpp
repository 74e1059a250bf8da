#include "testing/qvtest.h"
#include "engine/gr/fnt/fnt.h"

#include <cstring>

namespace {

constexpr FntRectF NO_CLIP = { -1e6f, -1e6f, 1e6f, 1e6f };

// A text of dims texels, one world unit per texel, at the origin.
void InitText (FntBand * band, Coord2u dims, const FntRectF & clip = NO_CLIP) {
    FntBandInit(band, float(dims.y), MathVec2{ 0, 0 }, clip, dims);
}

struct BandSlice {
    Coord2u  dims;
    FntRectI clip;
    int      nextLeft;
};

BandSlice Slice (const FntBand & band, unsigned index) {
    BandSlice slice{};
    EXPECT_TRUE(FntBandGetDims(band, index, &slice.dims, &slice.clip, &slice.nextLeft)) << index;
    return slice;
}

} // namespace

TEST(FntBand, NarrowTextIsOneBandOnOnePage) {
    FntBand band;
    InitText(&band, { 100, 20 });
    EXPECT_EQ(band.m_bandDims.x, 128u);
    EXPECT_EQ(band.m_bandDims.y, 32u);
    EXPECT_EQ(band.m_levels, 8u);

    BandSlice slice = Slice(band, 0);
    EXPECT_EQ(slice.clip.x0, -1);
    EXPECT_EQ(slice.clip.x1, 101);  // columns -1 to 100
    EXPECT_EQ(slice.clip.y0, 0);
    EXPECT_EQ(slice.clip.y1, 20);
    EXPECT_EQ(slice.dims.x, 128u);
    EXPECT_FALSE(FntBandGetDims(band, 1, &slice.dims, nullptr, nullptr));

    unsigned page;
    Coord2u  pos;
    FntBandGetPagePos(band, 7, &page, &pos);  // 8 bands fit a page
    EXPECT_EQ(page, 0u);
    EXPECT_EQ(pos.y, 7 * 32u);
    FntBandGetPagePos(band, 8, &page, &pos);
    EXPECT_EQ(page, 1u);
    EXPECT_EQ(pos.y, 0u);

    unsigned pages, fullLevels, lastLevels;
    Coord2u  full, last;
    EXPECT_EQ(FntBandLayoutPage(band, &pages, &full, &last, &fullLevels, &lastLevels), 8u);
    EXPECT_EQ(pages, 1u);
    EXPECT_EQ(last.x, 128u);
    EXPECT_EQ(last.y, 32u);
    EXPECT_EQ(full.x, 128u);
    EXPECT_EQ(fullLevels, 8u);
    EXPECT_EQ(lastLevels, 8u);
}

TEST(FntBand, WideTextIsCutIntoBandsSharingAColumn) {
    FntBand band;
    InitText(&band, { 600, 20 });
    EXPECT_EQ(band.m_bandDims.x, 256u);
    EXPECT_EQ(band.m_bandDims.y, 32u);
    const int starts[] = { -1, 254, 509 };
    for (unsigned i = 0; i < 3; ++i) {
        BandSlice slice = Slice(band, i);
        EXPECT_EQ(slice.clip.x0, starts[i]);
        EXPECT_EQ(slice.nextLeft, slice.clip.x1 - 1);
        if (i < 2) {
            EXPECT_EQ(slice.clip.x1, starts[i] + 256);
            EXPECT_EQ(slice.dims.x, 256u);
            EXPECT_EQ(slice.nextLeft, starts[i + 1]);
        }
    }
    BandSlice last = Slice(band, 2);
    EXPECT_EQ(last.clip.x1, 601);
    EXPECT_EQ(last.dims.x, 128u);
    EXPECT_EQ(last.dims.y, 32u);
    EXPECT_FALSE(FntBandGetDims(band, 3, nullptr, nullptr, &last.nextLeft));

    unsigned pages;
    Coord2u  full, lastPage;
    unsigned levels = FntBandLayoutPage(band, &pages, &full, &lastPage, nullptr, nullptr);
    EXPECT_EQ(pages, 1u);
    EXPECT_EQ(lastPage.x, 256u);
    EXPECT_EQ(lastPage.y, 128u);
    EXPECT_EQ(levels, 9u);
}

TEST(FntBand, PagesOfTallBandsAndTheirAspect) {
    struct Case {
        Coord2u  text;
        unsigned pages;
        Coord2u  full;
        Coord2u  last;
        unsigned fullLevels;
        unsigned lastLevels;
    };
    const Case cases[] = {
        // One band per page: the last holds the leftover 47 columns, widened to the band height.
        { { 300, 200 }, 2, { 256, 256 }, { 256, 256 }, 9, 9 },
        // A flat single band: 256 wide, 4 high, raised to 256 x 32 (8:1).
        { { 254, 3 }, 1, { 256, 32 }, { 256, 32 }, 9, 9 },
        // 9 bands of 32 rows: a full page and one band of 62 columns on the next.
        { { 2100, 20 }, 2, { 256, 256 }, { 64, 32 }, 9, 7 },
    };
    for (const Case & c : cases) {
        FntBand band;
        InitText(&band, c.text);
        unsigned pages, fullLevels, lastLevels;
        Coord2u  full, last;
        FntBandLayoutPage(band, &pages, &full, &last, &fullLevels, &lastLevels);
        EXPECT_EQ(pages, c.pages) << c.text.x;
        EXPECT_EQ(full.x, c.full.x) << c.text.x;
        EXPECT_EQ(full.y, c.full.y) << c.text.x;
        EXPECT_EQ(last.x, c.last.x) << c.text.x;
        EXPECT_EQ(last.y, c.last.y) << c.text.x;
        EXPECT_EQ(fullLevels, c.fullLevels) << c.text.x;
        EXPECT_EQ(lastLevels, c.lastLevels) << c.text.x;
    }
}

TEST(FntBand, ClipRectCutsTheVisibleTexels) {
    FntBand band;
    // One world unit per texel; the world's y axis points up.
    InitText(&band, { 100, 20 }, { 10.5f, 5.0f, 50.2f, 18.0f });
    EXPECT_EQ(band.m_rect.x0, 10u);
    EXPECT_EQ(band.m_rect.x1, 51u);
    EXPECT_EQ(band.m_rect.y0, 2u);   // 2 units above the clip's top
    EXPECT_EQ(band.m_rect.y1, 15u);  // 5 units below its bottom
    EXPECT_EQ(band.m_bandDims.x, 64u);
    EXPECT_EQ(band.m_bandDims.y, 16u);
    EXPECT_EQ(band.m_levels, 7u);
    EXPECT_EQ(Slice(band, 0).clip.x0, 9);
}

TEST(FntBand, TextClippedToNothingGetsOneSmallBand) {
    const FntRectF clips[] = {
        { 1000, -1e6f, 2000, 1e6f },   // right of the text
        { -1e6f, -1e6f, -500, 1e6f },  // left of it
        { -1e6f, 100, 1e6f, 200 },     // above it
        { -1e6f, -200, 1e6f, -100 },   // below it
        { 50, -1e6f, 50, 1e6f },       // an empty clip rect
    };
    for (const FntRectF & clip : clips) {
        FntBand band;
        InitText(&band, { 100, 20 }, clip);
        EXPECT_EQ(band.m_rect.x1, 0u) << clip.x0 << " " << clip.y0;
        EXPECT_EQ(band.m_rect.y1, 0u) << clip.x0 << " " << clip.y0;
        EXPECT_EQ(band.m_bandDims.x, 4u);
        EXPECT_EQ(band.m_bandDims.y, 4u);
        EXPECT_EQ(band.m_levels, 3u);
        BandSlice slice = Slice(band, 0);
        EXPECT_EQ(slice.clip.x0, -1);
        EXPECT_EQ(slice.clip.x1, 1);
        EXPECT_EQ(slice.dims.x, 4u);
        Coord2u dims;
        EXPECT_FALSE(FntBandGetDims(band, 1, &dims, nullptr, nullptr));
    }
    // A text without size or height is nothing too.
    FntBand band;
    FntBandInit(&band, 0.0f, MathVec2{ 0, 0 }, NO_CLIP, { 100, 20 });
    EXPECT_EQ(band.m_rect.x1, 0u);
    FntBandInit(&band, 20.0f, MathVec2{ 0, 0 }, NO_CLIP, { 0, 20 });
    EXPECT_EQ(band.m_rect.x1, 0u);
    EXPECT_EQ(band.m_levels, 3u);
}

TEST(FntBand, LevelsFollowThePointerArrayInOneBlock) {
    FntBand band;
    InitText(&band, { 40, 10 });  // 64 x 16, 7 levels
    ASSERT_EQ(band.m_levels, 7u);
    uint8_t * const * levels = FntBandGetLevels(band);
    EXPECT_EQ(levels, band.m_storage);
    EXPECT_EQ(static_cast<const void *>(levels[0]), static_cast<const void *>(levels + 7));
    Coord2u dims = band.m_bandDims;
    for (unsigned k = 0; k + 1 < band.m_levels; ++k) {
        size_t bytes = size_t(std::max(1u, dims.x >> k)) * std::max(1u, dims.y >> k);
        EXPECT_EQ(size_t(levels[k + 1] - levels[k]), bytes) << k;
    }
    // Reused for the next text: resized, every level still inside the block.
    InitText(&band, { 500, 100 });
    EXPECT_EQ(band.m_bandDims.x, 256u);
    EXPECT_EQ(band.m_bandDims.y, 128u);

    std::memset(band.m_storage[0], 0xAA, 256 * 128);
    uint8_t * level0 = FntBandClear(&band, { 8, 4 });
    EXPECT_EQ(level0, band.m_storage[0]);
    for (unsigned i = 0; i < 32; ++i)
        EXPECT_EQ(level0[i], 0) << i;
    EXPECT_EQ(level0[32], 0xAA);
}

TEST(FntBandDeathTest, GetDimsNeedsAnOutput) {
    FntBand band;
    InitText(&band, { 100, 20 });
    EXPECT_ASSERT(FntBandGetDims(band, 0, nullptr, nullptr, nullptr), "bandDims || bandClip || nextClipLeft");
}
