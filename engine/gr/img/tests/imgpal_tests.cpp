#include "testing/qvtest.h"
#include "engine/gr/img/imgpal.h"
#include "engine/gr/img/img.h"

#include <random>
#include <vector>

namespace {

struct InverseDeleter {
    void operator() (uint8_t * inverse) const { ImgPaletteFreeInverse(inverse); }
};
using InversePtr = std::unique_ptr<uint8_t, InverseDeleter>;

uint32_t Opaque565Colour (uint32_t c565) {
    return 0xFF000000 | EQ_UP(8, 5, c565 >> 11) << 16 | EQ_UP(8, 6, (c565 >> 5) & 63) << 8 | EQ_UP(8, 5, c565 & 31);
}

uint32_t To565 (uint32_t argb) {
    return EQ_DN(5, 8, (argb >> 16) & 0xFF) << 11 | EQ_DN(6, 8, (argb >> 8) & 0xFF) << 5 | EQ_DN(5, 8, argb & 0xFF);
}

} // namespace

TEST(ImgPalette, SingleColourPaletteMapsItsCellsToTheFirstEntryAndOthersToTheLast) {
    uint32_t palette[256];
    for (uint32_t & entry : palette)
        entry = 0xFF808080;
    InversePtr inverse(ImgPaletteBuildInverse(palette));
    EXPECT_EQ(inverse.get()[To565(0xFF808080)], 0);  // the colour's cell lists every entry, lowest wins
    EXPECT_EQ(inverse.get()[0], 255);                 // an empty cell takes the highest of equally near entries
    EXPECT_EQ(inverse.get()[0xFFFF], 255);
    EXPECT_EQ(inverse.get()[IMG_INVERSE_TRANSPARENT], 0);
}

TEST(ImgPalette, ExactColoursAreFoundWithTheLowestIndexAmongDuplicates) {
    std::mt19937 random(15);
    uint32_t     palette[256];
    for (uint32_t & entry : palette)
        entry = Opaque565Colour(random() & 0xFFFF);
    // Duplicates further down the palette, and an entry duplicated by a later one.
    for (unsigned i = 200; i < 256; ++i)
        palette[i] = palette[i - 150];
    InversePtr inverse(ImgPaletteBuildInverse(palette));
    for (unsigned i = 0; i < 256; ++i) {
        unsigned first = 0;
        while (palette[first] != palette[i])
            ++first;
        EXPECT_EQ(inverse.get()[To565(palette[i])], first) << "entry " << i;
    }
}

TEST(ImgPalette, EntriesWithAlphaBelow128AreNeverChosen) {
    std::mt19937 random(7);
    uint32_t     palette[256];
    for (unsigned i = 0; i < 256; ++i) {
        uint32_t alpha = i % 3 ? 0xFF : (i % 2 ? 0x7F : 0x10 + i % 7);
        palette[i] = alpha << 24 | (Opaque565Colour(random() & 0xFFFF) & 0xFFFFFF);
    }
    palette[9]  = 0x80123456;  // alpha 128 counts as opaque
    palette[30] = 0x10ABCDEF;  // the lowest alpha, also later at index 36 and 66
    InversePtr inverse(ImgPaletteBuildInverse(palette));
    bool usedAlpha128 = false;
    for (unsigned c = 0; c < 65536; ++c) {
        uint32_t entry = palette[inverse.get()[c]];
        ASSERT_GE(entry >> 24, 128u) << "colour " << c;
        usedAlpha128 = usedAlpha128 || inverse.get()[c] == 9;
    }
    EXPECT_TRUE(usedAlpha128);
    unsigned lowest = 0;
    for (unsigned i = 1; i < 256; ++i) {
        if ((palette[i] >> 24) < (palette[lowest] >> 24))
            lowest = i;
    }
    EXPECT_EQ(inverse.get()[IMG_INVERSE_TRANSPARENT], lowest);
}

TEST(ImgPalette, NearestCandidateOfTheCellIsChosen) {
    // Two entries in the same cells: every colour picks the nearer one.
    uint32_t palette[256];
    for (uint32_t & entry : palette)
        entry = 0xFF000000;
    palette[0] = 0xFF404040;
    palette[1] = 0xFF505050;
    InversePtr inverse(ImgPaletteBuildInverse(palette));
    EXPECT_EQ(inverse.get()[To565(0xFF424242)], 0);
    EXPECT_EQ(inverse.get()[To565(0xFF4E4E4E)], 1);
    EXPECT_EQ(inverse.get()[0], 2);  // black: entries 2 to 255, lowest index
}

TEST(ImgPalette, PaletteWithoutOpaqueEntriesMapsEveryColourToTheTransparentIndex) {
    uint32_t palette[256];
    for (unsigned i = 0; i < 256; ++i)
        palette[i] = (0x7Fu - (i == 42 ? 0x7F : 0)) << 24 | i;
    InversePtr inverse(ImgPaletteBuildInverse(palette));
    for (unsigned c = 0; c <= 65536; ++c)
        ASSERT_EQ(inverse.get()[c], 42) << c;
}

TEST(ImgPalette, HasAlpha) {
    uint32_t palette[256];
    for (uint32_t & entry : palette)
        entry = 0xFF000000 | 0x123456;
    EXPECT_FALSE(ImgPaletteHasAlpha(palette));
    palette[255] = 0xFE123456;
    EXPECT_TRUE(ImgPaletteHasAlpha(palette));
}

TEST(ImgPalette, FreeingNullAsserts) {
    EXPECT_ASSERT(ImgPaletteFreeInverse(nullptr), "inverse");
}
