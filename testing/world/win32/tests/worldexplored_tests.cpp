// The explored ground the world sends, read back by the client's own band
// decoder: every cell explored exactly where the world meant it.

#include "testing/world/worldexplored.h"

#include "client/char/charmapband.h"

#include <gtest/gtest.h>

namespace {

struct ExploredCase {
    const char * what;
    uint32_t     width, height, x0, y0, x1, y1;
};

TEST(WorldExplored, TheClientDecodesEveryCellTheWorldExplored) {
    const ExploredCase cases[] = {
        { "inside one band", 64, 32, 3, 2, 20, 9 },
        // A band's last row explored up to the middle of a word.
        { "across a band's end", 64, 48, 8, 8, 40, 40 },
        { "to the grid's right edge", 64, 32, 40, 0, 64, 32 },
        { "everything", 32, 16, 0, 0, 32, 16 },
        { "nothing", 32, 32, 0, 0, 0, 0 },
        // Runs longer than a byte holds: 255 goes on into the next byte.
        { "long runs", 512, 32, 300, 5, 301, 30 },
        { "a run of exactly 255", 256, 16, 255, 0, 256, 1 },
    };
    for (const ExploredCase & c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> image = WorldExploredBands(c.width, c.height, c.x0, c.y0, c.x1, c.y1);
        BitArray                   bits;
        bits.SetCount(c.width * c.height / 32);
        CharMapDecodeBands(c.width, c.height, image.data(), (unsigned) image.size(), &bits);
        unsigned wrong = 0;
        for (uint32_t y = 0; y < c.height; ++y)
            for (uint32_t x = 0; x < c.width; ++x) {
                const bool want = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
                wrong += bits.BitTest(y * c.width + x) != want;
            }
        EXPECT_EQ(wrong, 0u) << c.width << " x " << c.height;
    }
}

} // namespace
